/*
 * Draws barcodes and hands the bitmaps to decoders, to see that a reader gets the intended value
 * from them. Around that it checks the steps that lead to a drawing: fitting the size, measuring
 * and encoding a symbol, and refusing a value that cannot be encoded. Most tests follow one order,
 * in which an object is added to a label of a given resolution, its options and value are set, the
 * height is fitted for 2D kinds, and the bitmap is taken. The label owns the objects and has to
 * outlive the references to them.
 */
#include <gtest/gtest.h>

#include "barcode_test_support.h"
#include "barcodes/linear/code39_painter.h"

namespace {

class BarcodeModelRendering : public ModelTest {};

// A null Expected means that the reader should return the model's own text, or for HIBC the symbol
// text made from it. The subset and the full ASCII flag matter to Code 128 and Code 39 alone.
struct TDecodeCase {
  TBarcodes Kind;
  const char* Value;
  const char* Expected;
  TSubset128 Subset = ssB;
  bool FullASCII = false;
};

// What a reader gets from each linear kind the model draws, at two printer resolutions.
TEST_F(BarcodeModelRendering, LinearKindsDecodeAt203And300Dpi) {
  // The expected text differs from the value where the symbol adds or drops characters. For 2 of 5
  // with a check digit, 12345 weighted 3, 1, 3, 1, 3 gives 3+2+9+4+15 = 33, so a 7 is added to
  // reach 40. Codabar is read without its start and stop letters, and full ASCII Code 39 writes a
  // lower-case o as the pair +O.
  const TDecodeCase cases[] = {
      {bc3of9, "CODE39-TEST", "CODE39-TEST"},
      {bc3of9, "Code39ext", "C+O+D+E39+E+X+T", ssB, true},
      {bc2of5, "1234567890", "1234567890"},
      {bc2of5Sum, "12345", "123457"},
      {bc2of5Morsk, "1234567", nullptr},
      {bcQuenvale, "123456789012345", nullptr},
      {bcITF14, "1540014128876", "15400141288763"},
      {bc128, "Hello-128_abc", "Hello-128_abc"},
      {bc128, "ABC12345678", "ABC12345678", ssAuto},
      {bc128, "12345678", "12345678", ssC},
      {bcEAN128Dalkor, "ABC123", "ABC123", ssA},
      {bcEAN13, "590123412345", "5901234123457"},
      {bcEAN13Var, "230123401250", nullptr},
      {bcEAN8, "9638507", "96385074"},
      {bcUPCA, "72527273070", "725272730706"},
      {bcUPCE, "0123456", "01234565"},
      {bc93, "CODE93-TEST", "CODE93-TEST"},
      {bc93, "Code93x", "Code93x"},
      {bcCodabar, "A40156B", "40156"},
      {bcCodabar, "40156", "40156"},
      {bcHIBC, "A123BJC5D6E71", nullptr},
  };
  // The narrow bar grows with the resolution, so both runs print at nearly the same size: 2 dots
  // at 203 dpi and 3 dots at 300 dpi are each about 0.25 mm.
  for (const auto& [dpi, thin] : {std::pair{203.0, 2}, std::pair{300.0, 3}}) {
    for (const TDecodeCase& c : cases) {
      TBarcodeLabel setup(dpi);
      TBarcodeModel& model = setup.Add(c.Kind, thin);
      model.SetSubset128(c.Subset);
      model.SetFullASCII3of9(c.FullASCII);
      model.SetText(QString::fromLatin1(c.Value));
      // This is worked out after the value is set, as the model's text may by then include a check
      // digit.
      const std::string expected = c.Expected         ? c.Expected
                                   : c.Kind == bcHIBC ? HIBCSymbolText(model.GetText()).toStdString()
                                                      : model.GetText().toStdString();
      const QImage bitmap = model.GetBitmap(dpi);
      // The full ASCII case expects the bare character pairs, not the letters they stand for, so
      // it goes through a different decoder.
      EXPECT_EQ(c.FullASCII ? ZbarDecodedText(bitmap) : FirstDecodedText(bitmap), expected)
          << c.Kind << " " << c.Value << " at " << dpi;
    }
  }
}

TEST_F(BarcodeModelRendering, GS1_128CarriesFNC1AfterVariableElements) {
  for (const auto& [dpi, thin] : {std::pair{203.0, 2}, std::pair{300.0, 3}}) {
    TBarcodeLabel setup(dpi);
    TBarcodeModel& model = setup.Add(bcEAN128, thin);
    TIZRecord* t = model.GetEAN128();
    // Thirteen digits are given and the model adds the check digit, 3, which shows both in the
    // symbol and in the text below.
    t[iz01] = {true, false, QStringLiteral("0950110153000"), {}, 1};
    t[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
    t[iz17] = {true, false, QStringLiteral("250101"), {}, 3};
    model.SetText(QString());
    const auto results = DecodeBitmap(model.GetBitmap(dpi));
    ASSERT_FALSE(results.empty());
    // This identifier is what tells GS1-128 from plain Code 128, and it depends on the FNC1 at the
    // start of the symbol.
    EXPECT_EQ(results[0].SymbologyId, "]C1");
    // Element 10 has a variable length and is not the last, so a separator, read as 0x1D, must end
    // it; element 01 has a fixed length and needs none. The literal is split because the digits 17
    // would otherwise be taken as part of the hexadecimal escape.
    EXPECT_EQ(results[0].Text,
              "010950110153000310ABC\x1d"
              "17250101");
    EXPECT_EQ(model.GetText(), "(01)09501101530003(10)ABC(17)250101");
  }
}

TEST_F(BarcodeModelRendering, TwoDimensionalKindsDecode) {
  struct TCase {
    TBarcodes Kind;
    std::function<void(TBarcodeModel&)> Setup;
    std::string Expected;
    bool GS1 = false;
  };
  auto gs1 = [](TBarcodeModel& m) {
    TIZRecord* t = m.GetEAN128();
    t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
    t[iz10] = {true, false, QStringLiteral("ABC"), {}, 2};
    t[iz17] = {true, false, QStringLiteral("250101"), {}, 3};
  };
  const TCase cases[] = {
      {bcQRCode, [](TBarcodeModel& m) { m.SetText("QR_test_https://example.com/x?y=1"); },
       "QR_test_https://example.com/x?y=1"},
      {bcDatamatrix, [](TBarcodeModel& m) { m.SetText("Data_Matrix_test"); }, "Data_Matrix_test"},
      {bcPDF417,
       [](TBarcodeModel& m) {
         m.SetPDF417ColumnsNumber(4);
         // The wide width is the row height of PDF417, here three times the narrow bar.
         m.SetThickBar(3 * m.GetThinBar());
         m.SetText("PDF417_test_data_123");
       },
       "PDF417_test_data_123"},
      {bcDatabar, [](TBarcodeModel& m) { m.SetText("0950110153000"); }, "09501101530003"},
      {bcQRCode,
       [&](TBarcodeModel& m) {
         m.SetQRCodeFNC1Mode(qrFNC1FIRST);
         gs1(m);
         m.SetText(QString());
       },
       "010950110153000310ABC\x1d"
       "17250101",
       true},
      {bcDatamatrix,
       [&](TBarcodeModel& m) {
         m.SetDatamatrix_GS1_128(true);
         gs1(m);
         m.SetText(QString());
       },
       "010950110153000310ABC\x1d"
       "17250101",
       true},
  };
  for (const TCase& c : cases) {
    TBarcodeLabel setup(203);
    TBarcodeModel& model = setup.Add(c.Kind, 3);
    c.Setup(model);
    // The height is fitted last, once the value and options that decide the number of rows are
    // known.
    model.SetHeightMM(model.FixHeight(0));
    const auto results = DecodeBitmap(model.GetBitmap(203));
    ASSERT_FALSE(results.empty()) << c.Kind;
    EXPECT_EQ(results[0].Text, c.Expected) << c.Kind;
    // The decoder must report GS1 for the symbols made in that mode, and must not report it for
    // the others.
    EXPECT_EQ(results[0].GS1, c.GS1) << c.Kind;
  }
}

// Sizing, printing and drawing on screen share one encoding while value and options stay.
TEST_F(BarcodeModelRendering, AnUnchangedSymbolIsEncodedOnceAndSizedWithoutEncoding) {
  TBarcodeLabel setup(203);
  TBarcodeModel& qr = setup.Add(bcQRCode, 3);
  // The counters are read after the object is added, so that the differences below count just the
  // work done from here on.
  const int before = qr.SymbolEncodings();
  const int measuredBefore = qr.SymbolMeasurements();
  qr.SetText("encoded once");
  qr.SetHeightMM(qr.FixHeight(0));
  // Sizing measures the symbol; nothing is encoded until it is drawn.
  EXPECT_EQ(qr.SymbolEncodings(), before);
  // Asking whether the value is refused has to use the measurement already made, which is why one
  // measurement covers both calls.
  EXPECT_EQ(qr.ValueRefusal(), QString());
  EXPECT_EQ(qr.SymbolMeasurements(), measuredBefore + 1);
  const QImage printed = qr.GetBitmap(203);
  const int afterDrawing = qr.SymbolEncodings();
  EXPECT_EQ(afterDrawing, before + 1);
  QImage canvas(400, 400, QImage::Format_ARGB32);
  QPainter painter(&canvas);
  qr.PaintBarcode(painter, true, 300, 300, 0, 0);
  EXPECT_EQ(qr.GetBitmap(203), printed);
  EXPECT_EQ(qr.SymbolEncodings(), afterDrawing);
  // A new value costs one more encoding, and so does a changed option below with the value left as
  // it was. A stale symbol would leave the counter unchanged.
  qr.SetText("a new value");
  qr.GetBitmap(203);
  EXPECT_EQ(qr.SymbolEncodings(), afterDrawing + 1);
  qr.SetQRCodeErrCorrectionLevel(qrecLEVEL_H);
  qr.GetBitmap(203);
  EXPECT_EQ(qr.SymbolEncodings(), afterDrawing + 2);

  // A GS1 QR Code is sized without its FNC1 mode and drawn with it: one measurement and one
  // encoding, both kept.
  TBarcodeModel& gs1 = setup.Add(bcQRCode, 3);
  gs1.SetQRCodeFNC1Mode(qrFNC1FIRST);
  gs1.GetEAN128()[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
  const int gs1Before = gs1.SymbolEncodings();
  const int gs1MeasuredBefore = gs1.SymbolMeasurements();
  gs1.SetText(QString());
  // Sizing and drawing alternate three times. If one result pushed out the other, each round would
  // measure and encode again.
  for (int i = 0; i < 3; ++i) {
    gs1.FixWidth(0);
    gs1.GetBitmap(203);
  }
  EXPECT_EQ(gs1.SymbolEncodings(), gs1Before + 1);
  EXPECT_EQ(gs1.SymbolMeasurements(), gs1MeasuredBefore + 1);
}

TEST_F(BarcodeModelRendering, ASymbolThePrinterTakesAsAPictureIsSizedByItsOneEncoding) {
  TBarcodeLabel setup(203);
  // The flag is set before any symbol is added, so the first sizing already follows it. Sizing
  // then encodes the symbol and drawing reuses the result: one more encoding and no measurement.
  setup.Printer.SendAsBitmap = true;
  for (TBarcodes kind : {bcQRCode, bcDatamatrix, bcPDF417}) {
    TBarcodeModel& symbol = setup.Add(kind, 3);
    const int encodings = symbol.SymbolEncodings();
    const int measurements = symbol.SymbolMeasurements();
    symbol.SetText("drawn by the program");
    symbol.SetHeightMM(symbol.FixHeight(0));
    EXPECT_EQ(symbol.ValueRefusal(), QString());
    symbol.GetBitmap(203);
    EXPECT_EQ(symbol.SymbolEncodings(), encodings + 1) << kind;
    EXPECT_EQ(symbol.SymbolMeasurements(), measurements) << kind;
  }
}

TEST_F(BarcodeModelRendering, DataThePainterRefusesShowsIncorrectValue) {
  const struct {
    // Each value breaks a rule of its kind: an odd number of digits for interleaved 2 of 5, lower
    // case in plain Code 39, a letter in EAN-8, two digits where EAN-5 needs five, and an X in
    // Codabar.
    TBarcodes Kind;
    const char* Value;
  } cases[] = {{bc2of5, "12345"}, {bc3of9, "lower"}, {bcEAN8, "12A4567"}, {bcEAN5, "12"}, {bcCodabar, "12X4"}};
  for (const auto& c : cases) {
    TBarcodeLabel setup(203);
    TBarcodeModel& model = setup.Add(c.Kind, 2);
    model.SetWidthMM(300);
    model.SetText(QString::fromLatin1(c.Value));
    // Setting a refused value may leave the object without a width. It gets one again, so that the
    // drawing fails because of the value and not the size.
    if (model.GetWidthMM() == 0) model.SetWidthMM(300);
    EXPECT_THROW(model.GetBitmap(203), std::exception) << c.Kind;
    QImage canvas(800, 400, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // The same refusal appears in two ways: the bitmap call throws, while painting returns
    // normally and leaves the flag and the error text behind.
    model.PaintBarcode(painter, true, 300, 120, 0, 0);
    EXPECT_TRUE(model.GetIncorrectValue()) << c.Kind;
    EXPECT_FALSE(model.LastPaintError().isEmpty());
  }
}

// The encoders know no texts; what they refuse reaches the user in the user's language, and a
// GS1 date identifier that holds no date is refused as well.
TEST_F(BarcodeModelRendering, ARefusedValueIsToldInTheUsersLanguage) {
  // The language is shared by the whole program and is set back to English at the end. The checks
  // in between are all EXPECT, since a failed ASSERT would leave early with German still in force
  // for the tests that follow.
  LoadLanguage("DE");
  TBarcodeLabel setup(203);
  TBarcodeModel& code39 = setup.Add(bc3of9, 2);
  code39.SetText("AbC");
  EXPECT_EQ(code39.ValueRefusal(),
            QString::fromUtf8("Code 39 kann das Zeichen „b“ an Position 2 von „AbC“ nicht codieren"));
  TBarcodeModel& itf = setup.Add(bc2of5, 2);
  itf.SetText("12X4");
  EXPECT_TRUE(itf.ValueRefusal().contains(QString::fromUtf8("nimmt nur Ziffern an")))
      << itf.ValueRefusal().toStdString();
  TBarcodeModel& gs1 = setup.Add(bcEAN128, 2);
  gs1.GetEAN128()[iz01] = {true, false, "09501101530003", {}, 1};
  // Identifier 17 takes a date of six digits, year, month and day, so four digits are refused. Day
  // 00 in 271200 below is accepted, as GS1 allows it for a date without a day.
  gs1.GetEAN128()[iz17] = {true, false, "2712", {}, 2};
  EXPECT_TRUE(gs1.ValueRefusal().contains(QString::fromUtf8("der Datenbezeichner (17) enthält „2712“")))
      << gs1.ValueRefusal().toStdString();
  gs1.GetEAN128()[iz17].Value = "271200";
  EXPECT_EQ(gs1.ValueRefusal(), QString());
  LoadLanguage("EN");
}

TEST_F(BarcodeModelRendering, FittingAndResolution) {
  TBarcodeLabel setup(203);
  TBarcodeModel& code39 = setup.Add(bc3of9, 2);
  code39.SetText("ABC");
  const int length = code39.GetWidthMM();
  // Asking for zero width gives the length the object already has and leaves the narrow bar at 2.
  EXPECT_EQ(code39.FixWidth(0), length);
  EXPECT_EQ(code39.GetThinBar(), 2);
  // Beyond the driver's largest narrow bar (8 dots by default) the length stays short.
  EXPECT_LT(code39.FixWidth(length * 20.0), length * 20);
  EXPECT_EQ(code39.GetThinBar(), 8);

  code39.SetRatio(bcr3to7);
  code39.FixWidth(length * 2.0);
  // In whole dots 3:7 works only for narrow bars that are multiples of 3, such as 3 with 7 or 6
  // with 14, so fitting may not stop at a width in between.
  EXPECT_EQ(code39.GetThinBar() % 3, 0);
  EXPECT_EQ(code39.GetThickBar(), 7 * code39.GetThinBar() / 3);

  TBarcodeModel& ean = setup.Add(bcEAN13, 2);
  // The bar keeps its printed size when the resolution changes: 2 dots at 200 become 2 * 300 / 200
  // = 3.
  ean.ChangeDPI(dpi200, dpi300);
  EXPECT_EQ(ean.GetThinBar(), 3);
  const int heightBefore = ean.GetHeightMM();
  EXPECT_EQ(ean.FixHeight(heightBefore), heightBefore);  // linear bars take the height as it is
  EXPECT_EQ(ean.GetThinBar(), 3);
}

TEST_F(BarcodeModelRendering, ColourAndHumanReadableLine) {
  TBarcodeLabel setup(203);
  TBarcodeModel& model = setup.Add(bcEAN13, 2);
  model.SetText("590123412345");
  model.SetHumanReadable(false);
  const QImage bars = model.GetBitmap(203);
  // Without the text line the bars run to the bottom row.
  int dark = 0;
  // The bottom row is where the text line would be. A count above 20 means that bars cross it, and
  // not just a few stray dots.
  for (int x = 0; x < bars.width(); ++x) dark += qGray(bars.pixel(x, bars.height() - 1)) < 128;
  EXPECT_GT(dark, 20);

  model.SetColor(0x0000FF);  // red in the stored BGR order
  const QImage red = model.GetBitmap(203);
  bool sawRed = false;
  // The middle row runs through the bars, and one pixel of pure red is enough to show that the
  // colour channels were not swapped.
  for (int x = 0; x < red.width() && !sawRed; ++x) sawRed = red.pixel(x, red.height() / 2) == qRgb(255, 0, 0);
  EXPECT_TRUE(sawRed);

  TBarcodeModel& rfid = setup.Add(bcRFID, 2);
  rfid.SetText("E2801160");
  QImage canvas(600, 200, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  rfid.PaintBarcode(painter, true, 600, 200, 0, 0);
  EXPECT_FALSE(rfid.GetIncorrectValue());
}

}  // namespace
