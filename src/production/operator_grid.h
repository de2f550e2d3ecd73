#pragma once
// The place of each button of an operator panel inside the area that holds the grid: margins
// of 10 left, right and top and 5 at the bottom, gaps of 4 between buttons both ways, every
// button the same size.

#include <QPoint>
#include <QRect>
#include <QSize>

// The button of column and line (both from 1) in a grid of columns x lines filling an area of
// width x height. Columns and lines below 1 count as 1.
QRect OperatorButtonRect(int width, int height, int columns, int lines, int column, int line);

// The operator window's rectangle from its place as fractions of the work area: a width or
// height outside (0, 1] counts as 1 with its left or top 0, a left or top outside [0, 1] as 0.
// Empty (the window is maximised) when both width and height are 1.
QRect OperatorWindowRect(double left, double top, double width, double height, const QRect& workArea);

// Where the main window goes when operator mode starts on a panel of that place, the four
// fractions taken of the size of the monitor that shows it (its origin left out): left
// Trunc(width × left), top Trunc(height × top) and the size likewise. Only a panel whose four
// values all differ from the defaults (0, 0, 1, 1) and whose height is not 0 moves it; any
// other gives an empty rectangle and the main window stays where it is.
QRect OperatorMainWindowRect(double left, double top, double width, double height, const QSize& monitor);

// The rectangle of a database button's record window: the operator window's place taken of the
// size of the monitor that shows the main window, each value Trunc(monitor size × fraction), the
// default place (0, 0, 1, 1) included, so the record window covers the operator window's place.
// A width or height that comes to less than 1 pixel gives an empty rectangle: the window is
// then placed by the system.
QRect RecordWindowRect(double left, double top, double width, double height, const QSize& monitor);

// Where the quantity question of size goes in the rectangle given to it: its bottom-right
// corner, 10 pixels in.
QPoint QuestionPlaceInRect(const QRect& rect, const QSize& size);
