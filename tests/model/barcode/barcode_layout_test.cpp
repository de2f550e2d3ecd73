// The bars stretched over a barcode object in bands land on the same dots as one stretch by
// the painter, growing and shrinking, over heights around the band's size.

#include "model/barcode_layout.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(BarcodeLayoutTest, StretchedInBandsLikeOneDrawOfThePainter) {
  // Bars of one and two dots with the odd hole, so that each dropped or doubled column and row
  // shows.
  QImage work(53, 97, QImage::Format_Mono);
  work.fill(1);
  for (int y = 0; y < work.height(); ++y)
    for (int x = 0; x < work.width(); ++x)
      if ((x % 5 < 2) != ((x + y) % 7 == 0)) work.setPixel(x, y, 0);
  const QRect targets[] = {{0, 0, 53, 97}, {3, 5, 200, 64},  {0, 0, 719, 65},
                           {7, 2, 30, 40}, {1, 9, 301, 200}, {0, 0, 120, 129}};
  for (const QRect& target : targets) {
    SCOPED_TRACE(testing::Message() << target.width() << "x" << target.height());
    QImage banded = BarcodeLayout::WhiteImage(target.right() + 4, target.bottom() + 3);
    QImage whole = banded.copy();
    {
      QPainter painter(&banded);
      BarcodeLayout::DrawStretched(painter, target, work);
    }
    {
      QPainter painter(&whole);
      painter.drawImage(target, work.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_EQ(banded, whole);
  }
}
