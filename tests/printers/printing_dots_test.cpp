#include "printers/printing_dots.h"

#include <gtest/gtest.h>

#include <random>

#include "printers/drivers/zpl/zpl_graphic_hex.h"
#include "printers/pcx/pcx_image.h"

namespace {

// The rows' bytes of dots (the alignment bytes after them are nobody's).
bool PrintingDotsSameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t((a.width() + 7) / 8)) != 0) return false;
  return true;
}

QImage PrintingDotsMonoSample(int width, int height, QImage::Format format, const QList<QRgb>& colours, unsigned seed) {
  std::mt19937 random(seed);
  QImage mono(width, height, format);
  mono.setColorTable(colours);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mono.setPixel(x, y, random() % 2);
  return mono;
}

// A one-bit bitmap is mapped a byte at a time by its two colours: the dots must be those of the
// same bitmap converted to 32 bits and tested pixel by pixel, pad bits clear, for every rule
// and for colour tables that print neither, either or both colours.
TEST(PrintingDotsTest, OneBitBitmapsGiveTheDotsOfTheirPixels) {
  const QList<QList<QRgb>> tables = {{qRgb(255, 255, 255), qRgb(0, 0, 0)},
                                     {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                     {qRgb(200, 0, 0), qRgb(255, 255, 250)},
                                     {qRgb(10, 10, 10), qRgb(90, 90, 90)},
                                     {qRgba(255, 255, 255, 0), qRgb(255, 255, 255)}};
  const struct {
    QImage::Format Via;
    TDotPrints Prints;
  } rules[] = {{QImage::Format_RGB32, PCXDotPrints},
               {QImage::Format_ARGB32, ZPLPixelIsDark},
               {QImage::Format_RGB32, [](QRgb pixel) { return (pixel & 0xFFFFFF) != 0xFFFFFF; }}};
  unsigned seed = 1;
  for (const int width : {1, 7, 8, 9, 17, 33})
    for (const auto format : {QImage::Format_Mono, QImage::Format_MonoLSB})
      for (const QList<QRgb>& table : tables)
        for (const auto& rule : rules) {
          SCOPED_TRACE(testing::Message() << "width " << width << " format " << int(format) << " colours " << std::hex
                                          << table[0] << ", " << table[1]);
          const QImage mono = PrintingDotsMonoSample(width, 3, format, table, seed++);
          EXPECT_TRUE(PrintingDotsSameBytes(PrintingDots(mono, rule.Via, rule.Prints),
                                            PrintingDots(mono.convertToFormat(rule.Via), rule.Via, rule.Prints)));
        }
}

TEST(PrintingDotsTest, PacksThirtyTwoBitRowsAndWritesHex) {
  QImage image(10, 2, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(9, 0, qRgb(100, 100, 100));  // dark enough to print
  image.setPixel(1, 1, qRgb(200, 200, 200));  // too light
  const QImage dots = PrintingDots(image, QImage::Format_RGB32, PCXDotPrints);
  ASSERT_EQ(dots.format(), QImage::Format_Mono);
  QByteArray hex;
  AppendHexBytes(hex, dots.constScanLine(0), 2);
  AppendHexBytes(hex, dots.constScanLine(1), 2);
  EXPECT_EQ(hex, "80400000");
  EXPECT_TRUE(PrintingDots(QImage(), QImage::Format_RGB32, PCXDotPrints).isNull());
}

}  // namespace
