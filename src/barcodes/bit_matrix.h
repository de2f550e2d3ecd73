#pragma once
// A symbol's modules: true is a dark module. Row-major, (0,0) top left.
// Every 2D and stacked encoder hands its result as one of these; painters scale it.

#include <cstddef>
#include <cstdint>
#include <vector>

class TBitMatrix {
 public:
  TBitMatrix() = default;
  TBitMatrix(int width, int height) : FWidth(width), FHeight(height), FBits(size_t(width) * size_t(height), 0) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool IsEmpty() const { return FWidth == 0 || FHeight == 0; }

  bool Get(int x, int y) const { return FBits[Index(x, y)] != 0; }
  void Set(int x, int y, bool dark = true) { FBits[Index(x, y)] = dark ? 1 : 0; }
  void Flip(int x, int y) { FBits[Index(x, y)] ^= 1; }
  void SetRegion(int left, int top, int width, int height, bool dark = true) {
    for (int y = top; y < top + height; ++y)
      for (int x = left; x < left + width; ++x) Set(x, y, dark);
  }

  // The cells of row y, one byte per module (0 light, 1 dark), for encoders that fill whole rows.
  uint8_t* Row(int y) { return FBits.data() + Index(0, y); }
  const uint8_t* Row(int y) const { return FBits.data() + Index(0, y); }

  bool operator==(const TBitMatrix& other) const = default;

 private:
  size_t Index(int x, int y) const { return size_t(y) * size_t(FWidth) + size_t(x); }
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FBits;
};
