#include <gtest/gtest.h>

#include "base/resolutions.h"

namespace {

TEST(Resolutions, Dpi400ReadsAs406ReportedAnd400Nominal) {
  const struct {
    TDPI Class;
    double Reported, Nominal;
  } table[] = {{dpi200, 203, 203}, {dpi290, 290, 290}, {dpi300, 300, 300}, {dpi400, 406, 400}, {dpi600, 600, 600}};
  for (const auto& row : table) {
    EXPECT_EQ(DPIOfClass(row.Class), row.Reported) << row.Class;
    EXPECT_EQ(NominalDPIOfClass(row.Class), row.Nominal) << row.Class;
    // Either reading finds its class again.
    EXPECT_EQ(DPIClassOfResolution(row.Reported, dpi600), row.Class);
    EXPECT_EQ(DPIClassOfResolution(row.Nominal, dpi600), row.Class);
  }
  EXPECT_EQ(DPIOfClass(static_cast<TDPI>(9)), 203);
}

TEST(Resolutions, ClassOfAResolutionRoundsAndFallsBack) {
  EXPECT_EQ(DPIClassOfResolution(200, dpi600), dpi200);
  EXPECT_EQ(DPIClassOfResolution(203.2, dpi600), dpi200);
  EXPECT_EQ(DPIClassOfResolution(406.4, dpi200), dpi400);
  EXPECT_EQ(DPIClassOfResolution(360, dpi300), dpi300);
  EXPECT_EQ(DPIClassOfResolution(0, dpi290), dpi290);
}

}  // namespace
