// The operator window's place as fractions of its monitor: both directions, the limits, and
// the grid the position dialog draws.

#include <gtest/gtest.h>

#include "production/panels/window_fractions.h"

namespace {

TEST(WindowFractions, WindowRectToFractions) {
  // A monitor right of the first one, with a 30-pixel bar at its top.
  const QRect monitor(1920, 0, 1600, 1200);
  const QRect work(1920, 30, 1600, 1170);
  struct Case {
    const char* Name;
    QRect Window;
    TWindowFractions Expected;
  };
  const Case cases[] = {
      {"whole work area", work, {0, 0, 1, 1}},
      {"right half", QRect(2720, 30, 800, 1170), {0.5, 0, 0.5, 1}},
      {"quarter in the middle", QRect(2320, 30 + 585, 800, 585), {0.25, 0.5, 0.5, 0.5}},
      {"left edge off the monitor", QRect(1800, 300, 400, 234), {0, 270.0 / 1170, 0.25, 0.2}},
      {"top above the work area", QRect(2000, 10, 400, 234), {80.0 / 1600, 0, 0.25, 0.2}},
      {"larger than the monitor", QRect(1920, 30, 2000, 1500), {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TWindowFractions f = FractionsOfWindowRect(c.Window, monitor, work);
    EXPECT_DOUBLE_EQ(f.PosX, c.Expected.PosX);
    EXPECT_DOUBLE_EQ(f.PosY, c.Expected.PosY);
    EXPECT_DOUBLE_EQ(f.Width, c.Expected.Width);
    EXPECT_DOUBLE_EQ(f.Height, c.Expected.Height);
  }
}

TEST(WindowFractions, FractionsToWindowRectAndBack) {
  const QRect monitor(0, 0, 1024, 768);
  const QRect work(0, 24, 1024, 744);
  struct Case {
    const char* Name;
    TWindowFractions Fractions;
    QRect Expected;
  };
  const Case cases[] = {
      {"width 0 is full width from the left", {0.3, 0.25, 0, 0.5}, QRect(0, 24 + 186, 1024, 372)},
      {"height 0 is full height from the top", {0.5, 0.4, 0.5, 0}, QRect(512, 24, 512, 744)},
      {"rounded", {0.1, 0.1, 0.333, 0.333}, QRect(102, 24 + 74, 341, 248)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QRect rect = WindowRectOfFractions(NormalizeFractions(c.Fractions), monitor, work);
    EXPECT_EQ(rect, c.Expected);
    // Opening the dialog and pressing OK does not move the window: the fractions of the rectangle
    // place it again exactly there.
    EXPECT_EQ(WindowRectOfFractions(FractionsOfWindowRect(rect, monitor, work), monitor, work), rect);
  }
}

TEST(WindowFractions, PercentTextAndGridCells) {
  EXPECT_EQ(FractionPercentText(0.5), QStringLiteral("50.000"));
  EXPECT_EQ(FractionPercentText(0.01234), QStringLiteral(" 1.234"));
  EXPECT_EQ(FractionPercentText(1), QStringLiteral("100.000"));

  // 2 columns, 3 lines in 300 × 200: cells (300 − 8 − 16) / 2 = 138 wide, (200 − 12 − 11) / 3 = 59 high.
  const QVector<QRect> cells = PanelGridCells(300, 200, 2, 3);
  ASSERT_EQ(cells.size(), 6);
  EXPECT_EQ(cells[0], QRect(10, 10, 138, 59));
  EXPECT_EQ(cells[1], QRect(10 + 142, 10, 138, 59));
  EXPECT_EQ(cells[5], QRect(10 + 142, 10 + 2 * 63, 138, 59));
  EXPECT_TRUE(PanelGridCells(20, 20, 6, 15).isEmpty());  // too small to draw anything
}

}  // namespace
