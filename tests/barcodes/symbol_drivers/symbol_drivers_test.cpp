#include <gtest/gtest.h>

#include <stdexcept>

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

TEST(SymbolDrivers, DatabarSizesAndPainting) {
  EXPECT_EQ(GetDatabarSize("0950110153000", 1, 1, 0).height(), 13);
  EXPECT_EQ(GetDatabarSize("0950110153000", 4, 1, 0), QSize(74, 10));
  EXPECT_EQ(GetDatabarSize("", 0, 1, 0), QSize(0, 0));
  EXPECT_EQ(GetDatabarSize("123", 9, 1, 0), QSize(0, 0));
  const QSize s = GetDatabarSize("0109501101530003172501011" "0ABC", 5, 1, 4);
  QImage img(s, QImage::Format_Grayscale8);
  PaintDatabarBitmap(img, "0109501101530003172501011" "0ABC", 5, 4);
  TBitMatrix m(s.width(), s.height());
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) m.Set(x, y, qGray(img.pixel(x, y)) < 128);
  TZxOptions o;
  o.ModulePixels = 3;
  auto r = ZxDecodeOne(m, o);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Text, "(01)09501101530003(17)250101(10)ABC");
  EXPECT_THROW(GetDatabarSize("12X", 0, 1, 0), std::runtime_error);
}

TEST(SymbolDrivers, PDF417PaintedBitmapDecodes) {
  TPDF417Settings s;
  s.Columns = 4;
  s.RowHeight = 6;
  s.ModuleWidth = 2;
  const QSize size = GetPDF417Size("Label 0042", s);
  QImage img(size, QImage::Format_Grayscale8);
  PaintPDF417Bitmap(img, "Label 0042", s);
  TBitMatrix m(size.width(), size.height());
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) m.Set(x, y, qGray(img.pixel(x, y)) < 128);
  TZxOptions o;
  o.ModulePixels = 1;
  o.QuietModules = 8;
  auto r = ZxDecodeOne(m, o);
  EXPECT_TRUE(r && r->Text == "Label 0042");
  // Numeric mnemonics reach the encoder as characters.
  const QSize size2 = GetPDF417Size("A<#066>C", s);
  QImage img2(size2, QImage::Format_Grayscale8);
  PaintPDF417Bitmap(img2, "A<#066>C", s);
  TBitMatrix m2(size2.width(), size2.height());
  for (int y = 0; y < size2.height(); ++y)
    for (int x = 0; x < size2.width(); ++x) m2.Set(x, y, qGray(img2.pixel(x, y)) < 128);
  auto r2 = ZxDecodeOne(m2, o);
  EXPECT_TRUE(r2 && r2->Text == "ABC");
  s.Columns = 1;
  EXPECT_THROW(GetPDF417Size(QString(400, QChar('x')), s), std::runtime_error);
}

}  // namespace
