/*
 * Computes Reed-Solomon check codewords by polynomial division over GF(256). The first call to
 * Encode builds the logarithm tables and the generators of every degree from 1 to 68; later calls
 * only read them. Encode then picks the generator by the number of check codewords, which must lie
 * in that range.
 */
#include "barcodes/datamatrix/dm_reed_solomon.h"

#include <cstddef>

#include <array>
#include <vector>

namespace DmReedSolomon {
namespace {

struct TField {
  std::array<uint8_t, 512> Exp{};
  std::array<int, 256> Log{};
  std::array<std::vector<uint8_t>, 69> Generators;  // by degree; coefficients below the leading 1

  TField() {
    int x = 1;
    for (int i = 0; i < 255; ++i) {
      Exp[size_t(i)] = uint8_t(x);
      Log[size_t(x)] = i;
      x <<= 1;
      if (x & 0x100) x ^= 0x12D;
    }
    // The second copy lets Mul index with a sum of two logarithms, up to 508, without reducing it
    // modulo 255.
    for (int i = 255; i < 512; ++i) Exp[size_t(i)] = Exp[size_t(i - 255)];
    for (size_t degree = 1; degree < Generators.size(); ++degree) {
      // prod (x - alpha^i), i = 1 .. degree; g[j] is the coefficient of x^(degree-1-j).
      std::vector<uint8_t> g(degree, 0);
      g[degree - 1] = 1;
      std::vector<uint8_t> full(degree + 1, 0);  // full[k]: coefficient of x^k
      full[0] = 1;
      for (size_t i = 1; i <= degree; ++i) {
        const uint8_t root = Exp[i];
        // k runs downwards because full[k - 1] must still hold its old value. Degree 2 ends as x^2
        // + 6x + 8, stored as 6, 8.
        for (size_t k = i; k > 0; --k) full[k] = full[k - 1] ^ Mul(full[k], root);
        full[0] = Mul(full[0], root);
      }
      for (size_t j = 0; j < degree; ++j) g[j] = full[degree - 1 - j];
      Generators[degree] = std::move(g);
    }
  }

  uint8_t Mul(uint8_t a, uint8_t b) const { return a && b ? Exp[size_t(Log[a] + Log[b])] : 0; }
};

const TField& Field() {
  static const TField field;
  return field;
}

}  // namespace

void Encode(const uint8_t* data, int count, int step, uint8_t* ecc, int eccCount) {
  const TField& f = Field();
  const std::vector<uint8_t>& g = f.Generators[size_t(eccCount)];
  uint8_t rem[68] = {};
  for (int i = 0; i < count; ++i) {
    // rem[0] is the highest remainder term, which the division eliminates as the others move up
    // one place.
    const uint8_t factor = data[size_t(i) * size_t(step)] ^ rem[0];
    for (int j = 0; j + 1 < eccCount; ++j) rem[j] = rem[j + 1] ^ f.Mul(g[size_t(j)], factor);
    rem[eccCount - 1] = f.Mul(g[size_t(eccCount - 1)], factor);
  }
  for (int j = 0; j < eccCount; ++j) ecc[size_t(j) * size_t(step)] = rem[j];
}

}  // namespace DmReedSolomon
