#include "printers/mono_bmp_file.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

namespace {

QByteArray MonoBmpBySaving(const QImage& mono) {
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  mono.save(&buffer, "BMP");
  return bmp;
}

}  // namespace

// The file is the one the image writer makes of the same image, byte for byte, whatever the
// width against the four-byte rows, the colour table and the resolution stated; read back, it
// gives the image's pixels.
TEST(MonoBmpFileTest, SameFileAsTheImageWriter) {
  const struct {
    int Width, Height;
    QList<QRgb> Colours;
    int DotsPerMeter;  // 0 keeps the image's default
  } cases[] = {
      {1, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 0},     {31, 5, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 0},
      {32, 3, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, 8000}, {33, 7, {qRgb(12, 34, 56), qRgb(200, 150, 100)}, 11811},
      {233, 40, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 0},
  };
  std::mt19937 random(59);
  for (const auto& c : cases) {
    QImage mono(c.Width, c.Height, QImage::Format_Mono);
    mono.setColorTable(c.Colours);
    mono.fill(0);
    if (c.DotsPerMeter) {
      mono.setDotsPerMeterX(c.DotsPerMeter);
      mono.setDotsPerMeterY(c.DotsPerMeter + 1);
    }
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) mono.setPixel(x, y, random() % 2);
    const QByteArray bmp = MonoBmpFile(mono);
    EXPECT_EQ(bmp, MonoBmpBySaving(mono)) << c.Width << " x " << c.Height;
    const QImage read = QImage::fromData(bmp, "BMP");
    ASSERT_EQ(read.size(), mono.size()) << c.Width;
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), mono.convertToFormat(QImage::Format_RGB32)) << c.Width;
  }
}
