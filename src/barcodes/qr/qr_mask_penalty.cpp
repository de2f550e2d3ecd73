#include "barcodes/qr/qr_mask_penalty.h"

#include <cstdlib>

namespace {

// The first W words of a line, W as few as the side and one light module past it need, so a
// small symbol's lines are single registers.
template <int W>
struct TBits {
  uint64_t w[W];
};

template <int W>
TBits<W> Load(const TQRLine& line) {
  TBits<W> b;
  for (int i = 0; i < W; ++i) b.w[i] = line[size_t(i)];
  return b;
}

// Bits 0 to n - 1.
template <int W>
TBits<W> FirstBits(int n) {
  TBits<W> b;
  for (int i = 0; i < W; ++i) {
    const int left = n - 64 * i;
    b.w[i] = left >= 64 ? ~uint64_t(0) : left <= 0 ? 0 : (uint64_t(1) << left) - 1;
  }
  return b;
}

template <int W>
TBits<W> operator&(TBits<W> a, const TBits<W>& b) {
  for (int i = 0; i < W; ++i) a.w[i] &= b.w[i];
  return a;
}
template <int W>
TBits<W> operator|(TBits<W> a, const TBits<W>& b) {
  for (int i = 0; i < W; ++i) a.w[i] |= b.w[i];
  return a;
}
template <int W>
TBits<W> operator^(TBits<W> a, const TBits<W>& b) {
  for (int i = 0; i < W; ++i) a.w[i] ^= b.w[i];
  return a;
}
template <int W>
TBits<W> operator~(TBits<W> a) {
  for (int i = 0; i < W; ++i) a.w[i] = ~a.w[i];
  return a;
}
// Shifts along the line by 1 to 63 modules: after a << k bit x holds module x - k, after
// a >> k module x + k.
template <int W>
TBits<W> operator<<(const TBits<W>& a, int k) {
  TBits<W> r;
  for (int i = W - 1; i > 0; --i) r.w[i] = a.w[i] << k | a.w[i - 1] >> (64 - k);
  r.w[0] = a.w[0] << k;
  return r;
}
template <int W>
TBits<W> operator>>(const TBits<W>& a, int k) {
  TBits<W> r;
  for (int i = 0; i + 1 < W; ++i) r.w[i] = a.w[i] >> k | a.w[i + 1] << (64 - k);
  r.w[W - 1] = a.w[W - 1] >> k;
  return r;
}

// The set bits of a word. The baseline x86-64 target has no popcnt instruction, so
// std::popcount there is a call into the compiler's library for every word (a sixth of a print
// run that encodes a QR Code for every label). Without the instruction the bits are counted in
// parallel within the word, a dozen instructions inline; on a processor that has it, the
// scorer is compiled a second time to use it (see ScoreMasks below).
template <bool Hardware>
inline int BitsSet(uint64_t x) {
  if constexpr (Hardware) {
    return __builtin_popcountll(x);
  } else {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((x * 0x0101010101010101u) >> 56);
  }
}

template <bool Hardware, int W>
int Count(const TBits<W>& a) {
  int n = 0;
  for (int i = 0; i < W; ++i) n += BitsSet<Hardware>(a.w[i]);
  return n;
}

// What the scoring of a line needs besides its modules: the first module of the line, every
// module but the first, every module but the last, and the line with the light edge after it.
template <typename TB>
struct TLineBounds {
  TB First, NotFirst, NotLast, WithEdge;
};

template <int W>
TLineBounds<TBits<W>> BoundsOfSide(int side) {
  const TBits<W> first = FirstBits<W>(1);
  return {first, FirstBits<W>(side) & ~first, FirstBits<W>(side - 1), FirstBits<W>(side + 1)};
}

// Two words side by side, each shifted within itself: a pair of rows and a pair of columns
// scored by the same operations (SSE2 on x86-64, part of the baseline target).
typedef uint64_t TQRLanes __attribute__((vector_size(16)));

template <bool Hardware>
int Count(const TQRLanes& a) {
  return BitsSet<Hardware>(a[0]) + BitsSet<Hardware>(a[1]);
}

// Adds a line's runs penalty and its finder-like patterns; TB is TBits<W> or TQRLanes.
template <bool Hardware, typename TB>
void ScoreLine(const TB& m, const TLineBounds<TB>& bounds, int& runs, int& finders) {
  const TB same = ~(m ^ (m << 1)) & bounds.NotFirst;  // module x has the colour of module x - 1
  // Module x is the 6th or later of its run; each run's last such module ends the run.
  const TB pairs = same & (same << 1);
  const TB sixth = pairs & (pairs << 2) & (same << 4);
  runs += Count<Hardware>(sixth) + 3 * Count<Hardware>(sixth & ~(sixth >> 1));
  // 1011101 starting at module x, with light (or the edge) at x - 1 and x + 7.
  const TB light = ~m & bounds.WithEdge;
  const TB before = (light << 1) | bounds.First;
  const TB darkPairs = m & (m >> 1);  // modules x and x + 1 dark
  finders += Count<Hardware>(m & (light >> 1) & (darkPairs >> 2) & (darkPairs >> 3) & (light >> 5) & (m >> 6) &
                             (light >> 7) & before);
}

// 2 × 2 blocks of one colour with their upper left module in `upper`, `lower` the line below.
template <bool Hardware, int W>
int CountBlocks(const TBits<W>& upper, const TBits<W>& lower, const TBits<W>& notLast) {
  const TBits<W> vertical = ~(upper ^ lower);  // module x has the colour below it
  return Count<Hardware>(vertical & (vertical >> 1) & ~(upper ^ (upper >> 1)) & notLast);
}

TQRPenalty PenaltyOfCounts(int side, int runs, int blocks, int finders, int dark) {
  TQRPenalty p;
  p.Runs = runs;
  p.Blocks = 3 * blocks;
  p.FinderLike = 40 * finders;
  const int k = int(int64_t(dark) * 100 / (int64_t(side) * side));
  int balance = std::abs(k - 50);
  if (balance > 0 && balance % 5 == 0) --balance;
  p.Balance = 10 * (balance / 5);
  return p;
}

// Scores the matrix whose row y is rowAt(y) and column x columnAt(x), each a TBits<W>.
template <bool Hardware, int W, typename RowAt, typename ColumnAt>
TQRPenalty Score(int side, const RowAt& rowAt, const ColumnAt& columnAt) {
  using TB = TBits<W>;
  const TLineBounds<TB> bounds = BoundsOfSide<W>(side);
  int runs = 0, finders = 0, dark = 0, blocks = 0;
  // One word a line: row y and column y go side by side in the two lanes.
  TLineBounds<TQRLanes> lanes{};
  if constexpr (W == 1) {
    auto both = [](const TB& b) { return TQRLanes{b.w[0], b.w[0]}; };
    lanes = {both(bounds.First), both(bounds.NotFirst), both(bounds.NotLast), both(bounds.WithEdge)};
  }
  TB row = rowAt(0);
  for (int y = 0; y < side; ++y) {
    if constexpr (W == 1) {
      ScoreLine<Hardware>(TQRLanes{row.w[0], columnAt(y).w[0]}, lanes, runs, finders);
    } else {
      ScoreLine<Hardware>(row, bounds, runs, finders);
      ScoreLine<Hardware>(columnAt(y), bounds, runs, finders);
    }
    dark += Count<Hardware>(row);
    if (y + 1 < side) {
      const TB below = rowAt(y + 1);
      blocks += CountBlocks<Hardware>(row, below, bounds.NotLast);
      row = below;
    }
  }
  return PenaltyOfCounts(side, runs, blocks, finders, dark);
}

// A side of at most kPairedSide modules leaves room in a word for two lines, each followed by
// a light module: line 2p in bits 0-31 and line 2p + 1 in bits 32-63 of pair p. Every rule
// looks at most one module past a line's end, where it finds light, so one word operation
// scores both lines; small symbols, the common ones on labels, cost half as much.
constexpr int kPairedSide = 31;

uint64_t InBothHalves(uint64_t half) { return half | half << 32; }

// Scores a matrix of (side + 1) / 2 row pairs and as many column pairs; an odd side's last
// pair has its upper half clear.
template <bool Hardware>
TQRPenalty ScorePairs(int side, const uint64_t* rowPairs, const uint64_t* columnPairs) {
  using TB = TBits<1>;
  const TLineBounds<TB> one = BoundsOfSide<1>(side);
  auto lanes = [](uint64_t w) { return TQRLanes{w, w}; };
  const uint64_t notLastBoth = InBothHalves(one.NotLast.w[0]);
  // The bounds of a pair of lines, and of a lone last line.
  const TLineBounds<TQRLanes> both{lanes(InBothHalves(one.First.w[0])), lanes(InBothHalves(one.NotFirst.w[0])),
                                   lanes(notLastBoth), lanes(InBothHalves(one.WithEdge.w[0]))};
  const TLineBounds<TQRLanes> lone{lanes(one.First.w[0]), lanes(one.NotFirst.w[0]), lanes(one.NotLast.w[0]),
                                   lanes(one.WithEdge.w[0])};
  const int pairs = (side + 1) / 2;
  int runs = 0, finders = 0, dark = 0, blocks = 0;
  for (int p = 0; p < pairs; ++p) {
    // An odd side's last pair holds one line: its empty upper half is no light line.
    ScoreLine<Hardware>(TQRLanes{rowPairs[p], columnPairs[p]}, 2 * p + 1 < side ? both : lone, runs, finders);
    const TB rows{{rowPairs[p]}};
    dark += Count<Hardware>(rows);
    // Blocks on rows 2p and 2p + 1, and on rows 2p + 1 and 2p + 2, where those rows exist.
    const TB below{{rowPairs[p] >> 32 | (p + 1 < pairs ? rowPairs[p + 1] << 32 : 0)}};
    const uint64_t pairsBelow = 2 * p + 2 < side ? notLastBoth : 2 * p + 1 < side ? one.NotLast.w[0] : 0;
    blocks += CountBlocks<Hardware>(rows, below, TB{{pairsBelow}});
  }
  return PenaltyOfCounts(side, runs, blocks, finders, dark);
}

// Lines 2p and 2p + 1 of a matrix's lines in one word.
void PairLines(const std::vector<TQRLine>& lines, uint64_t* pairs) {
  const size_t count = lines.size();
  for (size_t y = 0; y < count; y += 2) pairs[y / 2] = lines[y][0] | (y + 1 < count ? lines[y + 1][0] << 32 : 0);
}

template <bool Hardware>
TQRPenalty ScorePairedLines(const TQRLines& matrix) {
  uint64_t rows[16], columns[16];
  PairLines(matrix.Rows, rows);
  PairLines(matrix.Columns, columns);
  return ScorePairs<Hardware>(matrix.Side(), rows, columns);
}

// The eight masks of a small symbol: the lines are paired once and masked a pair at a time
// (rows 2p and 2p + 1 take the mask's lines 2p and 2p + 1 modulo 12).
template <bool Hardware>
std::array<int, 8> ScorePairedMasks(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  const int side = unmasked.Side(), pairs = (side + 1) / 2;
  uint64_t rows[16], columns[16], dataRows[16], dataColumns[16];
  PairLines(unmasked.Rows, rows);
  PairLines(unmasked.Columns, columns);
  PairLines(data.Rows, dataRows);
  PairLines(data.Columns, dataColumns);
  std::array<int, 8> penalties{};
  for (int mask = 0; mask < 8; ++mask) {
    uint64_t maskRows[6], maskColumns[6];
    for (int i = 0; i < 6; ++i) {
      maskRows[i] = (masks.Row[mask][2 * i][0] & 0xFFFFFFFFu) | masks.Row[mask][2 * i + 1][0] << 32;
      maskColumns[i] = (masks.Column[mask][2 * i][0] & 0xFFFFFFFFu) | masks.Column[mask][2 * i + 1][0] << 32;
    }
    uint64_t maskedRows[16], maskedColumns[16];
    for (int p = 0, i = 0; p < pairs; ++p, i = i == 5 ? 0 : i + 1) {
      maskedRows[p] = rows[p] ^ (dataRows[p] & maskRows[i]);
      maskedColumns[p] = columns[p] ^ (dataColumns[p] & maskColumns[i]);
    }
    penalties[size_t(mask)] = ScorePairs<Hardware>(side, maskedRows, maskedColumns).Total();
  }
  return penalties;
}

template <bool Hardware, int W>
TQRPenalty ScoreLines(const TQRLines& matrix) {
  return Score<Hardware, W>(
      matrix.Side(), [&](int y) { return Load<W>(matrix.Rows[size_t(y)]); },
      [&](int x) { return Load<W>(matrix.Columns[size_t(x)]); });
}

// Each masked line is made as it is scored: the unmasked line with its data modules under the
// mask's line inverted.
template <bool Hardware, int W>
std::array<int, 8> ScoreMasksOf(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  std::array<int, 8> penalties{};
  for (int mask = 0; mask < 8; ++mask) {
    const TQRLine* maskRows = masks.Row[mask];
    const TQRLine* maskColumns = masks.Column[mask];
    penalties[size_t(mask)] = Score<Hardware, W>(
                                  unmasked.Side(),
                                  [&](int y) {
                                    return Load<W>(unmasked.Rows[size_t(y)]) ^
                                           (Load<W>(data.Rows[size_t(y)]) & Load<W>(maskRows[size_t(y % 12)]));
                                  },
                                  [&](int x) {
                                    return Load<W>(unmasked.Columns[size_t(x)]) ^
                                           (Load<W>(data.Columns[size_t(x)]) & Load<W>(maskColumns[size_t(x % 12)]));
                                  })
                                  .Total();
  }
  return penalties;
}

template <bool Hardware>
TQRPenalty ScoreAnySide(const TQRLines& matrix) {
  const int side = matrix.Side();
  if (side <= kPairedSide) return ScorePairedLines<Hardware>(matrix);
  if (side < 64) return ScoreLines<Hardware, 1>(matrix);
  if (side < 128) return ScoreLines<Hardware, 2>(matrix);
  return ScoreLines<Hardware, 3>(matrix);
}

template <bool Hardware>
std::array<int, 8> ScoreMasks(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  const int side = unmasked.Side();
  if (side <= kPairedSide) return ScorePairedMasks<Hardware>(unmasked, data, masks);
  if (side < 64) return ScoreMasksOf<Hardware, 1>(unmasked, data, masks);
  if (side < 128) return ScoreMasksOf<Hardware, 2>(unmasked, data, masks);
  return ScoreMasksOf<Hardware, 3>(unmasked, data, masks);
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same scorers built for the popcnt instruction: flatten inlines every call they make, so
// all of their code is compiled for it. Taken only when the running processor has it.
__attribute__((target("popcnt"), flatten)) TQRPenalty ScoreAnySideWithPopcnt(const TQRLines& matrix) {
  return ScoreAnySide<true>(matrix);
}
__attribute__((target("popcnt"), flatten)) std::array<int, 8> ScoreMasksWithPopcnt(const TQRLines& unmasked,
                                                                                   const TQRLines& data,
                                                                                   const TQRMaskLines& masks) {
  return ScoreMasks<true>(unmasked, data, masks);
}
bool HasPopcnt() { return __builtin_cpu_supports("popcnt"); }
#else
TQRPenalty ScoreAnySideWithPopcnt(const TQRLines& matrix) { return ScoreAnySide<false>(matrix); }
std::array<int, 8> ScoreMasksWithPopcnt(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  return ScoreMasks<false>(unmasked, data, masks);
}
bool HasPopcnt() { return false; }
#endif

constexpr TQRMaskLines MakeQRMaskLines() {
  TQRMaskLines t{};
  for (int mask = 0; mask < 8; ++mask)
    for (int r = 0; r < 12; ++r)
      for (int k = 0; k < 177; ++k) {
        const uint64_t bit = uint64_t(1) << (k % 64);
        if (QRMaskHolds(mask, r, k)) t.Row[mask][r][size_t(k / 64)] |= bit;
        if (QRMaskHolds(mask, k, r)) t.Column[mask][r][size_t(k / 64)] |= bit;
      }
  return t;
}

constexpr TQRMaskLines kQRMaskLines = MakeQRMaskLines();

}  // namespace

const TQRMaskLines& QRMaskLinesOfAll() { return kQRMaskLines; }

TQRPenalty QRPenaltyOf(const TQRLines& matrix) {
  return HasPopcnt() ? ScoreAnySideWithPopcnt(matrix) : ScoreAnySide<false>(matrix);
}

std::array<int, 8> QRMaskPenaltiesOf(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  return HasPopcnt() ? ScoreMasksWithPopcnt(unmasked, data, masks) : ScoreMasks<false>(unmasked, data, masks);
}
