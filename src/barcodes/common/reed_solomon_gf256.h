#pragma once
// Reed-Solomon error correction over GF(256), shared by the matrix symbols: QR Code uses the
// field polynomial 0x11D with generator roots alpha^0 .. alpha^(n-1), Data Matrix 0x12D with
// alpha^1 .. alpha^n.

#include <array>
#include <cstdint>
#include <vector>

class TReedSolomonGF256 {
 public:
  static constexpr int MaxEccCodewords = 68;

  // fieldPolynomial: the primitive polynomial with its x^8 term (0x11D, 0x12D);
  // firstRoot: the exponent of the generator's first root.
  TReedSolomonGF256(int fieldPolynomial, int firstRoot);

  // Writes the eccCount (1..MaxEccCodewords) error correction codewords of
  // data[0..dataCount) to ecc[0..eccCount).
  void Encode(const uint8_t* data, int dataCount, uint8_t* ecc, int eccCount) const;

  uint8_t Multiply(uint8_t a, uint8_t b) const;

  static const TReedSolomonGF256& QRCode();
  static const TReedSolomonGF256& DataMatrix();

 private:
  // Exp covers every sum of two logarithms, the "log of zero" sentinel included, so the
  // encoding loop needs no test for zero coefficients.
  static constexpr int ZeroLog = 511;
  std::array<uint8_t, 1024> FExp{};
  std::array<uint16_t, 256> FLog{};
  // Logarithms of each generator's coefficients below the leading 1, highest degree first.
  std::array<std::vector<uint16_t>, MaxEccCodewords + 1> FGeneratorLogs;
};
