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

// The set bits of a word, counted in parallel within the word. The baseline x86-64 target has
// no popcnt instruction, so std::popcount there is a call into the compiler's library for
// every word (a sixth of a print run that encodes a QR Code for every label); this is a dozen
// instructions inline.
inline int BitsSet(uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555u;
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return int((x * 0x0101010101010101u) >> 56);
}

template <int W>
int Count(const TBits<W>& a) {
  int n = 0;
  for (int i = 0; i < W; ++i) n += BitsSet(a.w[i]);
  return n;
}

template <int W>
TQRPenalty Score(const TQRLines& matrix) {
  using TB = TBits<W>;
  const int side = matrix.Side();
  const TB first = FirstBits<W>(1);
  const TB notFirst = FirstBits<W>(side) & ~first;
  const TB notLast = FirstBits<W>(side - 1);
  const TB withEdge = FirstBits<W>(side + 1);  // the line and the light edge after it

  int runs = 0, finders = 0;
  auto scoreLine = [&](const TB& m) {
    const TB same = ~(m ^ (m << 1)) & notFirst;  // module x has the colour of module x - 1
    // Module x is the 6th or later of its run; each run's last such module ends the run.
    const TB sixth = same & (same << 1) & (same << 2) & (same << 3) & (same << 4);
    runs += Count(sixth) + 3 * Count(sixth & ~(sixth >> 1));
    // 1011101 starting at module x, with light (or the edge) at x - 1 and x + 7.
    const TB light = ~m & withEdge;
    const TB before = (light << 1) | first;
    finders +=
        Count(m & (light >> 1) & (m >> 2) & (m >> 3) & (m >> 4) & (light >> 5) & (m >> 6) & (light >> 7) & before);
  };

  TQRPenalty p;
  int dark = 0, blocks = 0;
  for (int y = 0; y < side; ++y) {
    const TB row = Load<W>(matrix.Rows[size_t(y)]);
    scoreLine(row);
    dark += Count(row);
    if (y + 1 < side) {
      const TB vertical = ~(row ^ Load<W>(matrix.Rows[size_t(y) + 1]));  // module x has the colour below it
      blocks += Count(vertical & (vertical >> 1) & ~(row ^ (row >> 1)) & notLast);
    }
  }
  for (int x = 0; x < side; ++x) scoreLine(Load<W>(matrix.Columns[size_t(x)]));

  p.Runs = runs;
  p.Blocks = 3 * blocks;
  p.FinderLike = 40 * finders;
  const int k = int(int64_t(dark) * 100 / (int64_t(side) * side));
  int balance = std::abs(k - 50);
  if (balance > 0 && balance % 5 == 0) --balance;
  p.Balance = 10 * (balance / 5);
  return p;
}

}  // namespace

TQRPenalty QRPenaltyOf(const TQRLines& matrix) {
  const int side = matrix.Side();
  if (side < 64) return Score<1>(matrix);
  if (side < 128) return Score<2>(matrix);
  return Score<3>(matrix);
}
