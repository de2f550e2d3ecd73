#include "production/operator_grid.h"

#include <algorithm>

namespace {
constexpr int kSideMargin = 10;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 5;
constexpr int kGap = 4;
}  // namespace

QRect OperatorButtonRect(int width, int height, int columns, int lines, int column, int line) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const int buttonWidth = (width - 2 * kSideMargin - (columns - 1) * kGap) / columns;
  const int buttonHeight = (height - kTopMargin - kBottomMargin - (lines - 1) * kGap) / lines;
  return QRect(kSideMargin + (column - 1) * (buttonWidth + kGap), kTopMargin + (line - 1) * (buttonHeight + kGap),
               buttonWidth, buttonHeight);
}
