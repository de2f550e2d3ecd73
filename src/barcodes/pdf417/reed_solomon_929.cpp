#include "barcodes/pdf417/reed_solomon_929.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {
constexpr int GF = 929;
constexpr int kMaxTabled = 512;  // PDF417's correction counts are 2, 4 ... 512

// The generators of k = 2, 4 ... 512 side by side: the one of k starts at k - 2. g(x) =
// (x - 3)(x - 9)...(x - 3^k), g[i] the coefficient of x^i, i < k (g[k] == 1). The generator of
// 2k is the one of k times k more roots, so one pass multiplies in the 512 roots and copies the
// polynomial out at each power of two: a quarter of the work of building each generator anew,
// which keeps the table within the constant-evaluation step limits of the compilers we build
// with (clang stops at 2^20 steps).
constexpr auto kTabled = [] {
  std::array<int, 2 * kMaxTabled - 2> all{};
  std::array<int, kMaxTabled + 1> g{};
  g[0] = 1;  // the polynomial 1; its degree grows by one per root
  int root = 1;
  for (int i = 1; i <= kMaxTabled; ++i) {
    root = root * 3 % GF;
    // Multiply by (x - root): from the top down, so each coefficient is read before it changes.
    int* c = g.data();
    for (int j = i; j >= 1; --j) c[j] = (c[j - 1] + GF - c[j] * root % GF) % GF;
    c[0] = (GF - c[0] * root % GF) % GF;
    if ((i & (i - 1)) == 0 && i >= 2)
      for (int t = 0; t < i; ++t) all[size_t(i - 2 + t)] = c[t];
  }
  return all;
}();

// to[j] = from[j - 1] + feedback * coefficients[j] (from[-1] taken as 0), in blocks of four
// the compiler turns into vector instructions.
void ShiftAndAdd(const uint32_t* __restrict from, uint32_t* __restrict to, const uint32_t* __restrict coefficients,
                 uint32_t feedback, int k) {
  to[0] = feedback * coefficients[0];
  int j = 1;
  for (; j + 4 <= k; j += 4)
    for (int t = 0; t < 4; ++t) to[j + t] = from[j + t - 1] + feedback * coefficients[j + t];
  for (; j < k; ++j) to[j] = from[j - 1] + feedback * coefficients[j];
}

bool IsTabled(int k) { return k >= 2 && k <= kMaxTabled && (k & (k - 1)) == 0; }
}  // namespace

std::vector<int> RS929Coefficients(int k) {
  if (k < 1) return {};
  if (IsTabled(k)) return std::vector<int>(kTabled.begin() + (k - 2), kTabled.begin() + (2 * k - 2));
  std::vector<int> g(size_t(k) + 1, 0);
  g[0] = 1;
  int root = 1;
  for (int i = 1; i <= k; ++i) {
    root = root * 3 % GF;
    for (int j = i; j >= 1; --j) g[size_t(j)] = (g[size_t(j - 1)] + GF - g[size_t(j)] * root % GF) % GF;
    g[0] = (GF - g[0] * root % GF) % GF;
  }
  g.pop_back();
  return g;
}

std::vector<int> RS929Check(const std::vector<int>& data, int k) {
  if (k < 1) return {};
  // Division of data(x)·x^k by g(x) in a shift register of k terms; term j ends up in
  // correction codeword k-1-j. The register adds the negated coefficients times the feedback
  // and is reduced only when a term leaves it: term j holds at most j + 1 products below
  // 929², which stays under 2^32 for k up to 4,000.
  std::vector<uint32_t> negated(static_cast<size_t>(k));
  if (IsTabled(k)) {
    for (int j = 0; j < k; ++j) negated[size_t(j)] = uint32_t((GF - kTabled[size_t(k - 2 + j)]) % GF);
  } else {
    const std::vector<int> g = RS929Coefficients(k);
    for (int j = 0; j < k; ++j) negated[size_t(j)] = uint32_t((GF - g[size_t(j)]) % GF);
  }
  std::vector<uint32_t> reg(2 * static_cast<size_t>(k), 0);
  uint32_t* current = reg.data();
  uint32_t* next = reg.data() + k;
  for (int d : data) {
    const uint32_t feedback = (uint32_t(d) + current[k - 1]) % GF;
    ShiftAndAdd(current, next, negated.data(), feedback, k);
    std::swap(current, next);
  }
  std::vector<int> out(static_cast<size_t>(k), 0);
  for (int j = 0; j < k; ++j) {
    const int v = int(current[k - 1 - j] % GF);
    out[size_t(j)] = v == 0 ? 0 : GF - v;
  }
  return out;
}
