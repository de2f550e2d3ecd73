// The operator panel's button grid as a pure function, and the file a sub-panel button opens.

#include "production/operator_grid.h"
#include "production/panels/panel_files.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace {

// The expected sizes follow from width (W - 4C - 16) / C and height (H - 4L - 11) / L, cut to
// whole pixels. For 800x600 with 3 columns and 2 lines that is 772 / 3 = 257 by 581 / 2 = 290, and
// column 3 starts at 2 * 257 + 4 * 3 + 6 = 532.
TEST(OperatorGrid, ButtonsShareTheAreaInsideMarginsAndGaps) {
  struct Case {
    int Width, Height, Columns, Lines, Column, Line;
    QRect Expected;
  };
  for (const Case& c :
       {Case{800, 600, 3, 2, 1, 1, QRect(10, 10, 257, 290)}, Case{800, 600, 3, 2, 2, 1, QRect(271, 10, 257, 290)},
        Case{800, 600, 3, 2, 3, 2, QRect(532, 304, 257, 290)}, Case{100, 100, 1, 1, 1, 1, QRect(10, 10, 80, 85)}}) {
    EXPECT_EQ(OperatorButtonRect(c.Width, c.Height, c.Columns, c.Lines, c.Column, c.Line), c.Expected)
        << c.Columns << "x" << c.Lines << " button " << c.Column << "," << c.Line;
  }
}

TEST(OperatorGrid, SubPanelNamesStayInsideThePanelFolder) {
  const QString folder = TestEnv::FreshFolder("subpanels");
  // The file is written in lower case, so the lookup of "Packing" below passes only if letter case
  // is ignored and the path comes back as the disk spells it.
  WriteAll(folder + "/operatorpacking.ini", "");
  // A name equal to the third argument means the default panel; its path is given although no
  // operator.ini was written here.
  EXPECT_EQ(SubPanelFile(folder, "Default", "Default"), folder + "/operator.ini");
  EXPECT_EQ(SubPanelFile(folder, "Packing", "Default"), folder + "/operatorpacking.ini");
  for (const char* refused : {"../x", "..", "sub/x", "sub\\x"})
    EXPECT_EQ(SubPanelFile(folder, refused, "Default"), "") << refused;
}

}  // namespace

namespace {

TEST(OperatorGrid, TheWindowTakesItsPlaceFromFourFractions) {
  const QRect area(0, 0, 1920, 1080);
  struct Case {
    double Left, Top, Width, Height;
    QRect Expected;  // empty: maximised
  };
  // A position out of range falls back to 0 and leaves the size alone: -1 and 2 give the corner
  // 0,0, still 960 by 540.
  for (const Case& c :
       {Case{0.5, 0, 0.5, 1, QRect(960, 0, 960, 1080)}, Case{0, 0, 1, 1, QRect()},
        Case{0.3, 0.2, 0, 2, QRect()},  // both sizes out of range: the whole area
        Case{-1, 2, 0.5, 0.5, QRect(0, 0, 960, 540)}, Case{0.25, 0.5, 0.5, 0.5, QRect(480, 540, 960, 540)}})
    EXPECT_EQ(OperatorWindowRect(c.Left, c.Top, c.Width, c.Height, area), c.Expected) << c.Left << "," << c.Width;
  // The area's own origin is added: 100 + 0.5 * 1000 = 600 and 50 + 0.5 * 500 = 300.
  EXPECT_EQ(OperatorWindowRect(0.5, 0.5, 0.5, 0.5, QRect(100, 50, 1000, 500)), QRect(600, 300, 500, 250));
}

TEST(OperatorGrid, TheMainWindowMovesOnlyForAPanelThatSetsAllFourFractions) {
  const QSize monitor(1920, 1080);
  struct Case {
    double Left, Top, Width, Height;
    QRect Expected;  // empty: the main window stays
  };
  // A left edge of 0 or a size of 1 counts as not set, and one such value is enough to leave the
  // window alone.
  for (const Case& c : {Case{0.25, 0.5, 0.5, 0.25, QRect(480, 540, 960, 270)},
                        Case{0.1, 0.1, 0.333, 0.9, QRect(192, 108, 639, 972)},  // sizes cut, not rounded
                        Case{0, 0, 1, 1, QRect()}, Case{0, 0.5, 0.5, 0.5, QRect()}, Case{0.5, 0.5, 1, 0.5, QRect()},
                        Case{0.5, 0.5, 0.5, 1, QRect()}, Case{0.5, 0.5, 0.5, 0, QRect()}})
    EXPECT_EQ(OperatorMainWindowRect(c.Left, c.Top, c.Width, c.Height, monitor), c.Expected)
        << c.Left << "," << c.Top << "," << c.Width << "," << c.Height;
}

TEST(OperatorGrid, TheRecordWindowTakesTheOperatorWindowsPlaceOfTheMonitor) {
  const QSize monitor(1920, 1080);
  struct Case {
    double Left, Top, Width, Height;
    QRect Expected;  // empty: the system places the window
  };
  // Here 0 and 1 are ordinary fractions. Only a size without pixels gives no place: 0.0001 * 1920
  // = 0.192 is cut to 0.
  for (const Case& c : {Case{0.25, 0.5, 0.5, 0.25, QRect(480, 540, 960, 270)},
                        Case{0.1, 0.1, 0.333, 0.9, QRect(192, 108, 639, 972)},  // cut, not rounded
                        Case{0, 0, 1, 1, QRect(0, 0, 1920, 1080)},              // the default place too
                        Case{0, 0.5, 0.5, 0.5, QRect(0, 540, 960, 540)}, Case{0.5, 0.5, 0.5, 0, QRect()},
                        Case{0.5, 0.5, 0.0001, 0.5, QRect()}})
    EXPECT_EQ(RecordWindowRect(c.Left, c.Top, c.Width, c.Height, monitor), c.Expected)
        << c.Left << "," << c.Top << "," << c.Width << "," << c.Height;
}

TEST(OperatorGrid, TheQuestionGoesToTheRectanglesCornerTenPixelsIn) {
  // The corner is the bottom right one: 1024 - 300 - 10 = 714 and 768 - 200 - 10 = 558.
  EXPECT_EQ(QuestionPlaceInRect(QRect(0, 0, 1024, 768), QSize(300, 200)), QPoint(714, 558));
}

}  // namespace
