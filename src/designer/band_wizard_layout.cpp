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
  const int height = std::max(0, (labelHeight - 2 * top - (lines - 1) * Gap) / lines);
  for (int n = 0; n < lines; ++n) bands.emplace_back(Margin, top + n * (height + Gap), labelWidth - 2 * Margin, height);
  return bands;
}

}  // namespace BandWizard
