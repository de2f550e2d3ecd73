#include "printers/drivers/epl2/epl2_screen_fonts.h"

#include "base/delphi_rtl.h"
#include "model/ob_model_text_intf.h"

namespace {

int RoundInt(double value) { return int(Delphi::Round(value)); }

}  // namespace

TScreenFontSpec Epl2ScreenFontSpec(TPrinterFonts font, TDPI dpiType, int fontHeight, double zoom, double scale) {
  const bool at200 = dpiType == dpi200;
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
      set(arial, at200 ? -7 : RoundInt(f * -10), at200 ? 6 : RoundInt(f * 8));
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
      set(fixed, at200 ? -64 : RoundInt(f * -92), at200 ? 36 : RoundInt(f * 52));
      break;
    case pf15:
      set(fixed, at200 ? -64 : -92, at200 ? 36 : 52);
      break;
    case pfSansSerif:
    case pfTrueType:
    case pf10:
      // The height holds the zoom already.
      zoomed = false;
      set(arial, -RoundInt(fontHeight * zoom * 200.0 / 72.0), 0, 400, false);
      break;
    case pfSerif:
      zoomed = false;
      set(times, RoundInt(fontHeight * 200.0 / 110.0 * scale), 0, 400, false);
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
    case pfScalable100:
      set(times, -RoundInt(fontHeight * 200.0 / 72.0), 0);
      break;
    case pfScalable101:
    case pfScalable102:
      set(arial, -RoundInt(fontHeight * 200.0 / 72.0), 0);
      break;
  }
  if (zoomed) {
    screen.Height = RoundInt(screen.Height * zoom);
    screen.Width = RoundInt(screen.Width * zoom);
  }
  return screen;
}

QFont Epl2ScreenFont(double scale, IThObjectModel& model, TDPI dpiType) {
  auto* text = ModelAs<IObModelText>(&model);
  if (!text) return QFont();
  const TScreenFontSpec screen =
      Epl2ScreenFontSpec(text->GetPrinterFont(), dpiType, text->GetFontHeight(), model.GetZoom(), scale);
  return MakeScreenFont(screen.Face, screen.Height, screen.Width, screen.Weight, screen.FixedPitch);
}
