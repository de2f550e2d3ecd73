// The screen fonts that stand for EPL2 printer fonts: by font, resolution class and zoom.

#include <gtest/gtest.h>

#include "printers/drivers/epl2/epl2_screen_fonts.h"

namespace {

TEST(Epl2ScreenFonts, FaceAndSizeByFontResolutionAndZoom) {
  struct TCase {
    const char* Name;
    TPrinterFonts Font;
    TDPI Dpi;
    int FontHeight;
    double Zoom;
    TScreenFontSpec Expected;
  };
  const TCase cases[] = {
      {"Font0At200", pf0, dpi200, 0, 1.0, {"Arial", -7, 6, 400, true}},
      {"Font0At300ScaledToTheSmallerDots", pf0, dpi300, 0, 1.0, {"Arial", -7, 6, 400, true}},
      {"Font6At300Zoomed", pf6, dpi300, 0, 2.0, {"Vlo-cit", -126, 72, 400, true}},
      {"Font15KeepsItsSizeAt300", pf15, dpi300, 0, 1.0, {"Vlo-cit", -92, 52, 400, true}},
      {"BoldTimes", pfFixed113, dpi200, 0, 1.5, {"Times New Roman", -22, 0, 700, true}},
      {"SansSerifByPointsOnce", pfSansSerif, dpi200, 18, 2.0, {"Arial", -100, 0, 400, false}},
      {"ScalableByPoints", pfScalable100, dpi200, 36, 1.0, {"Times New Roman", -100, 0, 400, true}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Epl2ScreenFontSpec(c.Font, c.Dpi, c.FontHeight, c.Zoom, 1.0), c.Expected);
  }
}

}  // namespace
