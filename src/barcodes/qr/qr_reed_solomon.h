#pragma once
// Reed-Solomon error correction of QR Code: GF(256) with the primitive polynomial 0x11D,
// generator polynomials with the roots alpha^0 .. alpha^(n-1).

#include <cstdint>
#include <cstddef>

namespace QRReedSolomon {

// Writes the eccCount error correction codewords of data[0..dataCount) to ecc.
void Encode(const uint8_t* data, int dataCount, uint8_t* ecc, int eccCount);

}  // namespace QRReedSolomon
