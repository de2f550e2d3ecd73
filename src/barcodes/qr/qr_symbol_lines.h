#pragma once
// The module matrix of one QR Code symbol as the encoder builds it: rows (and, for the mask
// choice, columns) of bits, so that placement, scoring and masking work a word at a time. A
// print run encodes a symbol for every label; TQRBitMap holds the same matrix module by module
// with each module's role, for those who need to know what a module is.

#include <array>
#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <vector>

#include "barcodes/bit_matrix.h"
#include "barcodes/qr/qr_mask_penalty.h"

class TQRSymbolLines {
 public:
  // The function patterns of a version (1-40); the format and version areas are light but for
  // the dark module, as the mask choice scores them.
  explicit TQRSymbolLines(int version);

  int Side() const { return FSide; }

  // Places the final codeword sequence, most significant bit first, in the standard's zigzag;
  // the remainder bits past the last codeword stay light.
  void PlaceCodewords(const std::vector<uint8_t>& codewords);

  // Penalties of the eight masks applied to the placed data.
  std::array<int, 8> MaskPenalties() const;
  // The mask with the lowest penalty; on equal penalties the lower mask.
  int ChooseMask() const;

  // The finished symbol: the data under the mask (0-7), with the format information for the
  // level's two format bits (L 01, M 00, Q 11, H 10) and, from version 7, the version information.
  TBitMatrix Finish(int formatBits, int mask) const;

 private:
  int FVersion;
  int FSide;
  TQRLine FInside;  // the modules 0 to side - 1 of a line
  TQRLines FDark;   // function patterns and placed data, unmasked (placed into the columns, the rows read off them)
  TQRLines FData;   // where the data modules are
};
