/*
 * Turns typed ribbon sizes into tenths of a millimetre and derives the rectangles of a wizard
 * label's patterns and text lines. The functions keep no state: the caller settles the label's
 * size first, then asks for the patterns' and lines' places within it.
 */
#include "designer/band_wizard_layout.h"

#include <algorithm>

namespace BandWizard {

std::optional<int> TypedRibbonSize(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Above 10 mm leaves room inside the margins; the upper bound keeps the tenths in range.
  if (!ok || value <= 10 || value > 100000) return std::nullopt;
  return value * 10;
}

int AutoLength(int maxLineWidth) { return std::max(0, maxLineWidth) + 2 * Margin; }

QRect UpperPatternBounds(int labelWidth, int patternHeight) {
  return {Margin, Margin, labelWidth - 2 * Margin, patternHeight};
}

QRect LowerPatternBounds(int labelWidth, int labelHeight, int patternHeight) {
  return {Margin, labelHeight - patternHeight - Margin, labelWidth - 2 * Margin, patternHeight};
}

std::vector<QRect> LineBands(int labelWidth, int labelHeight, int lines, std::optional<int> upperPatternHeight) {
  std::vector<QRect> bands;
  if (lines < 1) return bands;
  const int top = upperPatternHeight ? *upperPatternHeight + Margin + Gap : Margin;
  // Height 500 with two lines and no pattern: top is 40, each band (500 - 80 - 10) / 2 = 205 high,
  // so they start at 40 and 255 and end at 460.
  const int height = std::max(0, (labelHeight - 2 * top - (lines - 1) * Gap) / lines);
  for (int n = 0; n < lines; ++n) bands.emplace_back(Margin, top + n * (height + Gap), labelWidth - 2 * Margin, height);
  return bands;
}

std::optional<int> RibbonOffsetY(TPrinters model) {
  static constexpr TPrinterSet LongOffset = {
      pmCLP1001,  pmCLP2001,  pmCLP6001,  pmCLP6401, pmCLP7001, pmCLP7002, pmCLP7401, pmCLP9001, pmCLP7201e,
      pmCLP7202e, pmCLP521,   pmCLP621,   pmCLS700,  pmCLS700R, pmCLS703,  pmCLS703R, pmCLS621,  pmCLS631,
      pmCLS521,   pmCLS400DT, pmCLS700DT, pmCLS6621, pmCLE720,  pmCLE730,  pmCLE300,  pmCLE303};
  if (model == pmCitizen200 || model == pmCitizen290) return 263;
  // Zero is a real answer that the caller sets as the offset; nullopt makes it leave the offset
  // alone.
  if (model == pmAstromed) return 0;
  if (LongOffset.Contains(model)) return 559;
  return std::nullopt;
}

}  // namespace BandWizard
