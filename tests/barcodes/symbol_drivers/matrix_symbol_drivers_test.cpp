// QR Code and Data Matrix as the barcode object draws them: encoded, painted at two pixels per
// module, and read back from the painted bitmap by zxing-cpp.
#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>

#include "base/shared_types.h"
#include "barcodes/encode_symbol.h"
#include "barcodes/support/zxing_decode.h"
#include "barcodes/symbol_drivers/driver_text.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "barcodes/symbol_drivers/matrix_symbol_drivers.h"
#include "base/ansi_codec.h"

namespace {

// The bitmap as the bitmap maker sizes it, read back with a quiet zone added.
std::optional<TZxDecoded> DecodeBitmap(const QImage& img, ZXing::BarcodeFormat format) {
  const int quiet = 16;
  const int w = img.width() + 2 * quiet, h = img.height() + 2 * quiet;
  std::vector<uint8_t> lum(size_t(w) * size_t(h), 255);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      lum[size_t(y + quiet) * size_t(w) + size_t(x + quiet)] = uint8_t(qGray(img.pixel(x, y)));
  for (auto& r : ZxDecodeImage(lum, w, h, format))
    if (r.Error.empty() && !r.Format.empty()) return r;
  return std::nullopt;
}

QImage PaintQR(const QString& text, TQRCodeECLevel level, TQRCodeEncoding encoding, TQRCodeFNC1Mode fnc1, int version,
               QSize* modules = nullptr) {
  const TBitMatrix m = EncodeQRCodeSymbol(text, level, encoding, fnc1, version);
  if (modules) *modules = QSize(m.Width(), m.Height());
  return PaintSymbolModules(m, 2, 2);
}

QImage PaintDM(const QString& text, int format, int encoding, QSize* modules = nullptr) {
  const TBitMatrix m = EncodeDatamatrixSymbol(text, format, encoding);
  if (modules) *modules = QSize(m.Width(), m.Height());
  return PaintSymbolModules(m, 2, 2);
}

bool OnlyBlackAndWhite(const QImage& img) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(0, 0, 0) && img.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

TEST(DriverText, MnemonicsAndUtf8) {
  EXPECT_EQ(DriverText::NumericMnemonicsToChars("A<#065>B<#29>C"), QString("AABC").insert(3, QChar(29)));
  EXPECT_EQ(DriverText::NumericMnemonicsToChars("x<#abc>y<#12"), "x y\x0c");
  EXPECT_EQ(DriverText::NumericMnemonicsToTildeD2("<#29>A<#127>"), "~d029A~d127");
  EXPECT_EQ(DriverText::NumericMnemonicsToTildeD2("no mnemonics ~d"), "no mnemonics ~d");
  EXPECT_EQ(DriverText::EncodeUtf8TildeD(QString::fromUtf8("é€a")), "~d195~d169~d226~d130~d172a");
}

TEST(QRCodeDriver, PaintedSymbolsReadBack) {
  struct TCase {
    const char* Name;
    QString Text;
    TQRCodeECLevel Level;
    TQRCodeEncoding Encoding;
    TQRCodeFNC1Mode Fnc1;
    int Version;
    std::string Bytes;  // as the reader gets them
    int Side;           // modules; 0: not checked
  };
  const std::string gs = "\x1d";
  for (const TCase& c : {
           TCase{"digits", "01234567", qrecLEVEL_M, qreAUTO, qrFNC1NO, 1, "01234567", 21},
           TCase{"auto-sw", "HELLO 42", qrecLEVEL_H, qreAUTO_SW, qrFNC1NO, 0, "HELLO 42", 21},
           TCase{"preferred version", "x", qrecLEVEL_L, qreAUTO, qrFNC1NO, 5, "x", 37},
           TCase{"grows past the version", QString(100, QChar('a')), qrecLEVEL_Q, qreBYTE, qrFNC1NO, 1,
                 std::string(100, 'a'), 49},
           TCase{"numeric mnemonic", "A<#029>B<#13>", qrecLEVEL_L, qreAUTO, qrFNC1NO, 1, "A" + gs + "B\r", 21},
           TCase{"utf-8 bytes", QString::fromUtf8("Grüße €"), qrecLEVEL_L, qreAUTO, qrFNC1NO, 1,
                 "Gr\xc3\xbc\xc3\x9f"
                 "e \xe2\x82\xac",
                 21},
           TCase{"kanji text", QString::fromUtf8("漢字テスト"), qrecLEVEL_M, qreAUTO, qrFNC1NO, 1,
                 "\xe6\xbc\xa2\xe5\xad\x97\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88", 0},
           TCase{"fixed numeric falls back", "12A34", qrecLEVEL_L, qreNUMERIC, qrFNC1NO, 1, "12A34", 21},
       }) {
    QSize modules;
    const QImage img = PaintQR(c.Text, c.Level, c.Encoding, c.Fnc1, c.Version, &modules);
    if (c.Side) {
      EXPECT_EQ(modules, QSize(c.Side, c.Side)) << c.Name;
    }
    EXPECT_TRUE(OnlyBlackAndWhite(img)) << c.Name;
    auto r = DecodeBitmap(img, ZXing::BarcodeFormat::QRCode);
    ASSERT_TRUE(r) << c.Name;
    EXPECT_EQ(r->Bytes, c.Bytes) << c.Name;
  }
}

TEST(QRCodeDriver, GS1TextFromTheFNC1Form) {
  const QString text = FNC1ToTildeD029("&G0109501101530003&G10ABC&G17250101");
  auto r = DecodeBitmap(PaintQR(text, qrecLEVEL_M, qreAUTO, qrFNC1FIRST, 1), ZXing::BarcodeFormat::QRCode);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->SymbologyId, "]Q3");
  EXPECT_TRUE(r->GS1);
  EXPECT_EQ(r->Bytes,
            "0109501101530003\x1d"
            "10ABC\x1d"
            "17250101");
}

