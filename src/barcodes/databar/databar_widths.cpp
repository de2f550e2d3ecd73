#include "barcodes/databar/databar_widths.h"

namespace {

constexpr int CombinsComputed(int n, int r) {
  int maxDenom, minDenom;
  if (n - r > r) {
    minDenom = r;
    maxDenom = n - r;
  } else {
    minDenom = n - r;
    maxDenom = r;
  }
  long long val = 1;
  int j = 1;
  for (int i = n; i > maxDenom; --i) {
    val *= i;
    if (j <= minDenom) {
      val /= j;
      ++j;
    }
  }
  for (; j <= minDenom; ++j) val /= j;
  return int(val);
}

// The width algorithm asks for binomial coefficients of small numbers many times per character.
constexpr int kTableN = 32;  // C(31, 15) still fits an int
constexpr auto kBinomials = [] {
  std::array<std::array<int, kTableN>, kTableN> t{};
  for (int n = 0; n < kTableN; ++n)
    for (int r = 0; r <= n; ++r) t[size_t(n)][size_t(r)] = CombinsComputed(n, r);
  return t;
}();

// Inlined into the width algorithm, which asks for one at every step.
inline int Binomial(int n, int r) {
  if (n >= 0 && n < kTableN && r >= 0 && r <= n) return kBinomials[size_t(n)][size_t(r)];
  return CombinsComputed(n, r);
}

}  // namespace

int combins(int n, int r) { return Binomial(n, r); }

TRSSWidths GetRSSWidths(int val, int n, int elements, int maxWidth, bool noNarrow) {
  TRSSWidths widths{};
  int narrowMask = 0;
  int bar = 0;
  for (; bar < elements - 1; ++bar) {
    int elmWidth = 1, subVal = 0;
    for (narrowMask |= (1 << bar);; ++elmWidth, narrowMask &= ~(1 << bar)) {
      subVal = Binomial(n - elmWidth - 1, elements - bar - 2);
      if (!noNarrow && !narrowMask && (n - elmWidth - (elements - bar - 1) >= elements - bar - 1))
        subVal -= Binomial(n - elmWidth - (elements - bar), elements - bar - 2);
      if (elements - bar - 1 > 1) {
        // The sets with an element wider than maxWidth: the sum over each too-wide width w of
        // C(n - elmWidth - w - 1, r), r = elements - bar - 3, runs over C(m, r) for m from r
        // to n - elmWidth - maxWidth - 2, which is C(n - elmWidth - maxWidth - 1, r + 1)
        // (the hockey-stick identity) in one step.
        const int r = elements - bar - 3, top = n - elmWidth - maxWidth - 2;
        const int lessVal = top >= r ? Binomial(top + 1, r + 1) : 0;
        subVal -= lessVal * (elements - 1 - bar);
      } else if (n - elmWidth > maxWidth) {
        --subVal;
      }
      val -= subVal;
      if (val < 0) break;
    }
    val += subVal;
    n -= elmWidth;
    widths[size_t(bar)] = elmWidth;
  }
  widths[size_t(bar)] = n;
  return widths;
}

namespace {
struct TWidthSets {
  int Elements, Widest;
  bool NoNarrow;
  const std::function<void(const TRSSWidths&)>& Visit;
  TRSSWidths Widths{};

  // Elements `at` onwards from `left` modules, smallest widths first.
  void From(int at, int left, bool narrow) {
    if (at == Elements - 1) {
      if (left < 1 || left > Widest || (!NoNarrow && !narrow && left != 1)) return;
      Widths[size_t(at)] = left;
      Visit(Widths);
      return;
    }
    const int room = left - (Elements - 1 - at);  // each later element takes at least one
    for (int w = 1; w <= Widest && w <= room; ++w) {
      Widths[size_t(at)] = w;
      From(at + 1, left - w, narrow || w == 1);
    }
  }
};
}  // namespace

void ForEachRSSWidths(int modules, int elements, int widest, bool noNarrow,
                      const std::function<void(const TRSSWidths&)>& visit) {
  if (elements < 1 || elements > int(TRSSWidths().size())) return;
  TWidthSets sets{elements, widest, noNarrow, visit};
  sets.From(0, modules, false);
}
