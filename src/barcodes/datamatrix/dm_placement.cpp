#include "barcodes/datamatrix/dm_placement.h"

#include <cstddef>

namespace {

// The standard's placement of the codewords into the mapping matrix, each module written
// straight into the symbol at its place in the data regions. A cell of the mapping matrix is
// taken once a codeword bit (or the fixed corner pattern) is placed in it.
class TModulePlacer {
 public:
  TModulePlacer(const TDmSymbolSize& size, const std::vector<uint8_t>& codewords, TBitMatrix& symbol)
      : FRows(size.MapRows()),
        FCols(size.MapCols()),
        FCodewords(codewords),
        FSymbol(symbol),
        FTaken(size_t(FRows) * size_t(FCols), 0),
        FSymbolX(size_t(FCols)),
        FSymbolY(size_t(FRows)) {
    // Each data region is framed by one row or column of finder pattern on every side.
    const int blockW = size.DataCols + 2, blockH = size.DataRows + 2;
    for (int c = 0; c < FCols; ++c) FSymbolX[size_t(c)] = c / size.DataCols * blockW + 1 + c % size.DataCols;
    for (int r = 0; r < FRows; ++r) FSymbolY[size_t(r)] = r / size.DataRows * blockH + 1 + r % size.DataRows;
  }

  void Place() {
    int chr = 1, row = 4, col = 0;
    const int nrow = FRows, ncol = FCols;
    do {
      if (row == nrow && col == 0) Corner1(chr++);
      if (row == nrow - 2 && col == 0 && ncol % 4) Corner2(chr++);
      if (row == nrow - 2 && col == 0 && ncol % 8 == 4) Corner3(chr++);
      if (row == nrow + 4 && col == 2 && !(ncol % 8)) Corner4(chr++);
      do {
        if (row < nrow && col >= 0 && !Taken(row, col)) Utah(row, col, chr++);
        row -= 2;
        col += 2;
      } while (row >= 0 && col < ncol);
      row += 1;
      col += 3;
      do {
        if (row >= 0 && col < ncol && !Taken(row, col)) Utah(row, col, chr++);
        row += 2;
        col -= 2;
      } while (row < nrow && col >= 0);
      row += 3;
      col += 1;
    } while (row < nrow || col < ncol);
    // The fixed pattern of the bottom right corner, dark where no codeword reached it.
    if (!Taken(nrow - 1, ncol - 1)) {
      Put(nrow - 1, ncol - 1, true);
      Put(nrow - 2, ncol - 2, true);
    }
  }

 private:
  bool Taken(int row, int col) const { return FTaken[size_t(row * FCols + col)] != 0; }

  void Put(int row, int col, bool dark) {
    FTaken[size_t(row * FCols + col)] = 1;
    FSymbol.Set(FSymbolX[size_t(col)], FSymbolY[size_t(row)], dark);
  }

  // Bit `bit` (1 = most significant) of codeword `chr` (from 1); codewords past the end are light.
  void Module(int row, int col, int chr, int bit) {
    if (row < 0) {
      row += FRows;
      col += 4 - ((FRows + 4) % 8);
    }
    if (col < 0) {
      col += FCols;
      row += 4 - ((FCols + 4) % 8);
    }
    const bool dark = size_t(chr - 1) < FCodewords.size() && ((FCodewords[size_t(chr - 1)] >> (8 - bit)) & 1);
    Put(row, col, dark);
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
    const int r = FRows, c = FCols;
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
    const int r = FRows, c = FCols;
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
    const int r = FRows, c = FCols;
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
    const int r = FRows, c = FCols;
    Module(r - 1, 0, chr, 1);
    Module(r - 1, c - 1, chr, 2);
    Module(0, c - 3, chr, 3);
    Module(0, c - 2, chr, 4);
    Module(0, c - 1, chr, 5);
    Module(1, c - 3, chr, 6);
    Module(1, c - 2, chr, 7);
    Module(1, c - 1, chr, 8);
  }

  int FRows, FCols;
  const std::vector<uint8_t>& FCodewords;
  TBitMatrix& FSymbol;
  std::vector<uint8_t> FTaken;
  std::vector<int> FSymbolX, FSymbolY;  // symbol column and row of each mapping column and row
};

}  // namespace

TBitMatrix DmPlaceSymbol(const TDmSymbolSize& size, const std::vector<uint8_t>& codewords) {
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
  TModulePlacer(size, codewords, m).Place();
  return m;
}
