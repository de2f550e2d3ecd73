/*
 * Builds a QFont that imitates a printer font. FaceOf sorts the font into one of three faces, and
 * StandInScreenFont turns that face into a family, then sets weight, pixel size and stretch from
 * the font, the requested height and width, and the resolution.
 */
#include "model/screen_font_stand_in.h"

#include "base/delphi_rtl.h"

#include <algorithm>

namespace {
enum class TFace { Sans, Serif, Fixed };

TFace FaceOf(TPrinterFonts font) {
  switch (font) {
    case pfSansSerif:
    case pfTrueType:
    case pf10:
    case pfFixed116:
    case pfScalable101:
    case pfScalable102:
      return TFace::Sans;
    case pfSerif:
    case pfFixed111:
    case pfFixed112:
    case pfFixed113:
    case pfFixed114:
    case pfFixed115:
    case pfScalable100:
      return TFace::Serif;
    // Takes in pf0 to pf6, pf11 to pf15 and pfFixed100 to pfFixed110, as well as a value outside
    // the enum.
    default:
      return TFace::Fixed;
  }
}
}  // namespace

QFont StandInScreenFont(TPrinterFonts font, int fontHeight, int fontWidth, double dpi) {
  QFont result;
  switch (FaceOf(font)) {
    case TFace::Sans:
      result.setFamily(QStringLiteral("Liberation Sans"));
      break;
    case TFace::Serif:
      result.setFamily(QStringLiteral("Liberation Serif"));
      break;
    case TFace::Fixed:
      result.setFamily(QStringLiteral("DejaVu Sans Mono"));
      result.setFixedPitch(true);
      break;
  }
  result.setBold(font == pfFixed113 || font == pfFixed115);
  // Unhinted outlines scale in proportion, so a text measured at one resolution keeps its
  // extent at another.
  result.setHintingPreference(QFont::PreferNoHinting);
  result.setStyleStrategy(QFont::PreferAntialias);
  // A point is 1/72 inch: 12 points at 203 dpi come to 33.8, rounded to 34 pixels. Both lower
  // bounds of 1 matter because QFont does not accept a pixel size of zero or less.
  const int height = std::max(1, static_cast<int>(Delphi::Round(std::max(fontHeight, 1) * dpi / 72.0)));
  result.setPixelSize(height);
  // Stretch is a percentage of the natural width, so width 15 at height 20 gives 75. The height
  // test also guards the division.
  if (fontWidth > 0 && fontWidth != fontHeight && fontHeight > 0)
    result.setStretch(std::clamp(static_cast<int>(Delphi::Round(100.0 * fontWidth / fontHeight)), 1, 4000));
  return result;
}
