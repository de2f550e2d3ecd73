#include "production/operator_grid.h"

#include <algorithm>

#include "base/delphi_rtl.h"

namespace {
constexpr int kSideMargin = 10;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 5;
constexpr int kGap = 4;

// Each value Trunc(monitor size × fraction), the monitor's origin left out.
QRect MonitorFractionRect(double left, double top, double width, double height, const QSize& monitor) {
  return QRect(int(Delphi::Trunc(monitor.width() * left)), int(Delphi::Trunc(monitor.height() * top)),
               int(Delphi::Trunc(monitor.width() * width)), int(Delphi::Trunc(monitor.height() * height)));
}
}  // namespace

QRect OperatorButtonRect(int width, int height, int columns, int lines, int column, int line) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const int buttonWidth = (width - 2 * kSideMargin - (columns - 1) * kGap) / columns;
  const int buttonHeight = (height - kTopMargin - kBottomMargin - (lines - 1) * kGap) / lines;
  return QRect(kSideMargin + (column - 1) * (buttonWidth + kGap), kTopMargin + (line - 1) * (buttonHeight + kGap),
               buttonWidth, buttonHeight);
}

QRect OperatorWindowRect(double left, double top, double width, double height, const QRect& workArea) {
  if (!(width > 0 && width <= 1)) {
    width = 1;
    left = 0;
  }
  if (!(height > 0 && height <= 1)) {
    height = 1;
    top = 0;
  }
  if (!(left >= 0 && left <= 1)) left = 0;
  if (!(top >= 0 && top <= 1)) top = 0;
  if (width == 1 && height == 1) return {};
  const int areaWidth = workArea.width();
  const int areaHeight = workArea.height();
  return QRect(workArea.left() + int(Delphi::Trunc(areaWidth * left)),
               workArea.top() + int(Delphi::Trunc(areaHeight * top)),
               width == 1 ? areaWidth : int(Delphi::Trunc(areaWidth * width)),
               height == 1 ? areaHeight : int(Delphi::Trunc(areaHeight * height)));
}

QRect OperatorMainWindowRect(double left, double top, double width, double height, const QSize& monitor) {
  if (left == 0 || top == 0 || width == 1 || height == 1 || height == 0) return {};
  return MonitorFractionRect(left, top, width, height, monitor);
}

QRect RecordWindowRect(double left, double top, double width, double height, const QSize& monitor) {
  const QRect rect = MonitorFractionRect(left, top, width, height, monitor);
  return rect.width() < 1 || rect.height() < 1 ? QRect() : rect;
}

QPoint QuestionPlaceInRect(const QRect& rect, const QSize& size) {
  return QPoint(rect.left() + rect.width() - size.width() - 10, rect.top() + rect.height() - size.height() - 10);
}
