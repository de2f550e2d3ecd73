#include "app/mono_bitmap.h"

#include <gtest/gtest.h>

#include <QTransform>
#include <random>

#include "app/picture_files.h"

namespace {

// The one-bit turn as it was done before packed rows: the whole bitmap converted to grey,
// turned by Qt, then tested and set pixel by pixel. The packed routines must give the same
// bytes, pad bits included.
QImage MonoBitmapPixelByPixel(const QImage& bitmap, int degrees) {
  QImage grey = bitmap.convertToFormat(QImage::Format_Grayscale8);
  if (degrees != 0) grey = grey.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
  QImage mono(grey.size(), QImage::Format_Mono);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* in = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x)
      if (in[x] < 128) mono.setPixel(x, y, 1);
  }
  return mono;
}

// Black and white dots with, unless plain, greys near the threshold and translucent dots.
QImage MonoBitmapSample(int width, int height, QImage::Format format, bool plain, unsigned seed) {
  std::mt19937 random(seed);
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned pick = random() % 8;
      QRgb pixel = pick < 4 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
      if (!plain && pick == 6) pixel = qRgb(120 + int(random() % 16), 128, 130);
      if (!plain && pick == 7) pixel = qRgba(0, 0, 0, int(random() % 256));
      image.setPixel(x, y, pixel);
    }
  return image.convertToFormat(format);
}

// The bytes of the pixels, the pad bits of each row's last byte included (the alignment bytes
// after them hold whatever the memory held, in either way).
bool MonoBitmapSameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable()) return false;
  for (int y = 0; y < a.height(); ++y)
    if (memcmp(a.constScanLine(y), b.constScanLine(y), size_t((a.width() + 7) / 8)) != 0) return false;
  return true;
}

TEST(MonoBitmapTest, PackedTurnMatchesThePixelByPixelTurn) {
  const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                    QImage::Format_RGB888, QImage::Format_Mono};
  unsigned seed = 1;
  for (const int width : {1, 7, 8, 9, 17, 33})
    for (const int height : {1, 5, 12})
      for (const QImage::Format format : formats)
        for (const bool plain : {true, false}) {
          const QImage bitmap = MonoBitmapSample(width, height, format, plain, seed++);
          for (const int degrees : {0, 90, 180, 270}) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << " format " << int(format)
                                            << (plain ? " black and white" : " with greys") << " at " << degrees);
            const QImage expected = MonoBitmapPixelByPixel(bitmap, degrees);
            EXPECT_TRUE(MonoBitmapSameBytes(TurnMonoBitmap(MonoByGreyLevel(bitmap), degrees), expected));
            EXPECT_TRUE(MonoBitmapSameBytes(RotateMonoBitmap(bitmap, degrees, false), expected));
          }
        }
}

TEST(MonoBitmapTest, TurnsAMonoLsbBitmapAndKeepsItsColours) {
  QImage lsb(9, 2, QImage::Format_MonoLSB);
  lsb.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
  lsb.fill(0);
  lsb.setPixel(8, 0, 1);
  const QImage turned = TurnMonoBitmap(lsb, -90);  // a quarter turn anticlockwise
  ASSERT_EQ(turned.size(), QSize(2, 9));
  EXPECT_EQ(turned.format(), QImage::Format_Mono);
  EXPECT_EQ(turned.colorTable(), lsb.colorTable());
  EXPECT_EQ(turned.pixelIndex(0, 0), 1);  // the top row's last dot ends at the top left
  EXPECT_EQ(turned.pixelIndex(1, 0), 0);
  EXPECT_TRUE(TurnMonoBitmap(QImage(), 90).isNull());
  EXPECT_TRUE(MonoByGreyLevel(QImage()).isNull());
}

}  // namespace
