#pragma once
// The bit stream of a symbol under construction, packed most significant bit first.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitString {
 public:
  // Appends the low n bits of value (n <= 32), most significant first: the last byte's room
  // first, then whole bytes.
  void addBits(uint32_t value, int n) {
    if (n <= 0) return;
    if (n < 32) value &= (1u << n) - 1u;
    const int used = FLength % 8;
    FLength += n;
    if (used != 0) {
      const int room = 8 - used;
      if (n <= room) {
        FBytes.back() |= uint8_t(value << (room - n));
        return;
      }
      n -= room;
      FBytes.back() |= uint8_t(value >> n);
    }
    for (; n >= 8; n -= 8) FBytes.push_back(uint8_t(value >> (n - 8)));
    if (n > 0) FBytes.push_back(uint8_t(value << (8 - n)));
  }
  // Room for a stream of about this many bytes, so that appending does not reallocate.
  void Reserve(size_t bytes) { FBytes.reserve(bytes); }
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
