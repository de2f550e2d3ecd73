// The operator panel's button grid as a pure function, and the file a sub-panel button opens.

#include "production/operator_grid.h"
#include "production/panels/panel_files.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

namespace {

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
  WriteAll(folder + "/operatorpacking.ini", "");
  EXPECT_EQ(SubPanelFile(folder, "Default", "Default"), folder + "/operator.ini");
  EXPECT_EQ(SubPanelFile(folder, "Packing", "Default"), folder + "/operatorpacking.ini");
  for (const char* refused : {"../x", "..", "sub/x", "sub\\x"})
    EXPECT_EQ(SubPanelFile(folder, refused, "Default"), "") << refused;
}

}  // namespace
