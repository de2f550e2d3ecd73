#include "barcodes/qr/qr_bit_map.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "barcodes/qr/qr_mask_penalty.h"
#include "barcodes/qr/qr_tables.h"

TQRBitMap::TQRBitMap(int version)
    : FcodeVersion(version), FSide(QRTables::SymbolSide(version)), Fbitmap(size_t(FSide) * size_t(FSide), kEmpty) {
  PlaceFinder(0, 0);
  PlaceFinder(FSide - 7, 0);
  PlaceFinder(0, FSide - 7);

  const std::vector<int> centres = QRTables::AlignmentCentres(version);
  for (int cx : centres)
    for (int cy : centres)
      if (getBit(cx, cy) == kEmpty) PlaceAlignment(cx, cy);

  // Format areas hold light placeholders until the mask is known; the dark module is fixed.
  for (int i = 0; i <= 8; ++i) {
    if (getBit(8, i) == kEmpty) Put(8, i, kFormatLight);
    if (getBit(i, 8) == kEmpty) Put(i, 8, kFormatLight);
  }
  for (int i = 0; i < 8; ++i) Put(FSide - 1 - i, 8, kFormatLight);
  for (int i = 0; i < 7; ++i) Put(8, FSide - 1 - i, kFormatLight);
  Put(8, FSide - 8, kFormatDark);

  if (version >= 7)
    for (int i = 0; i < 18; ++i) {
      Put(i / 3, FSide - 11 + i % 3, kVersionLight);
      Put(FSide - 11 + i % 3, i / 3, kVersionLight);
    }

  for (int i = 8; i <= FSide - 9; ++i) {
    const int8_t v = i % 2 == 0 ? kTimingDark : kTimingLight;
    Put(i, 6, v);
    Put(6, i, v);
  }
}

void TQRBitMap::PlaceFinder(int left, int top) {
  // The finder's 7 × 7 modules and the light separator around them, from (left - 1, top - 1).
  static constexpr int8_t S = kAlignLight, L = kFinderLight, D = kFinderDark;
  static constexpr int8_t kPattern[9][9] = {
      {S, S, S, S, S, S, S, S, S}, {S, D, D, D, D, D, D, D, S}, {S, D, L, L, L, L, L, D, S},
      {S, D, L, D, D, D, L, D, S}, {S, D, L, D, D, D, L, D, S}, {S, D, L, D, D, D, L, D, S},
      {S, D, L, L, L, L, L, D, S}, {S, D, D, D, D, D, D, D, S}, {S, S, S, S, S, S, S, S, S}};
  const int x0 = std::max(left - 1, 0), x1 = std::min(left + 7, FSide - 1);
  for (int y = std::max(top - 1, 0); y <= std::min(top + 7, FSide - 1); ++y)
    for (int x = x0; x <= x1; ++x) Put(x, y, kPattern[y - top + 1][x - left + 1]);
}

void TQRBitMap::PlaceAlignment(int cx, int cy) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      Put(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) == 1 ? kAlignLight : kAlignDark);
}

void TQRBitMap::placeCodewords(const std::vector<uint8_t>& codewords) {
  // The codeword being placed is read one bit at a time from the top; past the last one the
  // remainder bits stay light.
  const uint8_t* next = codewords.data();
  const uint8_t* const end = next + codewords.size();
  unsigned current = 0;
  int left = 0;
  bool upward = true;
  for (int right = FSide - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column is no part of any strip
    for (int step = 0; step < FSide; ++step) {
      int8_t* row = Fbitmap.data() + Index(0, upward ? FSide - 1 - step : step);
      for (int x = right; x >= right - 1; --x) {
        if (row[x] != kEmpty) continue;
        if (left == 0) {
          current = next < end ? *next++ : 0;
          left = 8;
        }
        --left;
        row[x] = (current >> left) & 1 ? kDataDark : kDataLight;
      }
    }
    upward = !upward;
  }
}

namespace {

bool IsDataValue(int value) {
  return value == TQRBitMap::kEmpty || value == TQRBitMap::kDataLight || value == TQRBitMap::kDataDark;
}

const TQRMaskLines& MaskLines() { return QRMaskLinesOfAll(); }

}  // namespace

