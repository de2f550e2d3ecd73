#include "app/ui/program_icon.h"

#include <QImage>
#include <gtest/gtest.h>

// The program's icon comes from the program's resources at the sizes title bars and window
// menus ask for; a missing or unreadable picture would bring Qt's logo back.
TEST(ProgramIcon, IsTheProgramsPictureAtTheSizesWindowsAskFor) {
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int side : {16, 32, 64}) {
    const QImage picture = icon.pixmap(QSize(side, side)).toImage();
    ASSERT_EQ(picture.size(), QSize(side, side)) << side;
    // A label with a barcode: the corners are clear, the middle is drawn.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << side;
    EXPECT_GT(qAlpha(picture.pixel(side / 2, side / 2)), 0) << side;
  }
}
