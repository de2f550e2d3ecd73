// The encoder's matrix of bit lines against the module-by-module matrix with roles: the same
// function patterns, placement, mask penalties and finished modules for every version, level
// and mask.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "barcodes/qr/qr_bit_map.h"
#include "barcodes/qr/qr_symbol_lines.h"
#include "barcodes/qr/qr_tables.h"

namespace {

TEST(QrSymbolLines, AgreeWithTheRoleMapForEveryVersionLevelAndMask) {
  std::mt19937 random(59);
  for (int version = QRTables::MinVersion; version <= QRTables::MaxVersion; ++version) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    std::vector<uint8_t> codewords(size_t(QRTables::TotalCodewords(version)));
    for (uint8_t& c : codewords) c = uint8_t(random());
    TQRSymbolLines lines(version);
    lines.PlaceCodewords(codewords);
    TQRBitMap reference(version);
    reference.placeCodewords(codewords);
    ASSERT_EQ(lines.Side(), reference.getMaxX());
    EXPECT_EQ(lines.MaskPenalties(), reference.MaskPenalties());
    for (int formatBits = 0; formatBits < 4; ++formatBits)
      for (int mask = 0; mask < 8; ++mask) {
        TQRBitMap masked = reference;
        masked.applyMask(formatBits, mask);
        ASSERT_EQ(lines.Finish(formatBits, mask), masked.ToBitMatrix()) << "format " << formatBits << ", mask " << mask;
      }
  }
}

}  // namespace
