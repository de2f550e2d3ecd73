// The word-parallel mask penalty against a plain module-by-module scoring of the same rules.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <vector>

#include "barcodes/qr/qr_bit_map.h"
#include "barcodes/qr/qr_mask_penalty.h"
#include "barcodes/qr/qr_tables.h"

namespace {

struct TMatrix {
  int Side;
  std::vector<uint8_t> Dark;  // row-major
  explicit TMatrix(int side) : Side(side), Dark(size_t(side) * size_t(side)) {}
  uint8_t& At(int x, int y) { return Dark[size_t(y) * size_t(Side) + size_t(x)]; }
  // Module k of row (or column) `line`.
  int Module(bool column, int line, int k) const {
    return Dark[column ? size_t(k) * size_t(Side) + size_t(line) : size_t(line) * size_t(Side) + size_t(k)];
  }
  TQRLines Lines() const {
    TQRLines lines(Side);
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x)
        if (Module(false, y, x)) lines.Set(x, y);
    return lines;
  }
};

TQRPenalty ReferencePenalty(const TMatrix& m) {
  const int n = m.Side;
  TQRPenalty p;
  for (bool column : {false, true})
    for (int line = 0; line < n; ++line) {
      for (int start = 0; start < n;) {
        int end = start;
        while (end < n && m.Module(column, line, end) == m.Module(column, line, start)) ++end;
        if (end - start >= 6) p.Runs += 3 + (end - start - 5);
        start = end;
      }
      for (int start = 0; start + 7 <= n; ++start) {
        static const int kCore[7] = {1, 0, 1, 1, 1, 0, 1};
        bool found = (start == 0 || !m.Module(column, line, start - 1)) &&
                     (start + 7 == n || !m.Module(column, line, start + 7));
        for (int k = 0; k < 7; ++k) found = found && m.Module(column, line, start + k) == kCore[k];
        if (found) p.FinderLike += 40;
      }
    }
  int dark = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      dark += m.Module(false, y, x);
      if (x + 1 < n && y + 1 < n) {
        const int sum = m.Module(false, y, x) + m.Module(false, y, x + 1) + m.Module(false, y + 1, x) +
                        m.Module(false, y + 1, x + 1);
        if (sum == 0 || sum == 4) p.Blocks += 3;
      }
    }
  const int percent = dark * 100 / (n * n);
  const int off = std::abs(percent - 50);  // 45 to 55 % costs nothing, then 10 per 5 % step
  p.Balance = off == 0 ? 0 : 10 * ((off - 1) / 5);
  return p;
}

// Random matrices with long runs, blocks and finder-like patterns in both directions, some of
// them at the edges, not only the noise of independent modules.
TMatrix RandomMatrix(int side, std::mt19937& random) {
  TMatrix m(side);
  std::uniform_real_distribution<double> unit(0, 1);
  const int kind = int(random() % 3);
  const double density = kind == 0 ? 0.5 : kind == 1 ? 0.15 + 0.7 * unit(random) : 0.5;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double u = unit(random);
      if (kind == 2 && x > 0 && u < 0.45)
        m.At(x, y) = m.At(x - 1, y);
      else if (kind == 2 && y > 0 && u < 0.8)
        m.At(x, y) = m.At(x, y - 1);
      else
        m.At(x, y) = unit(random) < density;
    }
  static const int kFinder[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  for (int planted = int(random() % 6); planted > 0 && side >= 9; --planted) {
    const bool column = random() % 2;
    const int line = int(random() % unsigned(side));
    const int start = int(random() % unsigned(side - 6)) - 1;  // -1: against the first edge
    for (int k = 0; k < 9; ++k) {
      const int at = start + k;
      if (at < 0 || at >= side) continue;
      (column ? m.At(line, at) : m.At(at, line)) = uint8_t(kFinder[k]);
    }
  }
  return m;
}

TEST(QrMaskPenalty, MatchesModuleByModuleScoring) {
  std::mt19937 random(20240611);
  // Word boundaries (63/64/65, 127/128/129) and symbol sides; the tiny ones have no room for
  // a pattern at all.
  const int sides[] = {1, 2, 7, 8, 21, 25, 29, 45, 61, 63, 64, 65, 101, 125, 127, 128, 129, 177};
  for (int side : sides)
    for (int round = 0; round < 25; ++round) {
      const TMatrix m = RandomMatrix(side, random);
      const TQRPenalty expected = ReferencePenalty(m);
      const TQRPenalty actual = QRPenaltyOf(m.Lines());
      SCOPED_TRACE(testing::Message() << "side " << side << ", round " << round);
      EXPECT_EQ(actual.Runs, expected.Runs);
      EXPECT_EQ(actual.Blocks, expected.Blocks);
      EXPECT_EQ(actual.FinderLike, expected.FinderLike);
      EXPECT_EQ(actual.Balance, expected.Balance);
      EXPECT_EQ(TQRBitMap::PenaltyOf(m.Dark, side), expected.Total());
    }
}

// The eight masks of real symbols: function patterns, placeholders of the format and version
// information, data masked by the mask conditions as they are written out at the end.
TEST(QrMaskPenalty, MaskPenaltiesOfSymbols) {
  std::mt19937 random(7);
  for (int version : {1, 2, 3, 6, 7, 11, 14, 27, 28, 40}) {
    TQRBitMap map(version);
    std::vector<uint8_t> codewords(size_t(QRTables::TotalCodewords(version)));
    for (uint8_t& c : codewords) c = uint8_t(random());
    map.placeCodewords(codewords);
    const std::array<int, 8> penalties = map.MaskPenalties();
    const int side = map.getMaxX();
    for (int mask = 0; mask < 8; ++mask) {
      TMatrix m(side);
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const int v = map.getBit(x, y);
          const bool data = v == TQRBitMap::kDataLight || v == TQRBitMap::kDataDark;
          const bool dark = v == TQRBitMap::kDataDark;
          m.At(x, y) = data ? dark != TQRBitMap::MaskHolds(mask, y, x) : map.isBlack(x, y);
        }
      EXPECT_EQ(penalties[size_t(mask)], ReferencePenalty(m).Total()) << "version " << version << ", mask " << mask;
    }
  }
}

}  // namespace