TEST(QRCodeDriver, ErrorsReachTheCaller) {
  EXPECT_THROW(EncodeQRCodeSymbol("x", qrecLEVEL_L, qreAUTO, qrFNC1NO, 41), std::runtime_error);
  EXPECT_THROW(EncodeQRCodeSymbol(QString(3000, QChar('x')), qrecLEVEL_H, qreAUTO, qrFNC1NO, 1), std::runtime_error);
  TSymbolOptions options;
  options.QRLevel = qrecLEVEL_H;
  EXPECT_THROW(EncodeSymbol(bcQRCode, QString(3000, QChar('x')), options), std::runtime_error);
  EXPECT_THROW(EncodeSymbol(bcQRCode, QString(), options), std::runtime_error);
}

TEST(DatamatrixDriver, IndexConversions) {
  EXPECT_EQ(DatamatrixEncodingFromIndex(dmmASCII), TEncoding::E_ASCII);
  EXPECT_EQ(DatamatrixEncodingFromIndex(dmmC40), TEncoding::E_C40);
  EXPECT_EQ(DatamatrixEncodingFromIndex(dmmTEXT), TEncoding::E_TEXT);
  EXPECT_EQ(DatamatrixEncodingFromIndex(dmmBASE256), TEncoding::E_BASE256);
  for (int code : {int(dmmAuto), int(dmmEDIFACT), int(dmmANSIX12), -1, 7})
    EXPECT_EQ(DatamatrixEncodingFromIndex(code), TEncoding::E_AUTO) << code;
  EXPECT_EQ(DatamatrixFormatFromIndex(1), TFormat::C10X10);
  EXPECT_EQ(DatamatrixFormatFromIndex(24), TFormat::C144X144);
  EXPECT_EQ(DatamatrixFormatFromIndex(30), TFormat::C16X48);
  for (int code : {0, 31, -3}) EXPECT_EQ(DatamatrixFormatFromIndex(code), TFormat::AUTO) << code;
}

TEST(DatamatrixDriver, PaintedSymbolsReadBack) {
  struct TCase {
    const char* Name;
    QString Text;
    int Format, Encoding;
    std::string Bytes;
    QSize Modules;  // columns x rows
  };
  for (const TCase& c : {
           TCase{"ascii digits", "123456", 0, dmmASCII, "123456", {10, 10}},
           TCase{"preferred rectangle", "ABC", 27, dmmAuto, "ABC", {26, 12}},
           TCase{"preferred too small", QString(40, QChar('7')), 1, dmmAuto, std::string(40, '7'), {20, 20}},
           TCase{"c40", "ABCDEF123456", 0, dmmC40, "ABCDEF123456", {}},
           TCase{"text", "abcdef lower", 0, dmmTEXT, "abcdef lower", {}},
           TCase{"base256", "bytes\x7f", 0, dmmBASE256, "bytes\x7f", {}},
           TCase{"edifact index is auto", "EDI.FACT", 0, dmmEDIFACT, "EDI.FACT", {}},
           TCase{"mnemonic",
                 "A<#GS>B<#013>",
                 0,
                 dmmAuto,
                 "A\x1d"
                 "B\r",
                 {}},
       }) {
    QSize modules;
    const QImage img = PaintDM(c.Text, c.Format, c.Encoding, &modules);
    if (c.Modules.isValid()) {
      EXPECT_EQ(modules, c.Modules) << c.Name;
    }
    EXPECT_TRUE(OnlyBlackAndWhite(img)) << c.Name;
    auto r = DecodeBitmap(img, ZXing::BarcodeFormat::DataMatrix);
    ASSERT_TRUE(r) << c.Name;
    EXPECT_EQ(r->Bytes, c.Bytes) << c.Name;
  }
}

TEST(DatamatrixDriver, TextGoesInTheAnsiCodePage) {
  const QString text = QString::fromUtf8("Zażółć 1");
  auto r = DecodeBitmap(PaintDM(text, 0, dmmAuto), ZXing::BarcodeFormat::DataMatrix);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Bytes, ToAnsi(text).toStdString());
}

TEST(DatamatrixDriver, GS1TextFromTheFNC1Form) {
  const QString text = FNC1ToTilde1("&G0109501101530003&G10ABC&G17250101");
  auto r = DecodeBitmap(PaintDM(text, 0, dmmAuto), ZXing::BarcodeFormat::DataMatrix);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->SymbologyId, "]d2");
  EXPECT_EQ(r->Bytes,
            "0109501101530003\x1d"
            "10ABC\x1d"
            "17250101");
}

TEST(DatamatrixDriver, EmptyAndOversizedTexts) {
  EXPECT_TRUE(EncodeDatamatrixSymbol("", 5, dmmAuto).IsEmpty());
  QByteArray big;
  for (int i = 0; i < 1600; ++i) big += char('A' + i % 26), big += char('a' + i % 26);
  EXPECT_THROW(EncodeDatamatrixSymbol(QString::fromLatin1(big), 0, dmmAuto), std::runtime_error);
  EXPECT_THROW(EncodeSymbol(bcDatamatrix, QString::fromLatin1(big), TSymbolOptions()), std::runtime_error);
}

}  // namespace
