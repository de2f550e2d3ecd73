/*
 * Holds the fixed table of symbol sizes and finds a row by its format.
 */
#include "barcodes/datamatrix/dm_symbol_sizes.h"

#include <cstddef>

namespace {

// Row order must follow the values of TFormat, since DmSymbolSize uses them as an index. Each row
// keeps Rows = RegionsV * (DataRows + 2), likewise for columns, and its codewords fill the mapping
// matrix: 10 x 10 has 8 * 8 / 8 = 8 = 3 + 5. In the 144 x 144 row the 1558 data codewords do not
// divide evenly by 10 blocks, so block lengths there cannot all be equal.
constexpr TDmSymbolSize kDmSymbolSizes[DmSymbolSizeCount] = {
    {TFormat::C10X10, 10, 10, 8, 8, 1, 1, 3, 5, 1},
    {TFormat::C12X12, 12, 12, 10, 10, 1, 1, 5, 7, 1},
    {TFormat::C14X14, 14, 14, 12, 12, 1, 1, 8, 10, 1},
    {TFormat::C16X16, 16, 16, 14, 14, 1, 1, 12, 12, 1},
    {TFormat::C18X18, 18, 18, 16, 16, 1, 1, 18, 14, 1},
    {TFormat::C20X20, 20, 20, 18, 18, 1, 1, 22, 18, 1},
    {TFormat::C22X22, 22, 22, 20, 20, 1, 1, 30, 20, 1},
    {TFormat::C24X24, 24, 24, 22, 22, 1, 1, 36, 24, 1},
    {TFormat::C26X26, 26, 26, 24, 24, 1, 1, 44, 28, 1},
    {TFormat::C32X32, 32, 32, 14, 14, 2, 2, 62, 36, 1},
    {TFormat::C36X36, 36, 36, 16, 16, 2, 2, 86, 42, 1},
    {TFormat::C40X40, 40, 40, 18, 18, 2, 2, 114, 48, 1},
    {TFormat::C44X44, 44, 44, 20, 20, 2, 2, 144, 56, 1},
    {TFormat::C48X48, 48, 48, 22, 22, 2, 2, 174, 68, 1},
    {TFormat::C52X52, 52, 52, 24, 24, 2, 2, 204, 84, 2},
    {TFormat::C64X64, 64, 64, 14, 14, 4, 4, 280, 112, 2},
    {TFormat::C72X72, 72, 72, 16, 16, 4, 4, 368, 144, 4},
    {TFormat::C80X80, 80, 80, 18, 18, 4, 4, 456, 192, 4},
    {TFormat::C88X88, 88, 88, 20, 20, 4, 4, 576, 224, 4},
    {TFormat::C96X96, 96, 96, 22, 22, 4, 4, 696, 272, 4},
    {TFormat::C104X104, 104, 104, 24, 24, 4, 4, 816, 336, 6},
    {TFormat::C120X120, 120, 120, 18, 18, 6, 6, 1050, 408, 6},
    {TFormat::C132X132, 132, 132, 20, 20, 6, 6, 1304, 496, 8},
    {TFormat::C144X144, 144, 144, 22, 22, 6, 6, 1558, 620, 10},
    {TFormat::C8X18, 8, 18, 6, 16, 1, 1, 5, 7, 1},
    {TFormat::C8X32, 8, 32, 6, 14, 1, 2, 10, 11, 1},
    {TFormat::C12X26, 12, 26, 10, 24, 1, 1, 16, 14, 1},
    {TFormat::C12X36, 12, 36, 10, 16, 1, 2, 22, 18, 1},
    {TFormat::C16X36, 16, 36, 14, 16, 1, 2, 32, 24, 1},
    {TFormat::C16X48, 16, 48, 14, 22, 1, 2, 49, 28, 1},
};

}  // namespace

const TDmSymbolSize* DmSymbolSizes() { return kDmSymbolSizes; }

// Format values count from 1, so value 1 finds the first row; values outside 1 to 30 give nullptr.
const TDmSymbolSize* DmSymbolSize(TFormat format) {
  const int i = int(format) - 1;
  return i >= 0 && i < DmSymbolSizeCount ? &kDmSymbolSizes[i] : nullptr;
}
