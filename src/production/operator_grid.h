#pragma once
// The place of each button of an operator panel inside the area that holds the grid: margins
// of 10 left, right and top and 5 at the bottom, gaps of 4 between buttons both ways, every
// button the same size.

#include <QRect>

// The button of column and line (both from 1) in a grid of columns x lines filling an area of
// width x height. Columns and lines below 1 count as 1.
QRect OperatorButtonRect(int width, int height, int columns, int lines, int column, int line);