void TQRBitMap::MaskData(int mask) {
  const TQRMaskLines& maskLines = MaskLines();
  for (int y = 0; y < FSide; ++y) {
    // The mask's modules of row y, from its lines (the row repeats every 12).
    const TQRLine& holds = maskLines.Row[mask][y % 12];
    int8_t* row = Fbitmap.data() + Index(0, y);
    for (int x = 0; x < FSide; ++x) {
      const int8_t v = row[x];
      if (!IsDataValue(v)) continue;
      const bool inverted = (holds[size_t(x / 64)] >> (x % 64)) & 1;
      row[x] = ((v == kDataDark) != inverted) ? kDataDark : kDataLight;
    }
  }
}

int TQRBitMap::Penalty() const {
  TQRLines lines(FSide);
  for (int y = 0; y < FSide; ++y)
    for (int x = 0; x < FSide; ++x)
      if (isBlack(x, y)) lines.Set(x, y);
  return QRPenaltyOf(lines).Total();
}

int TQRBitMap::PenaltyOf(const std::vector<uint8_t>& dark, int side) {
  TQRLines lines(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (dark[size_t(y) * size_t(side) + size_t(x)]) lines.Set(x, y);
  return QRPenaltyOf(lines).Total();
}

std::array<int, 8> TQRBitMap::MaskPenalties() const {
  // A masked line is the unmasked one with its data modules under the mask's lines inverted.
  // Modules still empty count as light data.
  TQRLines unmasked(FSide), data(FSide);
  for (int y = 0; y < FSide; ++y) {
    const int8_t* row = Fbitmap.data() + Index(0, y);
    TQRLine& darkRow = unmasked.Rows[size_t(y)];
    TQRLine& dataRow = data.Rows[size_t(y)];
    const size_t word = size_t(y / 64);
    const uint64_t bit = uint64_t(1) << (y % 64);
    for (int x = 0; x < FSide; ++x) {
      const int v = row[x];
      const uint64_t xBit = uint64_t(1) << (x % 64);
      if (isBlackValue(v)) {
        darkRow[size_t(x / 64)] |= xBit;
        unmasked.Columns[size_t(x)][word] |= bit;
      }
      if (IsDataValue(v)) {
        dataRow[size_t(x / 64)] |= xBit;
        data.Columns[size_t(x)][word] |= bit;
      }
    }
  }
  return QRMaskPenaltiesOf(unmasked, data, MaskLines());
}

int TQRBitMap::placeMask(int formatBits) {
  const std::array<int, 8> penalties = MaskPenalties();
  // On equal penalties the lower mask wins.
  const int best = int(std::min_element(penalties.begin(), penalties.end()) - penalties.begin());
  applyMask(formatBits, best);
  return best;
}

void TQRBitMap::applyMask(int formatBits, int mask) {
  WriteFormat(formatBits, mask);
  if (FcodeVersion >= 7) WriteVersion();
  MaskData(mask);
}

void TQRBitMap::WriteFormat(int formatBits, int mask) {
  const int bits = QRTables::FormatInformation(formatBits, mask);
  auto value = [&](int i) { return ((bits >> i) & 1) ? kFormatDark : kFormatLight; };

  for (int i = 0; i <= 5; ++i) Put(8, i, value(i));
  Put(8, 7, value(6));
  Put(8, 8, value(7));
  Put(7, 8, value(8));
  for (int i = 9; i < 15; ++i) Put(14 - i, 8, value(i));

  for (int i = 0; i < 8; ++i) Put(FSide - 1 - i, 8, value(i));
  for (int i = 8; i < 15; ++i) Put(8, FSide - 15 + i, value(i));
  Put(8, FSide - 8, kFormatDark);
}

void TQRBitMap::WriteVersion() {
  const int bits = QRTables::VersionInformation(FcodeVersion);
  for (int i = 0; i < 18; ++i) {
    const int8_t v = ((bits >> i) & 1) ? kVersionDark : kVersionLight;
    Put(i / 3, FSide - 11 + i % 3, v);
    Put(FSide - 11 + i % 3, i / 3, v);
  }
}

TBitMatrix TQRBitMap::ToBitMatrix() const {
  TBitMatrix m(FSide, FSide);
  for (int y = 0; y < FSide; ++y) {
    const int8_t* row = Fbitmap.data() + Index(0, y);
    uint8_t* out = m.Row(y);
    for (int x = 0; x < FSide; ++x) out[x] = isBlackValue(row[x]) ? 1 : 0;
  }
  return m;
}
