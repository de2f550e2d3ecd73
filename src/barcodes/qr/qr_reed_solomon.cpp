/*
 * Computes the check codewords of a data block as the remainder of a polynomial division over
 * GF(256). The first call builds log and antilog tables and a generator for each degree from 1 to
 * 68, and later calls share them unchanged. eccCount picks the generator, so it must lie in that
 * range.
 */
#include "barcodes/qr/qr_reed_solomon.h"

#include <cstddef>

#include <array>
#include <cstring>
#include <vector>

namespace QRReedSolomon {
namespace {

struct TField {
  std::array<uint8_t, 512> Exp{};
  std::array<int, 256> Log{};
  // Generator coefficients by degree (highest-order term implied), built once.
  std::array<std::vector<uint8_t>, 69> Generators;

  TField() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      Exp[size_t(i)] = uint8_t(x);
      Log[size_t(x)] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x11D;
    }
    // The table repeats after 255 entries, so a sum of two logs (at most 508) indexes it without a
    // modulo.
    for (int i = 255; i < 512; ++i) Exp[size_t(i)] = Exp[size_t(i - 255)];
    for (size_t degree = 1; degree < Generators.size(); ++degree) {
      // Coefficients of prod (x - alpha^i), i = 0 .. degree-1, highest first, leading 1 dropped.
      std::vector<uint8_t> g(degree, 0);
      g[degree - 1] = 1;
      int root = 1;
      for (size_t i = 0; i < degree; ++i) {
        for (size_t j = 0; j < degree; ++j) {
          // Ascending j reads g[j + 1] before its own update; degree 2 goes from {0, 1} through
          // {1, 1} to {3, 2}.
          g[j] = Mul(g[j], uint8_t(root));
          if (j + 1 < degree) g[j] ^= g[j + 1];
        }
        root = Mul(uint8_t(root), 2);
      }
      Generators[degree] = std::move(g);
    }
  }

  uint8_t Mul(uint8_t a, uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return Exp[size_t(Log[a] + Log[b])];
  }
};

const TField& Field() {
  static const TField field;
  return field;
}

}  // namespace

void Encode(const uint8_t* data, int dataCount, uint8_t* ecc, int eccCount) {
  const TField& f = Field();
  const std::vector<uint8_t>& g = f.Generators[size_t(eccCount)];
  std::memset(ecc, 0, size_t(eccCount));
  for (int i = 0; i < dataCount; ++i) {
    const uint8_t factor = data[i] ^ ecc[0];
    std::memmove(ecc, ecc + 1, size_t(eccCount - 1));
    ecc[eccCount - 1] = 0;
    // Zero has no logarithm, and the shift alone completes this step.
    if (factor == 0) continue;
    const int logFactor = f.Log[factor];
    for (int j = 0; j < eccCount; ++j)
      if (g[size_t(j)]) ecc[j] ^= f.Exp[size_t(f.Log[g[size_t(j)]] + logFactor)];
  }
}

}  // namespace QRReedSolomon
