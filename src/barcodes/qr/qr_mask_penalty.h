#pragma once
// The four penalty rules by which a QR Code mask is chosen, scored with word operations on
// rows and columns held as bits: the eight masks of a small symbol are scored many times over
// in a print run, so this is the hot part of the encoder.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One row or column of a symbol (at most 177 modules): module k is bit k % 64 of word k / 64.
using TQRLine = std::array<uint64_t, 3>;

// A side × side matrix (side 1 to 177) as its rows and, transposed, its columns. Bits past the
// side stay clear.
struct TQRLines {
  std::vector<TQRLine> Rows, Columns;

  explicit TQRLines(int side) : Rows(size_t(side)), Columns(size_t(side)) {}
  int Side() const { return int(Rows.size()); }
  void Set(int x, int y) {
    Rows[size_t(y)][size_t(x / 64)] |= uint64_t(1) << (x % 64);
    Columns[size_t(x)][size_t(y / 64)] |= uint64_t(1) << (y % 64);
  }
};

struct TQRPenalty {
  int Runs = 0;        // runs of one colour in a row or column, 6 or longer: 3 + (length - 5) each
  int Blocks = 0;      // 2 × 2 blocks of one colour, overlapping ones included: 3 each
  int FinderLike = 0;  // 1011101 in a row or column, light or the edge on both sides: 40 each
  int Balance = 0;     // 10 for each 5 % step of the dark share beyond 45-55 %
  int Total() const { return Runs + Blocks + FinderLike + Balance; }
};

// Where each of the eight masks inverts, as lines: every mask condition repeats after 12 rows and
// after 12 columns, so Row[mask][i % 12] holds the modules of row i, Column[mask][j % 12] those
// of column j.
struct TQRMaskLines {
  TQRLine Row[8][12], Column[8][12];
};

// Whether a mask (0-7) inverts the data module in row i, column j.
constexpr bool QRMaskHolds(int mask, int i, int j) {
  switch (mask) {
    case 0:
      return (i + j) % 2 == 0;
    case 1:
      return i % 2 == 0;
    case 2:
      return j % 3 == 0;
    case 3:
      return (i + j) % 3 == 0;
    case 4:
      return (i / 2 + j / 3) % 2 == 0;
    case 5:
      return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
      return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
      return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

// The eight masks' lines, worked out when the program is compiled.
const TQRMaskLines& QRMaskLinesOfAll();

TQRPenalty QRPenaltyOf(const TQRLines& matrix);
// The penalty of each of the eight masks: the matrix `unmasked` with the modules of `data` under
// the mask's lines inverted (the same side for both).
std::array<int, 8> QRMaskPenaltiesOf(const TQRLines& unmasked, const TQRLines& data, const TQRMaskLines& masks);
