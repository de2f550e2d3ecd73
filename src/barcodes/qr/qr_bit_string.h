#pragma once
// The bit stream of a symbol under construction, packed most significant bit first.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitString {
 public:
  // Appends the low n bits of value (n <= 32), most significant first.
  void addBits(uint32_t value, int n) {
    // As many bits at a time as the last byte has room for.
    while (n > 0) {
      if (FLength % 8 == 0) FBytes.push_back(0);
      const int room = 8 - FLength % 8;
      const int take = n < room ? n : room;
      const uint32_t chunk = (value >> (n - take)) & ((1u << take) - 1u);
      FBytes.back() |= uint8_t(chunk << (room - take));
      FLength += take;
      n -= take;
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
