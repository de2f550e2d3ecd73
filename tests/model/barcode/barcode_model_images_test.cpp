// The pictures the barcode object draws, pixel for pixel, against images kept in
// tests/fixtures/model/barcode_images/: representative kinds of every family (two-width and
// single-width bars, the EAN/UPC layout with its digit groups, matrix and stacked symbols),
// for printers and for the screen. A change in how symbols are encoded or laid out must leave
// these unchanged; the decoding tests say whether a symbol reads, these say that it is the
// same symbol. Run with VEROLANT_WRITE_IMAGE_FIXTURES=1 to write the images afresh (after a
// change meant to alter the drawing, and checked by eye).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "barcode_test_support.h"

namespace {

// One picture to draw. Name is both the stem of the PNG file and the label of a failure, so it
// must be unique in the table. Setup runs on an object that already has its kind and narrow bar.
// ToScreen picks painting on a canvas instead of the printer bitmap.
struct TImageCase {
  const char* Name;
  TBarcodes Kind;
  double Dpi;
  int ThinBar;
  std::function<void(TBarcodeModel&)> Setup;
  bool ToScreen = false;
};

// Fills the table directly through its pointer, in the order 01, 17, 10 given by the last number
// of each entry. The batch, whose length may vary, comes last. Callers first switch on the GS1
// mode their kind needs and set an empty text afterwards, as the value is in the table.
void GS1Table(TBarcodeModel& m) {
  TIZRecord* t = m.GetEAN128();
  t[iz01] = {true, false, QStringLiteral("09501101530003"), {}, 1};
  t[iz17] = {true, false, QStringLiteral("250101"), {}, 2};
  t[iz10] = {true, false, QStringLiteral("ABC123"), {}, 3};
}

// The returned function keeps a copy of the pointer, not of the characters, so it must be given
// text that outlives the table of cases, as string literals do.
auto Text(const char* text, bool humanReadable = true) {
  return [=](TBarcodeModel& m) {
    m.SetHumanReadable(humanReadable);
    m.SetText(QString::fromLatin1(text));
  };
}

// 2D symbols take the height their modules need.
auto Matrix(std::function<void(TBarcodeModel&)> setup) {
  // The height is fitted after the setup has run, because the value, the columns and the row
  // height all bear on how tall the symbol is.
  return [=](TBarcodeModel& m) {
    setup(m);
    m.SetHeightMM(m.FixHeight(0));
  };
}

// A new entry needs its image written before the comparing test can pass, since a missing file is
// a failure. Setups run in order, and options come before the text so that the value is taken with
// them already in force.
const TImageCase kCases[] = {
    {"code39", bc3of9, 203, 2, Text("CODE-39 X")},
    {"code39_3to7", bc3of9, 300, 3,
     [](TBarcodeModel& m) {
       // A 3:7 ratio comes out in whole dots when the narrow bar is a multiple of 3: here 3 dots
       // narrow and 7 wide.
       m.SetRatio(bcr3to7);
       Text("AB12", false)(m);
     }},
    {"code39_full_ascii", bc3of9, 203, 2,
     [](TBarcodeModel& m) {
       // Full ASCII has to be on for this value, as plain Code 39 has no lower-case b.
       m.SetFullASCII3of9(true);
       Text("Ab1")(m);
     }},
    {"interleaved_2to5", bc2of5, 203, 2,
     [](TBarcodeModel& m) {
       m.SetRatio(bcr2to5);
       Text("1234567890", false)(m);
     }},
    {"itf14", bc2of5, 300, 3, Text("12345670")},
    {"itf14_bearers", bcITF14, 203, 2, Text("1540014128876")},
    {"industrial_2of5", bc2of5Industrial, 203, 2, Text("123456", false)},
    {"codabar", bcCodabar, 300, 3, Text("A40156B")},
    {"hibc", bcHIBC, 203, 2, Text("A123BJC5D6E71")},
    {"code128_auto", bc128, 203, 2,
     [](TBarcodeModel& m) {
       // The run of eight digits after the letters gives the automatic choice something to pack in
       // pairs with set C.
       m.SetSubset128(ssAuto);
       Text("ABC12345678")(m);
     }},
    {"code128_set_a_markers", bc128, 300, 3,
     [](TBarcodeModel& m) {
       m.SetSubset128(ssA);
       Text("AB&D1234")(m);
     }},
    {"gs1_128", bcEAN128, 300, 3,
     [](TBarcodeModel& m) {
       GS1Table(m);
       m.SetText(QString());
     }},
    {"code93", bc93, 203, 2, Text("Code93x", false)},
    {"ean13", bcEAN13, 203, 2, Text("590123412345")},
    {"ean13_300", bcEAN13, 300, 3, Text("590123412345")},
    {"ean13_no_digits", bcEAN13Var, 203, 2, Text("230123401250", false)},
    {"ean8", bcEAN8, 203, 2, Text("9638507")},
    {"upca", bcUPCA, 203, 2, Text("72527273070")},
    {"upce", bcUPCE, 300, 3, Text("0123456")},
    {"ean5", bcEAN5, 203, 2, Text("52495")},
    {"ean2", bcEAN2, 203, 2, Text("12", false)},
    {"pdf417", bcPDF417, 203, 2, Matrix([](TBarcodeModel& m) {
       m.SetPDF417ColumnsNumber(4);
       m.SetPDF417SecurityLevel(2);
       // For PDF417 this is the height of a row: 6 dots, three times the narrow width of 2.
       m.SetThickBar(6);
       m.SetText("PDF417_test_data_123");
     })},
    {"pdf417_truncated_text", bcPDF417, 300, 3, Matrix([](TBarcodeModel& m) {
       m.SetPDF417ColumnsNumber(3);
       m.SetPDF417Truncated(true);
       m.SetPDF417Encoding(PDF_TEXT);
       m.SetThickBar(9);
       m.SetText("Label 0042 text");
     })},
    {"qr", bcQRCode, 203, 3, Matrix(Text("QR_test_https://example.com/x?y=1"))},
    {"qr_gs1", bcQRCode, 300, 4, Matrix([](TBarcodeModel& m) {
       m.SetQRCodeFNC1Mode(qrFNC1FIRST);
       GS1Table(m);
       m.SetText(QString());
     })},
    {"datamatrix", bcDatamatrix, 203, 3, Matrix(Text("Data_Matrix_test"))},
    {"datamatrix_rectangle", bcDatamatrix, 203, 3, Matrix([](TBarcodeModel& m) {
       m.SetDMPreferredFormat(dmf12x26);
       m.SetText("ABC");
     })},
    {"datamatrix_gs1", bcDatamatrix, 300, 4, Matrix([](TBarcodeModel& m) {
       m.SetDatamatrix_GS1_128(true);
       GS1Table(m);
       m.SetText(QString());
     })},
    {"databar_omni", bcDatabar, 203, 2, Matrix(Text("0950110153000"))},
    {"databar_stacked", bcDatabar, 203, 2, Matrix([](TBarcodeModel& m) {
       m.SetDatabarCodeType(dbtGS1Stacked);
       m.SetText("0950110153000");
     })},
    {"databar_limited", bcDatabar, 300, 3, Matrix([](TBarcodeModel& m) {
       m.SetDatabarCodeType(dbtGS1Limited);
       m.SetText("0950110153000");
     })},
    {"databar_expanded_stacked", bcDatabar, 203, 2, Matrix([](TBarcodeModel& m) {
       m.SetDatabarCodeType(dbtGS1ExpandedStacked);
       m.SetDatabarRowSize(4);
       m.SetDatabar_GS1_128(true);
       GS1Table(m);
       m.SetText(QString());
     })},
    {"ean13_turned", bcEAN13, 203, 2,
     [](TBarcodeModel& m) {
       m.SetOrientation(fo90);
       m.SetWidthMM(150);
       Text("590123412345")(m);
     }},
    {"screen_code39", bc3of9, 300, 3, Text("CODE-39 X"), true},
    {"screen_code128", bc128, 203, 2, Text("Hello-128_abc"), true},
    {"screen_ean13", bcEAN13, 300, 3, Text("590123412345"), true},
    {"screen_upca", bcUPCA, 203, 2, Text("72527273070"), true},
    {"screen_pdf417", bcPDF417, 203, 2, Matrix([](TBarcodeModel& m) {
       m.SetPDF417ColumnsNumber(2);
       // Rows of 4 dots are only twice the narrow width of 2, lower than in the printer cases
       // above.
       m.SetThickBar(4);
       m.SetText("screen");
     }),
     true},
    {"screen_qr", bcQRCode, 203, 3, Matrix(Text("screen QR")), true},
    {"screen_databar", bcDatabar, 203, 2, Matrix(Text("0950110153000")), true},
    {"screen_rfid", bcRFID, 203, 2, Text("E2801160"), true},
};

// Adds the object to the caller's label, sets it up and draws it by one of two ways. The printer
// way takes the model's own bitmap at the case's resolution; the screen way paints on a white
// canvas larger than the 600 by 240 passed to the model, so that drawing beyond that area shows in
// the picture as well.
QImage Draw(const TImageCase& c, TBarcodeLabel& setup) {
  TBarcodeModel& model = setup.Add(c.Kind, c.ThinBar);
  c.Setup(model);
  if (!c.ToScreen) return model.GetBitmap(c.Dpi).convertToFormat(QImage::Format_ARGB32);
  QImage canvas(640, 320, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  model.PaintBarcode(painter, true, 600, 240, 0, 0);
  // Painting reports a refused value through a flag, not an exception. Without this check a
  // picture of the error could be written as the expected image with no failure.
  EXPECT_FALSE(model.GetIncorrectValue()) << c.Name << ": " << model.LastPaintError().toStdString();
  return canvas;
}

class BarcodeModelImages : public ModelTest {};

TEST_F(BarcodeModelImages, EveryFamilyDrawsAsItsKeptImage) {
  const QString folder = QStringLiteral(VEROLANT_FIXTURES_DIR "/model/barcode_images");
  // The presence of the variable is what counts, so setting it to 0 also writes the images.
  const bool write = qEnvironmentVariableIsSet("VEROLANT_WRITE_IMAGE_FIXTURES");
  if (write) QDir().mkpath(folder);
  for (const TImageCase& c : kCases) {
    // A fresh label for each case keeps the settings and objects of one case out of the next.
    TBarcodeLabel setup(c.Dpi);
    const QImage image = Draw(c, setup);
    const QString file = folder + QLatin1Char('/') + QLatin1String(c.Name) + QStringLiteral(".png");
    if (write) {
      // In writing mode nothing is compared: the test passes once each image is saved, whatever it
      // shows.
      ASSERT_TRUE(image.save(file)) << file.toStdString();
      continue;
    }
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    // A PNG may load in another pixel format than the one it was saved from, so both pictures are
    // brought to ARGB32.
    const QImage kept = QImage(file).convertToFormat(QImage::Format_ARGB32);
    // The sizes must agree before the loops run, as they read the kept image at the coordinates of
    // the new one. A mismatch ends the whole test, leaving the later cases unchecked.
    ASSERT_EQ(image.size(), kept.size()) << c.Name;
    // Counting the pixels gives one failure per case with the extent of the change, rather than
    // one for each pixel, and lets the remaining cases run.
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) differing += image.pixel(x, y) != kept.pixel(x, y);
    EXPECT_EQ(differing, 0) << c.Name;
  }
}

// The same object drawn again, and drawn again after its value went away and came back,
// gives the same picture: nothing of one drawing leaks into the next.
TEST_F(BarcodeModelImages, RedrawingGivesTheSamePicture) {
  for (const TImageCase& c : kCases) {
    if (c.ToScreen) continue;
    TBarcodeLabel setup(c.Dpi);
    TBarcodeModel& model = setup.Add(c.Kind, c.ThinBar);
    c.Setup(model);
    const QImage first = model.GetBitmap(c.Dpi);
    EXPECT_EQ(model.GetBitmap(c.Dpi), first) << c.Name;
    const QString raw = model.GetRawText();
    if (raw.isEmpty() || model.IsGS1()) continue;  // the identifier table holds the value
    // Nothing is drawn while this value is in place, so it need not be one that the kind can
    // encode. It is there to make the model drop what it kept for the first value.
    model.SetText(QStringLiteral("0"));
    model.SetText(raw);
    EXPECT_EQ(model.GetBitmap(c.Dpi), first) << c.Name;
  }
}

}  // namespace
