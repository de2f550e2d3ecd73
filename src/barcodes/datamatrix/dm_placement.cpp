#include "barcodes/datamatrix/dm_placement.h"

#include <cstddef>

namespace {

// The standard's placement: each cell holds 10 × codeword number + bit number (1 = most
// significant), or 1 for the dark module of the fixed corner pattern, 0 when unset.
class TCharPlacer {
 public:
  TCharPlacer(int nrow, int ncol)
      : FCharPlacer_nrow(nrow), FCharPlacer_ncol(ncol), FCharPlacer_array(size_t(nrow * ncol), 0) {}

  const std::vector<int>& Place() {
    int chr = 1, row = 4, col = 0;
    const int nrow = FCharPlacer_nrow, ncol = FCharPlacer_ncol;
    do {
      if (row == nrow && col == 0) Corner1(chr++);
      if (row == nrow - 2 && col == 0 && ncol % 4) Corner2(chr++);
      if (row == nrow - 2 && col == 0 && ncol % 8 == 4) Corner3(chr++);
      if (row == nrow + 4 && col == 2 && !(ncol % 8)) Corner4(chr++);
      do {
        if (row < nrow && col >= 0 && !At(row, col)) Utah(row, col, chr++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < ncol);
      row += 1;
      col += 3;
      do {
        if (row >= 0 && col < ncol && !At(row, col)) Utah(row, col, chr++);
        row += 2;
        col -= 2;
      } while (row < nrow && col >= 0);
      row += 3;
      col += 1;
    } while (row < nrow || col < ncol);
    if (!At(nrow - 1, ncol - 1)) {
      At(nrow - 1, ncol - 1) = 1;
      At(nrow - 2, ncol - 2) = 1;
    }
    return FCharPlacer_array;
  }

 private:
  int& At(int row, int col) { return FCharPlacer_array[size_t(row * FCharPlacer_ncol + col)]; }

  void Module(int row, int col, int chr, int bit) {
    if (row < 0) {
      row += FCharPlacer_nrow;
      col += 4 - ((FCharPlacer_nrow + 4) % 8);
    }
    if (col < 0) {
      col += FCharPlacer_ncol;
      row += 4 - ((FCharPlacer_ncol + 4) % 8);
    }
    At(row, col) = 10 * chr + bit;
  }

  void Utah(int row, int col, int chr) {
    Module(row - 2, col - 2, chr, 1);
    Module(row - 2, col - 1, chr, 2);
    Module(row - 1, col - 2, chr, 3);
    Module(row - 1, col - 1, chr, 4);
    Module(row - 1, col, chr, 5);
    Module(row, col - 2, chr, 6);
    Module(row, col - 1, chr, 7);
    Module(row, col, chr, 8);
  }

  void Corner1(int chr) {
    const int r = FCharPlacer_nrow, c = FCharPlacer_ncol;
    Module(r - 1, 0, chr, 1);
    Module(r - 1, 1, chr, 2);
    Module(r - 1, 2, chr, 3);
    Module(0, c - 2, chr, 4);
    Module(0, c - 1, chr, 5);
    Module(1, c - 1, chr, 6);
    Module(2, c - 1, chr, 7);
    Module(3, c - 1, chr, 8);
  }
  void Corner2(int chr) {
    const int r = FCharPlacer_nrow, c = FCharPlacer_ncol;
    Module(r - 3, 0, chr, 1);
    Module(r - 2, 0, chr, 2);
    Module(r - 1, 0, chr, 3);
    Module(0, c - 4, chr, 4);
    Module(0, c - 3, chr, 5);
    Module(0, c - 2, chr, 6);
    Module(0, c - 1, chr, 7);
    Module(1, c - 1, chr, 8);
  }
  void Corner3(int chr) {
    const int r = FCharPlacer_nrow, c = FCharPlacer_ncol;
    Module(r - 3, 0, chr, 1);
    Module(r - 2, 0, chr, 2);
    Module(r - 1, 0, chr, 3);
    Module(0, c - 2, chr, 4);
    Module(0, c - 1, chr, 5);
    Module(1, c - 1, chr, 6);
    Module(2, c - 1, chr, 7);
    Module(3, c - 1, chr, 8);
  }
  void Corner4(int chr) {
    const int r = FCharPlacer_nrow, c = FCharPlacer_ncol;
    Module(r - 1, 0, chr, 1);
    Module(r - 1, c - 1, chr, 2);
    Module(0, c - 3, chr, 3);
    Module(0, c - 2, chr, 4);
    Module(0, c - 1, chr, 5);
    Module(1, c - 3, chr, 6);
    Module(1, c - 2, chr, 7);
    Module(1, c - 1, chr, 8);
  }

  int FCharPlacer_nrow, FCharPlacer_ncol;
  std::vector<int> FCharPlacer_array;
};

}  // namespace

TBitMatrix DmPlaceSymbol(const TDmSymbolSize& size, const std::vector<uint8_t>& codewords) {
  const int nrow = size.MapRows(), ncol = size.MapCols();
  TCharPlacer placer(nrow, ncol);
  const std::vector<int>& cells = placer.Place();
  TBitMatrix m(size.Cols, size.Rows);
  const int blockH = size.DataRows + 2, blockW = size.DataCols + 2;

  for (int ry = 0; ry < size.RegionsV; ++ry)
    for (int rx = 0; rx < size.RegionsH; ++rx) {
      const int top = ry * blockH, left = rx * blockW;
      for (int y = 0; y < blockH; ++y) {
        m.Set(left, top + y);                               // solid left edge
        if (y % 2 == 1) m.Set(left + blockW - 1, top + y);  // alternating right edge
      }
      for (int x = 0; x < blockW; ++x) {
        m.Set(left + x, top + blockH - 1);     // solid bottom edge
        if (x % 2 == 0) m.Set(left + x, top);  // alternating top edge
      }
    }

  for (int r = 0; r < nrow; ++r)
    for (int c = 0; c < ncol; ++c) {
      const int v = cells[size_t(r * ncol + c)];
      bool dark = v == 1;
      if (v >= 10) {
        const int chr = v / 10, bit = v % 10;
        dark = size_t(chr - 1) < codewords.size() && ((codewords[size_t(chr - 1)] >> (8 - bit)) & 1);
      }
      if (dark)
        m.Set(c / size.DataCols * blockW + 1 + c % size.DataCols, r / size.DataRows * blockH + 1 + r % size.DataRows);
    }
  return m;
}
