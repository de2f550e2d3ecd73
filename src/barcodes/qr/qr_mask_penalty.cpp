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

// Scores the matrix whose row y is rowAt(y) and column x columnAt(x), each a TBits<W>.
template <bool Hardware, int W, typename RowAt, typename ColumnAt>
TQRPenalty Score(int side, const RowAt& rowAt, const ColumnAt& columnAt) {
  using TB = TBits<W>;
  const TB first = FirstBits<W>(1);
  const TB notFirst = FirstBits<W>(side) & ~first;
  const TB notLast = FirstBits<W>(side - 1);
  const TB withEdge = FirstBits<W>(side + 1);  // the line and the light edge after it

  int runs = 0, finders = 0;
  auto scoreLine = [&](const TB& m) {
    const TB same = ~(m ^ (m << 1)) & notFirst;  // module x has the colour of module x - 1
    // Module x is the 6th or later of its run; each run's last such module ends the run.
    const TB pairs = same & (same << 1);
    const TB sixth = pairs & (pairs << 2) & (same << 4);
    runs += Count<Hardware>(sixth) + 3 * Count<Hardware>(sixth & ~(sixth >> 1));
    // 1011101 starting at module x, with light (or the edge) at x - 1 and x + 7.
    const TB light = ~m & withEdge;
    const TB before = (light << 1) | first;
    const TB darkPairs = m & (m >> 1);  // modules x and x + 1 dark
    finders += Count<Hardware>(m & (light >> 1) & (darkPairs >> 2) & (darkPairs >> 3) & (light >> 5) & (m >> 6) &
                               (light >> 7) & before);
  };

  TQRPenalty p;
  int dark = 0, blocks = 0;
  TB row = rowAt(0);
  for (int y = 0; y < side; ++y) {
    scoreLine(row);
    dark += Count<Hardware>(row);
    if (y + 1 < side) {
      const TB below = rowAt(y + 1);
      const TB vertical = ~(row ^ below);  // module x has the colour below it
      blocks += Count<Hardware>(vertical & (vertical >> 1) & ~(row ^ (row >> 1)) & notLast);
      row = below;
    }
  }
  for (int x = 0; x < side; ++x) scoreLine(columnAt(x));

  p.Runs = runs;
  p.Blocks = 3 * blocks;
  p.FinderLike = 40 * finders;
  const int k = int(int64_t(dark) * 100 / (int64_t(side) * side));
  int balance = std::abs(k - 50);
  if (balance > 0 && balance % 5 == 0) --balance;
  p.Balance = 10 * (balance / 5);
  return p;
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
    penalties[size_t(mask)] =
        Score<Hardware, W>(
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
  if (side < 64) return ScoreLines<Hardware, 1>(matrix);
  if (side < 128) return ScoreLines<Hardware, 2>(matrix);
  return ScoreLines<Hardware, 3>(matrix);
}

template <bool Hardware>
std::array<int, 8> ScoreMasks(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks) {
  const int side = unmasked.Side();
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
