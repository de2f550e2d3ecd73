/*
 * Computes Reed-Solomon check codewords with logarithm tables, so that multiplying in the field is
 * an addition and a lookup. The constructor fills the tables first, then uses Multiply to build a
 * generator for each supported length; Encode only reads them, which lets one constant object per
 * symbol type serve every caller.
 */
#include "barcodes/common/reed_solomon_gf256.h"

#include <cstddef>
#include <cstring>
#include "base/my_exception.h"

TReedSolomonGF256::TReedSolomonGF256(int fieldPolynomial, int firstRoot) {
  int x = 1;
  for (int i = 0; i < 255; ++i) {
    FExp[size_t(i)] = uint8_t(x);
    FExp[size_t(i + 255)] = uint8_t(x);
    FLog[size_t(x)] = uint16_t(i);
    x <<= 1;
    if (x & 0x100) x ^= fieldPolynomial;
  }
  FLog[0] = ZeroLog;  // FExp from 510 on stays 0: any product with zero is zero
  for (size_t degree = 1; degree < FGeneratorLogs.size(); ++degree) {
    // full[k]: coefficient of x^k of prod (x - alpha^(firstRoot + i)), i = 0 .. degree-1.
    std::vector<uint8_t> full(degree + 1, 0);
    full[0] = 1;
    for (size_t i = 0; i < degree; ++i) {
      const uint8_t root = FExp[size_t((firstRoot + int(i)) % 255)];
      // Runs downwards so that full[k - 1] still holds its value from before this root.
      for (size_t k = i + 1; k > 0; --k) full[k] = full[k - 1] ^ Multiply(full[k], root);
      full[0] = Multiply(full[0], root);
    }
    std::vector<uint16_t> logs(degree);
    for (size_t j = 0; j < degree; ++j) logs[j] = FLog[full[degree - 1 - j]];
    FGeneratorLogs[degree] = std::move(logs);
  }
}

// Sums of real logarithms end at 508, in the filled part; with a zero factor they lie in
// 511..1022, where FExp is 0.
uint8_t TReedSolomonGF256::Multiply(uint8_t a, uint8_t b) const { return FExp[size_t(FLog[a] + FLog[b])]; }

void TReedSolomonGF256::Encode(const uint8_t* data, int dataCount, uint8_t* ecc, int eccCount) const {
  if (eccCount < 1 || eccCount > MaxEccCodewords)
    throw EMyException(QStringLiteral("Reed-Solomon: %1 error correction codewords are not supported.").arg(eccCount));
  const uint16_t* g = FGeneratorLogs[size_t(eccCount)].data();
  // The extra last element stays 0 and is what the shift below moves in.
  uint8_t rem[MaxEccCodewords + 1] = {};
  for (int i = 0; i < dataCount; ++i) {
    const uint16_t factorLog = FLog[data[i] ^ rem[0]];
    for (int j = 0; j < eccCount; ++j) rem[j] = rem[j + 1] ^ FExp[size_t(g[j] + factorLog)];
  }
  std::memcpy(ecc, rem, size_t(eccCount));
}

const TReedSolomonGF256& TReedSolomonGF256::QRCode() {
  static const TReedSolomonGF256 code(0x11D, 0);
  return code;
}

const TReedSolomonGF256& TReedSolomonGF256::DataMatrix() {
  static const TReedSolomonGF256 code(0x12D, 1);
  return code;
}
