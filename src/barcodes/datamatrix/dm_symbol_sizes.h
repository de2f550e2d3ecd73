#pragma once
// The 30 Data Matrix ECC 200 symbol sizes and their attributes.

#include "barcodes/datamatrix/datamatrix_types.h"
#include <cstddef>

struct TDmSymbolSize {
  TFormat Format;
  int Rows, Cols;           // whole symbol, finder patterns included
  int DataRows, DataCols;   // one data region
  int RegionsV, RegionsH;   // regions down and across
  int TotalData, TotalErr;  // data and error correction codewords
  int Blocks;               // interleaved Reed-Solomon blocks
  int MapRows() const { return DataRows * RegionsV; }
  int MapCols() const { return DataCols * RegionsH; }
};

// The size of a format (AUTO has none: nullptr).
const TDmSymbolSize* DmSymbolSize(TFormat format);
// All 30 in the order of TFormat.
const TDmSymbolSize* DmSymbolSizes();
constexpr int DmSymbolSizeCount = 30;
