#include "app/bitmap_rotation.h"

#include <gtest/gtest.h>

namespace {

TEST(BitmapRotation, QuarterTurnsMovePixelsExactlyClockwise) {
  QImage image(10, 3, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, qRgb(0, 0, 0));  // top left
  const QImage quarter = RotateBitmap32(image, false, 90);
  ASSERT_EQ(quarter.size(), QSize(3, 10));
  EXPECT_EQ(qGray(quarter.pixel(2, 0)), 0);  // now top right
  const QImage half = RotateBitmap32(image, false, 180.4);
  EXPECT_EQ(qGray(half.pixel(9, 2)), 0);
  EXPECT_EQ(RotateBitmap32(image, false, 0.2), image);
  const QImage oblique = RotateBitmap32(image, false, 45);
  EXPECT_GT(oblique.height(), 8);              // the rotated bounds
  EXPECT_EQ(qGray(oblique.pixel(0, 0)), 255);  // filled with white outside the source
}

}  // namespace
