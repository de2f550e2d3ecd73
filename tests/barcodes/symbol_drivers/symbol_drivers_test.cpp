#include <gtest/gtest.h>

#include <stdexcept>

#include "barcodes/encode_symbol.h"
#include "barcodes/support/zxing_decode.h"
#include "barcodes/symbol_drivers/gs1_text_forms.h"
#include "barcodes/symbol_drivers/symbol_drivers.h"

namespace {

TEST(GS1TextForms, FNC1Forms) {
  EXPECT_EQ(FNC1ToHash("&G10ABC&G21XYZ"), "10ABC#21XYZ");
  EXPECT_EQ(FNC1ToTildeD029("&G10ABC&G21X"), "10ABC~d02921X");
  EXPECT_EQ(FNC1ToTilde1("10ABC&G21X"), "~110ABC~121X");
  EXPECT_EQ(FNC1ToTilde1("&G10ABC"), "~110ABC");
  EXPECT_EQ(RemoveFNCMarkers("A&gB&DC"), "ABC");
}

TEST(GS1TextForms, DatamatrixSizeCodes) {
  EXPECT_EQ(DatamatrixFormatFromSize(12, 26), 27);
  EXPECT_EQ(DatamatrixFormatFromSize(20, 20), 6);
  EXPECT_EQ(DatamatrixFormatFromSize(20, 30), 6);
  EXPECT_EQ(DatamatrixFormatFromSize(144, 144), 24);
  EXPECT_EQ(DatamatrixFormatFromSize(7, 7), 0);
  for (int code = 1; code <= 30; ++code)
    EXPECT_EQ(DatamatrixFormatFromSize(DatamatrixFormatRows(code), DatamatrixFormatColumns(code)), code);
  EXPECT_EQ(DatamatrixFormatRows(31), 0);
}

TEST(SymbolDrivers, DatabarSizesAndModules) {
  EXPECT_EQ(EncodeDatabarSymbol("0950110153000", 1, 0).Height(), 13);
  const TBitMatrix limited = EncodeDatabarSymbol("0950110153000", 4, 0);
  EXPECT_EQ(QSize(limited.Width(), limited.Height()), QSize(74, 10));
  EXPECT_TRUE(EncodeDatabarSymbol("", 0, 0).IsEmpty());
  EXPECT_TRUE(EncodeDatabarSymbol("123", 9, 0).IsEmpty());
  const TBitMatrix m = EncodeDatabarSymbol(
      "0109501101530003172501011"
      "0ABC",
      5, 4);
  TZxOptions o;
  o.ModulePixels = 3;
  auto r = ZxDecodeOne(m, o);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text, "(01)09501101530003(17)250101(10)ABC");
  EXPECT_THROW(EncodeDatabarSymbol("12X", 0, 0), std::runtime_error);
}

// Painted at 2 pixels per module and 6 lines per row, as the barcode object draws it.
TBitMatrix PaintedPDF417(const QString& text, const TPDF417Settings& s) {
  const QImage img = PaintSymbolModules(EncodePDF417Symbol(text, s), 2, 6);
  TBitMatrix m(img.width(), img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) m.Set(x, y, qGray(img.pixel(x, y)) < 128);
  return m;
}

TEST(SymbolDrivers, PDF417PaintedBitmapDecodes) {
  TPDF417Settings s;
  s.Columns = 4;
  EXPECT_EQ(EncodePDF417Symbol("Label 0042", s).Width(), 17 * 4 + 69);
  TZxOptions o;
  o.ModulePixels = 1;
  o.QuietModules = 8;
  auto r = ZxDecodeOne(PaintedPDF417("Label 0042", s), o);
  EXPECT_TRUE(r && r->Text == "Label 0042");
  // Numeric mnemonics reach the encoder as characters.
  auto r2 = ZxDecodeOne(PaintedPDF417("A<#066>C", s), o);
  EXPECT_TRUE(r2 && r2->Text == "ABC");
  s.Columns = 1;
  EXPECT_THROW(EncodePDF417Symbol(QString(400, QChar('x')), s), std::runtime_error);
}

}  // namespace
