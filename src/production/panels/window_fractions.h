#pragma once
// The operator window's place as fractions of its monitor ([Panel] PosX, PosY, Width,
// Height), the window-position dialog's arithmetic, and the grid it draws. Pure geometry.

#include <QRect>
#include <QString>
#include <QVector>

struct TWindowFractions {
  double PosX = 0;
  double PosY = 0;
  double Width = 1;
  double Height = 1;
};

// A width of exactly 0 means full width from the left edge (X 0, width 1); a height of
// exactly 0 the same for Y and the height.
TWindowFractions NormalizeFractions(TWindowFractions fractions);

// The window's rectangle for the fractions on a monitor: X and width by the monitor's
// width, Y by the monitor's top and the height by its work area's height.
QRect WindowRectOfFractions(const TWindowFractions& fractions, const QRect& monitor, const QRect& workArea);

// The fractions of a window's rectangle: X from the monitor's left edge (0 when the window's
// left edge is not right of it), Y from the work area's top (0 when the window's top is not
// below the monitor's top), width by the monitor's width, height by the work area's height,
// each of the two at most 1.
TWindowFractions FractionsOfWindowRect(const QRect& window, const QRect& monitor, const QRect& workArea);

// A fraction as the dialog shows it: the percentage formatted "%6.3f".
QString FractionPercentText(double fraction);

// The cells of a panel's grid in an area of the given size, line by line: the designer's button
// places (DesignerButtonRect), none when a cell would be empty.
QVector<QRect> PanelGridCells(int areaWidth, int areaHeight, int columns, int lines);
