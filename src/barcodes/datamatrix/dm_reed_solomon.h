#pragma once
// Reed-Solomon error correction of Data Matrix ECC 200: GF(256) with the primitive
// polynomial 0x12D, generator polynomials with the roots alpha^1 .. alpha^n.

#include <cstdint>
#include <cstddef>

namespace DmReedSolomon {

// Error correction codewords of the data codewords data[0], data[step], data[2*step] ...
// (count of them), written to ecc[0], ecc[step] ... (eccCount of them).
void Encode(const uint8_t* data, int count, int step, uint8_t* ecc, int eccCount);

}  // namespace DmReedSolomon
