#pragma once
// The module matrix of one QR Code symbol: function patterns, codeword placement, mask choice,
// format and version information. Values tell each module's role and colour (see kDark). The
// encoder builds the same symbol on bit lines (TQRSymbolLines); this matrix, module by module,
// is the tests' reference for what each module is.

#include <array>
#include <cstddef>  // before bit_matrix.h, which uses size_t
#include <cstdint>
#include <vector>

#include "barcodes/bit_matrix.h"
#include "barcodes/qr/qr_mask_penalty.h"

class TQRBitMap {
 public:
  // Module values. A value is dark when it has any of the bits 16, 32, 64 or 128.
  static constexpr int8_t kEmpty = -1;
  static constexpr int8_t kDataLight = 0, kDataDark = 16;
  static constexpr int8_t kTimingLight = 1, kTimingDark = 32;
  static constexpr int8_t kAlignLight = 3, kAlignDark = 48;  // also the finder separators
  static constexpr int8_t kFinderLight = 4, kFinderDark = 64;
  static constexpr int8_t kFormatLight = 5, kFormatDark = 80;  // also the dark module
  static constexpr int8_t kVersionLight = 6, kVersionDark = 96;

  // Builds the function patterns of a version (1-40).
  explicit TQRBitMap(int version);

  int getMaxX() const { return FSide; }
  int getMaxY() const { return FSide; }
  int Version() const { return FcodeVersion; }
  int getBit(int x, int y) const { return Fbitmap[Index(x, y)]; }
  bool isBlack(int x, int y) const { return isBlackValue(getBit(x, y)); }
  static bool isBlackValue(int value) { return value != kEmpty && (value & (16 | 32 | 64 | 128)) != 0; }
  static bool isDataBlack(int value) { return value == kDataDark; }

  // Places the final codeword sequence, most significant bit first, in the standard's zigzag.
  void placeCodewords(const std::vector<uint8_t>& codewords);

  // Chooses the mask with the lowest penalty, writes the format and version information for
  // the level's two format bits (L 01, M 00, Q 11, H 10) and applies the mask.
  // Returns the mask chosen.
  int placeMask(int formatBits);
  // The same with a given mask (0-7).
  void applyMask(int formatBits, int mask);

  // Penalty of the current matrix as the mask choice scores it.
  int Penalty() const;
  // Penalties of the eight masks applied to the current matrix, the format and version areas
  // as they stand (placeMask scores them with light placeholders).
  std::array<int, 8> MaskPenalties() const;
  // The same for a matrix of dark (1) and light (0) modules, side × side, row-major.
  static int PenaltyOf(const std::vector<uint8_t>& dark, int side);

  TBitMatrix ToBitMatrix() const;

  // Whether a mask (0-7) inverts the data module in row i, column j.
  static constexpr bool MaskHolds(int mask, int i, int j) { return QRMaskHolds(mask, i, j); }

 private:
  size_t Index(int x, int y) const { return size_t(y) * size_t(FSide) + size_t(x); }
  void Put(int x, int y, int8_t value) { Fbitmap[Index(x, y)] = value; }
  void PlaceFinder(int left, int top);
  void PlaceAlignment(int cx, int cy);
  void WriteFormat(int formatBits, int mask);
  void WriteVersion();
  // Inverts the data modules under a mask.
  void MaskData(int mask);

  int FcodeVersion;
  int FSide;
  std::vector<int8_t> Fbitmap;  // row-major, side × side
};
