#pragma once
// Module placement of Data Matrix ECC 200: codewords into the mapping matrix, the mapping
// matrix spread over the data regions with their finder patterns.

#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <vector>

#include "barcodes/bit_matrix.h"
#include "barcodes/datamatrix/dm_symbol_sizes.h"

// The whole symbol (rows × cols, no quiet zone) for the final codeword sequence.
TBitMatrix DmPlaceSymbol(const TDmSymbolSize& size, const std::vector<uint8_t>& codewords);
