#include "production/panels/window_fractions.h"

#include <algorithm>

#include "base/delphi_rtl.h"
#include "production/panels/panel_designer.h"

TWindowFractions NormalizeFractions(TWindowFractions fractions) {
  if (fractions.Width == 0) {
    fractions.PosX = 0;
    fractions.Width = 1;
  }
  if (fractions.Height == 0) {
    fractions.PosY = 0;
    fractions.Height = 1;
  }
  return fractions;
}

// The vertical fractions refer to the work area in both directions (the operator window is
// placed in it), so opening the dialog and pressing OK gives back the same values.
QRect WindowRectOfFractions(const TWindowFractions& fractions, const QRect& monitor, const QRect& workArea) {
  const int left = monitor.left() + int(Delphi::Round(monitor.width() * fractions.PosX));
  const int top = workArea.top() + int(Delphi::Round(workArea.height() * fractions.PosY));
  const int width = int(Delphi::Round(monitor.width() * fractions.Width));
  const int height = int(Delphi::Round(workArea.height() * fractions.Height));
  return QRect(left, top, width, height);
}

TWindowFractions FractionsOfWindowRect(const QRect& window, const QRect& monitor, const QRect& workArea) {
  TWindowFractions result;
  const double monitorWidth = std::max(1, monitor.width());
  const double areaHeight = std::max(1, workArea.height());
  result.PosX = window.left() > monitor.left() ? (window.left() - monitor.left()) / monitorWidth : 0.0;
  result.PosY = window.top() > workArea.top() ? (window.top() - workArea.top()) / areaHeight : 0.0;
  result.Width = std::min(1.0, window.width() / monitorWidth);
  result.Height = std::min(1.0, window.height() / areaHeight);
  return result;
}

QString FractionPercentText(double fraction) { return QString::asprintf("%6.3f", fraction * 100.0); }

QVector<QRect> PanelGridCells(int areaWidth, int areaHeight, int columns, int lines) {
  QVector<QRect> cells;
  if (columns < 1 || lines < 1) return cells;
  const QSize area(areaWidth, areaHeight);
  if (DesignerButtonRect(1, 1, columns, lines, area).isEmpty()) return cells;
  cells.reserve(columns * lines);
  for (int line = 1; line <= lines; ++line)
    for (int column = 1; column <= columns; ++column) cells << DesignerButtonRect(column, line, columns, lines, area);
  return cells;
}
