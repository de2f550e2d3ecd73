#pragma once
// Rows of modules of different heights: the layout of GS1 DataBar symbols, their separator
// rows and composite components. Cells: -1 outside the symbol, 0 space, 1 bar, 2 guard bar,
// 3 add-on bar. Each row starts at its own column and has its own height in pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "barcodes/bit_matrix.h"

struct TModuleRow {
  int Left = 0;    // first column, in modules
  int Top = 0;     // first pixel line
  int Height = 1;  // pixel lines
  std::vector<int8_t> Cells;
};

class TModuleRows {
 public:
  std::vector<TModuleRow> Rows;

  void Add(int left, int top, int height, std::vector<int8_t> cells) {
    Rows.push_back(TModuleRow{left, top, height, std::move(cells)});
  }
  bool IsEmpty() const { return Rows.empty(); }
  // Moves every row right so that none starts left of column 0; returns the shift.
  int Normalize();
  int Columns() const;  // right edge of the widest row, in modules
  int Lines() const;    // bottom of the lowest row, in pixels
  // One cell per module and pixel line; every painted value is dark.
  TBitMatrix ToBitMatrix() const;
  // The distinct module rows top to bottom, as "0"/"1" strings over the full width.
  std::vector<std::string> Dump() const;
};

// Matrix helpers named as the symbol code names them.
using TBarMatrix = std::vector<std::vector<int8_t>>;
void FillBarMatrix(TBarMatrix& m, int rows, int columns, int8_t value);
// Writes n cells of `value` (or 0 when `bar` is false) from `column`, forwards or backwards; returns n.
int SetBarRun(std::vector<int8_t>& row, int column, int n, bool bar, bool forwards = true, int8_t value = 1);
// Appends the modules of `count` elements of the given widths to `row`, alternating bar and
// space from a bar when firstIsBar.
void AppendElementWidths(std::vector<int8_t>& row, const int* widths, int count, bool firstIsBar);
// Writes a pattern of colour letters ("b" bar, "w" space) with a parallel string of widths
// ("1".."9", "n" for 1), each times moduleWidth cells, into `row` from `column`, bars as
// `barValue`; the row grows as needed. Returns the cells written. A width "w" is no width: it
// raises an error.
int PutBarPattern(std::vector<int8_t>& row, const QString& colours, int column, const QString& widths,
                  int8_t barValue = 1, int moduleWidth = 1);
