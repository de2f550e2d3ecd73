/*
 * Turns a printer font into a screen face, height, width and weight. The switch picks one row and
 * writes it through the set helper, and the zoom is applied once at the end, unless the row has
 * cleared zoomed because its height is already final. A font without a row keeps the default spec.
 */
#include "printers/drivers/epl2/epl2_screen_fonts.h"

#include "base/round_to_int.h"

TScreenFontSpec Epl2ScreenFontSpec(TPrinterFonts font, TDPI dpiType, int fontHeight, double zoom, double scale) {
  const bool at200 = dpiType == dpi200;
  // Shrinks sizes given for the other resolutions, about 0.69: pf6 goes from -92 by 52 to -63 by
  // 36.
  const double f = at200 ? 1.0 : 200.0 / 290.0;
  const QString arial = QStringLiteral("Arial");
  const QString fixed = QStringLiteral("Vlo-cit");
  const QString times = QStringLiteral("Times New Roman");
  TScreenFontSpec screen;
  bool zoomed = true;
  const auto set = [&](const QString& face, int height, int width, int weight = 400, bool fixedPitch = true) {
    screen = {face, height, width, weight, fixedPitch};
  };
  switch (font) {
    case pf0:
      set(arial, at200 ? -7 : Delphi::RoundToInt(f * -10), at200 ? 6 : Delphi::RoundToInt(f * 8));
      break;
    case pf1:
      set(arial, -8, 13);
      break;
    case pf2:
      set(arial, -12, 16);
      break;
    case pf3:
      set(arial, -16, 18);
      break;
    case pf4:
      set(arial, -18, 21);
      break;
    case pf5:
      set(fixed, -40, 47);
      break;
    case pf6:
    case pf11:
    case pf12:
    case pf13:
    case pf14:
      set(fixed, at200 ? -64 : Delphi::RoundToInt(f * -92), at200 ? 36 : Delphi::RoundToInt(f * 52));
      break;
    // Unlike pf6, the larger size is kept here without the factor f.
    case pf15:
      set(fixed, at200 ? -64 : -92, at200 ? 36 : 52);
      break;
    case pfSansSerif:
    case pfTrueType:
    case pf10:
      // The height holds the zoom already.
      zoomed = false;
      set(arial, -Delphi::RoundToInt(fontHeight * zoom * 200.0 / 72.0), 0, 400, false);
      break;
    // The one row that reads scale; the text's zoom is left out. Height 12 at scale 1 gives 22.
    case pfSerif:
      zoomed = false;
      set(times, Delphi::RoundToInt(fontHeight * 200.0 / 110.0 * scale), 0, 400, false);
      break;
    case pfFixed100:
      set(fixed, -6, 0);
      break;
    case pfFixed101:
      set(fixed, -10, 0);
      break;
    case pfFixed102:
    case pfFixed105:
      set(fixed, -12, 0);
      break;
    case pfFixed103:
    case pfFixed106:
      set(fixed, -16, 0);
      break;
    case pfFixed104:
    case pfFixed107:
      set(fixed, -23, 0);
      break;
    case pfFixed108:
      set(fixed, -26, 0);
      break;
    case pfFixed109:
      set(fixed, -41, 0);
      break;
    case pfFixed110:
      set(fixed, -22, 0);
      break;
    case pfFixed111:
      set(times, -11, 0);
      break;
    case pfFixed112:
      set(times, -15, 0);
      break;
    case pfFixed113:
      set(times, -15, 0, 700);
      break;
    case pfFixed114:
      set(times, -19, 0);
      break;
    case pfFixed115:
      set(times, -19, 0, 700);
      break;
    case pfFixed116:
      set(arial, -19, 0);
      break;
    // Zoomed at the end, so it is rounded twice: height 10 at zoom 1.5 becomes -28, then -42.
    case pfScalable100:
      set(times, -Delphi::RoundToInt(fontHeight * 200.0 / 72.0), 0);
      break;
    case pfScalable101:
    case pfScalable102:
      set(arial, -Delphi::RoundToInt(fontHeight * 200.0 / 72.0), 0);
      break;
  }
  // A width of 0 stays 0 at any zoom.
  if (zoomed) {
    screen.Height = Delphi::RoundToInt(screen.Height * zoom);
    screen.Width = Delphi::RoundToInt(screen.Width * zoom);
  }
  return screen;
}
