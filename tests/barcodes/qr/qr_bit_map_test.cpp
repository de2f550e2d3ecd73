// QR Code symbol matrix: function patterns, placement and the mask penalty rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "barcodes/qr/qr_bit_map.h"
#include "barcodes/qr/qr_tables.h"

namespace {

// A checkerboard has no runs, blocks or finder-like patterns and is half dark: penalty 0.
// Turning isolated dark modules light (at least 4 apart) changes only the balance.
struct TBoard {
  int Side;
  std::vector<uint8_t> Dark;
  explicit TBoard(int side) : Side(side), Dark(size_t(side * side)) {
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) Dark[size_t(y * side + x)] = (x + y) % 2 == 0;
  }
  void Light(int x, int y) { Dark[size_t(y * Side + x)] = 0; }
  // Makes n modules light on two interleaved grids of step 4 (all dark on the checkerboard).
  void LightenIsolated(int n) {
    for (int k = 0; k < n; ++k) {
      const int cell = k % 25, offset = k < 25 ? 0 : 2;
      Light(offset + cell % 5 * 4, offset + cell / 5 * 4);
    }
  }
  int Penalty() const { return TQRBitMap::PenaltyOf(Dark, Side); }
};

TEST(QrBitMap, PenaltyRules) {
  EXPECT_EQ(TBoard(20).Penalty(), 0);

  struct {
    int Lightened;
    int Penalty;
  } balance[] = {{20, 0}, {24, 10}, {40, 10}};  // 45 %, 44 %, 40 % dark of 400 modules
  for (const auto& b : balance) {
    TBoard board(20);
    board.LightenIsolated(b.Lightened);
    EXPECT_EQ(board.Penalty(), b.Penalty) << b.Lightened;
  }

  TBoard five(20);  // row 1: columns 2 to 6 light, a run of exactly 5
  five.Light(3, 1);
  five.Light(5, 1);
  EXPECT_EQ(five.Penalty(), 0);

  TBoard six(20);  // row 0: columns 0 to 5 light, a run of 6 at the edge
  six.Light(0, 0);
  six.Light(2, 0);
  six.Light(4, 0);
  EXPECT_EQ(six.Penalty(), 4);

  // All light, 10 × 10: 20 runs of 10 (8 each), 81 blocks (3 each), 0 % dark (90).
  EXPECT_EQ(TQRBitMap::PenaltyOf(std::vector<uint8_t>(100, 0), 10), 160 + 243 + 90);

  // 11 × 11, light but for dark modules in row 5. Worked by hand from the rules:
  // runs + blocks + finder-like + balance.
  auto row5 = [](std::initializer_list<int> darkColumns) {
    std::vector<uint8_t> m(121, 0);
    for (int x : darkColumns) m[size_t(5 * 11 + x)] = 1;
    return TQRBitMap::PenaltyOf(m, 11);
  };
  EXPECT_EQ(row5({2, 4, 5, 6, 8}), 144 + 252 + 40 + 90);    // 1011101 between light modules
  EXPECT_EQ(row5({0, 2, 3, 4, 6}), 144 + 258 + 40 + 90);    // the symbol edge counts as light
  EXPECT_EQ(row5({0, 2, 3, 4, 6, 7}), 135 + 252 + 0 + 90);  // dark right after it: no pattern
}

TEST(QrBitMap, Version40AlignmentPatterns) {
  const std::vector<int> centres = QRTables::AlignmentCentres(40);
  EXPECT_EQ(centres, (std::vector<int>{6, 30, 58, 86, 114, 142, 170}));
  TQRBitMap map(40);
  // Each pattern: dark centre, light ring, dark ring (on the timing lines the timing pattern
  // has the same colours).
  int patterns = 0;
  for (int cx : centres)
    for (int cy : centres) {
      if (map.getBit(cx, cy) == TQRBitMap::kFinderDark) continue;
      bool ok = true;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          ok = ok && map.isBlack(cx + dx, cy + dy) == (std::max(std::abs(dx), std::abs(dy)) != 1);
      patterns += ok;
    }
  EXPECT_EQ(patterns, 49 - 3);
  EXPECT_EQ(map.getBit(6, 6), TQRBitMap::kFinderDark);
  EXPECT_EQ(map.getBit(8, map.getMaxY() - 8), TQRBitMap::kFormatDark);  // the dark module
}

TEST(QrBitMap, RemainderBitsAreLightData) {
  // Version 2 holds 44 codewords and 7 remainder bits.
  TQRBitMap map(2);
  map.placeCodewords(std::vector<uint8_t>(size_t(QRTables::TotalCodewords(2)), 0xFF));
  int dark = 0, light = 0, empty = 0;
  for (int y = 0; y < map.getMaxY(); ++y)
    for (int x = 0; x < map.getMaxX(); ++x) {
      const int v = map.getBit(x, y);
      dark += v == TQRBitMap::kDataDark;
      light += v == TQRBitMap::kDataLight;
      empty += v == TQRBitMap::kEmpty;
    }
  EXPECT_EQ(dark, 44 * 8);
  EXPECT_EQ(light, 7);
  EXPECT_EQ(empty, 0);
}

}  // namespace
