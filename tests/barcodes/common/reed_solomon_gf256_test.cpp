#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "barcodes/common/reed_solomon_gf256.h"

namespace {

std::vector<uint8_t> Ecc(const TReedSolomonGF256& rs, const std::vector<uint8_t>& data, int n) {
  std::vector<uint8_t> ecc(size_t(n), 0);
  rs.Encode(data.data(), int(data.size()), ecc.data(), n);
  return ecc;
}

TEST(ReedSolomonGF256, PublishedExamples) {
  // QR Code "01234567" at 1-M; Data Matrix "123456" in 10 x 10.
  const std::vector<uint8_t> qrData{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                    0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
  EXPECT_EQ(Ecc(TReedSolomonGF256::QRCode(), qrData, 10),
            (std::vector<uint8_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
  EXPECT_EQ(Ecc(TReedSolomonGF256::DataMatrix(), {142, 164, 186}, 5), (std::vector<uint8_t>{114, 25, 5, 88, 102}));
}

// A codeword (data then check) evaluated at each root of the generator gives zero: checked
// for every degree, with data holding zeros, so zero coefficients are exercised too.
TEST(ReedSolomonGF256, CodewordsVanishAtTheGeneratorRoots) {
  struct TCase {
    const TReedSolomonGF256* Code;
    int FirstRoot;
    uint8_t Alpha;
  };
  for (const TCase& c : {TCase{&TReedSolomonGF256::QRCode(), 0, 2}, TCase{&TReedSolomonGF256::DataMatrix(), 1, 2}}) {
    const TReedSolomonGF256& rs = *c.Code;
    for (int n = 1; n <= TReedSolomonGF256::MaxEccCodewords; ++n) {
      std::vector<uint8_t> word;
      for (int i = 0; i < 40; ++i) word.push_back(uint8_t(i % 7 == 0 ? 0 : (i * 37 + n) & 0xFF));
      const std::vector<uint8_t> ecc = Ecc(rs, word, n);
      word.insert(word.end(), ecc.begin(), ecc.end());
      uint8_t root = 1;
      for (int k = 0; k < c.FirstRoot; ++k) root = rs.Multiply(root, c.Alpha);
      for (int r = 0; r < n; ++r, root = rs.Multiply(root, c.Alpha)) {
        uint8_t value = 0;  // Horner, highest degree first
        for (uint8_t w : word) value = uint8_t(rs.Multiply(value, root) ^ w);
        ASSERT_EQ(value, 0) << "degree " << n << " root " << r;
      }
    }
  }
  uint8_t ecc[1];
  EXPECT_THROW(TReedSolomonGF256::QRCode().Encode(ecc, 1, ecc, 0), std::runtime_error);
}

}  // namespace
