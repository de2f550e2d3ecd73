/*
 * Builds QFonts from a face, a signed height and an average width, and works out those figures for
 * each printer font. DefaultPrinterFontSpec yields only numbers and a face name; MakeScreenFont
 * turns such a description into a font. Widths are reached by stretching: SetAverageWidth compares
 * the wanted width with the font's natural one, for MakeScreenFont and GetFontWithCharWidth alike.
 */
#include "printers/screen_fonts.h"

#include "base/round_to_int.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

// The average character width of a font at its natural stretch.
double AverageWidth(const QFont& font) {
  // Measured on an unstretched copy, because setStretch replaces the old stretch instead of
  // multiplying it; a stretched measurement would give the wrong percentage.
  QFont natural = font;
  natural.setStretch(QFont::Unstretched);
  return QFontMetricsF(natural).averageCharWidth();
}

void SetAverageWidth(QFont& font, int width) {
  if (width <= 0) return;
  const double natural = AverageWidth(font);
  if (natural <= 0) return;
  // A percentage of the natural width: 12 wanted over 8 natural gives 150. The clamp keeps to the
  // range QFont accepts.
  font.setStretch(std::clamp(Delphi::RoundToInt(100.0 * width / natural), 1, 4000));
}

}  // namespace

QFont MakeScreenFont(const QString& face, int height, int width, int weight, bool fixedPitch) {
  QFont font(ScreenFaceName(face));
  font.setFixedPitch(fixedPitch);
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::AnyStyle);
  font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
  if (height < 0) {
    font.setPixelSize(std::max(1, -height));
  } else if (height > 0) {
    // A cell height holds the ascent and descent: take the character height from it.
    font.setPixelSize(height);
    const QFontMetricsF metrics(font);
    const double cell = metrics.ascent() + metrics.descent();
    // Ascent and descent grow with the pixel size, so one trial at the full height gives the
    // ratio: height 20 with a cell of 23 gives 400 / 23, set as 17.
    if (cell > 0) font.setPixelSize(std::max(1, Delphi::RoundToInt(height * height / cell)));
  } else {
    font.setPixelSize(12);
  }
  SetAverageWidth(font, width);
  return font;
}

TScreenFontSpec DefaultPrinterFontSpec(TPrinterFonts font, TDPI dpiType, int fontHeight, double zoom, double scale) {
  double f = 1.0;
  switch (dpiType) {
    case dpi290:
      f = 200.0 / 290;
      break;
    case dpi300:
      f = 200.0 / 300;
      break;
    case dpi400:
      f = 200.0 / 400;
      break;
    case dpi600:
      f = 200.0 / 600;
      break;
    default:
      break;
  }
  const bool at200 = dpiType == dpi200;
  QString face = QStringLiteral("Vlo-cit");
  double h = 0, w = 0;
  int weight = 400;
  bool zoomed = true;  // the size still takes the object's zoom
  // Other resolutions have their own sizes, brought back to 200 dpi by f. pf1 at dpi300 gives -18
  // * 200 / 300 = -12 high and 13 * 200 / 300 = 8.67 wide.
  auto bitmapFont = [&](double h200, double w200, double hOther, double wOther) {
    h = at200 ? h200 : hOther * f;
    w = at200 ? w200 : wOther * f;
  };
  switch (font) {
    case pf0:
      bitmapFont(-7, 6, -10, 8);
      break;
    case pf1:
      bitmapFont(-13, 9, -18, 13);
      break;
    case pf2:
      bitmapFont(-18, 12, -27, 17);
      break;
    case pf3:
      bitmapFont(-27, 16, -39, 23);
      break;
    case pf4:
      bitmapFont(-36, 21, -52, 30);
      break;
    case pf5:
      bitmapFont(-52, 21, -75, 30);
      break;
    case pf6:
    case pf11:
    case pf12:
    case pf13:
    case pf14:
      bitmapFont(-64, 36, -92, 52);
      break;
    case pf15:
      // Unlike pf6, f is not applied here: at dpi300 the height stays -92 where pf6 comes to -61.
      h = at200 ? -64 : -92;
      w = at200 ? 36 : 52;
      break;
    case pfSansSerif:
    case pfTrueType:
    case pf10:
      face = QStringLiteral("Arial");
      // Zoom is already in the height, so zoomed is cleared to keep it from being applied twice.
      h = -(fontHeight * zoom * 200.0 / 72.0);
      zoomed = false;
      break;
    case pfSerif:
      face = QStringLiteral("Times New Roman");
      // Positive for a positive fontHeight, so MakeScreenFont takes it as a cell height; it
      // follows scale, not zoom.
      h = fontHeight * 200.0 / 110.0 * scale;
      zoomed = false;
      break;
    case pfFixed100:
      h = -6;
      break;
    case pfFixed101:
      h = -10;
      break;
    case pfFixed102:
    case pfFixed105:
      h = -12;
      break;
    case pfFixed103:
    case pfFixed106:
      h = -16;
      break;
    case pfFixed104:
    case pfFixed107:
      h = -23;
      break;
    case pfFixed108:
      h = -26;
      break;
    case pfFixed109:
      h = -41;
      break;
    case pfFixed110:
      h = -22;
      break;
    case pfFixed111:
      face = QStringLiteral("Times New Roman");
      h = -11;
      break;
    case pfFixed112:
      face = QStringLiteral("Times New Roman");
      h = -15;
      break;
    case pfFixed113:
      face = QStringLiteral("Times New Roman");
      h = -15;
      weight = 700;
      break;
    case pfFixed114:
      face = QStringLiteral("Times New Roman");
      h = -19;
      break;
    case pfFixed115:
      face = QStringLiteral("Times New Roman");
      h = -19;
      weight = 700;
      break;
    case pfFixed116:
      face = QStringLiteral("Arial");
      h = -19;
      break;
    case pfScalable100:
      face = QStringLiteral("Times New Roman");
      h = -(fontHeight * 200.0 / 72.0);
      break;
    case pfScalable101:
    case pfScalable102:
      face = QStringLiteral("Arial");
      h = -(fontHeight * 200.0 / 72.0);
      break;
  }
  int height = Delphi::RoundToInt(h);
  int width = Delphi::RoundToInt(w);
  if (zoomed) {
    // Zooms the rounded size, so order matters: a width of 8.67 becomes 9 and then 18 at zoom 2,
    // where zooming first would give 17.
    height = Delphi::RoundToInt(height * zoom);
    width = Delphi::RoundToInt(width * zoom);
  }
  const bool proportional = font == pfSansSerif || font == pfSerif || font == pfTrueType || font == pf10;
  return TScreenFontSpec{face, height, width, weight, !proportional};
}

QFont GetFontWithCharWidth(const QString& text, int fontWidth, int fontHeight, const QFont& font) {
  if (text.isEmpty() || fontHeight == 0) return font;
  const double measured = QFontMetricsF(font).horizontalAdvance(text);
  QFont result = font;
  // Average advance per character times the ratio: 10 characters measuring 80 with 3 / 2 give 8 *
  // 1.5 = 12. A result that rounds to 0 leaves the stretch as it was.
  SetAverageWidth(result, Delphi::RoundToInt(measured / text.size() * fontWidth / fontHeight));
  return result;
}
