#pragma once
// The bit stream of a symbol under construction, packed most significant bit first.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitString {
 public:
  // Appends the low n bits of value (n <= 32), most significant first.
  void addBits(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) {
      if (FLength % 8 == 0) FBytes.push_back(0);
      if ((value >> i) & 1u) FBytes.back() |= uint8_t(0x80u >> (FLength % 8));
      ++FLength;
    }
  }
  void concatenate(const TBitString& other) {
    for (int i = 0; i < other.FLength; ++i) addBits((other.FBytes[size_t(i / 8)] >> (7 - i % 8)) & 1u, 1);
  }
  int getLength() const { return FLength; }
  // The stream cut into bytes; a last partial byte is padded with zero bits.
  const std::vector<uint8_t>& Bytes() const { return FBytes; }
  void Clear() {
    FBytes.clear();
    FLength = 0;
  }

 private:
  std::vector<uint8_t> FBytes;
  int FLength = 0;
};
