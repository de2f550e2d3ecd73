#include "barcodes/qr/qr_bit_map.h"

#include <cstddef>

#include <cstdlib>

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
  for (int dy = -1; dy <= 7; ++dy)
    for (int dx = -1; dx <= 7; ++dx) {
      const int x = left + dx, y = top + dy;
      if (x < 0 || y < 0 || x >= FSide || y >= FSide) continue;
      if (dx == -1 || dy == -1 || dx == 7 || dy == 7) {
        Put(x, y, kAlignLight);  // separator
        continue;
      }
      const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
      Put(x, y, ring == 2 ? kFinderLight : kFinderDark);
    }
}

void TQRBitMap::PlaceAlignment(int cx, int cy) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      Put(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) == 1 ? kAlignLight : kAlignDark);
}

void TQRBitMap::placeCodewords(const std::vector<uint8_t>& codewords) {
  const size_t totalBits = codewords.size() * 8;
  size_t bit = 0;
  bool upward = true;
  for (int right = FSide - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column is no part of any strip
    for (int step = 0; step < FSide; ++step) {
      const int y = upward ? FSide - 1 - step : step;
      for (int x = right; x >= right - 1; --x) {
        if (getBit(x, y) != kEmpty) continue;
        bool dark = false;
        if (bit < totalBits) dark = (codewords[bit / 8] >> (7 - bit % 8)) & 1;
        ++bit;
        Put(x, y, dark ? kDataDark : kDataLight);  // remainder bits stay light
      }
    }
    upward = !upward;
  }
}

bool TQRBitMap::MaskHolds(int mask, int i, int j) {
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

void TQRBitMap::MaskInto(int mask, std::vector<int8_t>& target) const {
  target = Fbitmap;
  for (int y = 0; y < FSide; ++y)
    for (int x = 0; x < FSide; ++x) {
      int8_t& v = target[Index(x, y)];
      if (v != kEmpty && v != kDataLight && v != kDataDark) continue;
      const bool dark = v == kDataDark;
      v = (dark != MaskHolds(mask, y, x)) ? kDataDark : kDataLight;
    }
}

int TQRBitMap::Penalty() const { return Penalty(Fbitmap, FSide); }

int TQRBitMap::Penalty(const std::vector<int8_t>& modules, int side) {
  std::vector<uint8_t> dark(modules.size());
  for (size_t i = 0; i < modules.size(); ++i) dark[i] = isBlackValue(modules[i]) ? 1 : 0;
  return PenaltyOf(dark, side);
}

int TQRBitMap::PenaltyOf(const std::vector<uint8_t>& dark, int side) {
  const size_t n = size_t(side);
  std::vector<uint8_t> columns(dark.size());  // transposed, so columns are scanned as rows
  int darkCount = 0;
  for (size_t y = 0; y < n; ++y)
    for (size_t x = 0; x < n; ++x) {
      columns[x * n + y] = dark[y * n + x];
      darkCount += dark[y * n + x];
    }
  int score = 0;

  // Runs of one colour: 6 or longer add 3 + (length - 5). The finder-like pattern 1011101
  // with a light module or the edge on both sides adds 40: a 9-module window, with the edges
  // read as light, equals 0 1011101 0.
  // A local sum: the module bytes may alias anything, so a captured `score` would be stored
  // and the modules reloaded at every step.
  auto scanLines = [n](const std::vector<uint8_t>& m) {
    int score = 0;
    for (size_t line = 0; line < n; ++line) {
      const uint8_t* p = m.data() + line * n;
      int run = 1;
      unsigned window = p[0];
      for (size_t k = 1; k < n; ++k) {
        const int same = p[k] == p[k - 1];
        score += (!same & (run >= 6)) * (run - 2);
        run = same * run + 1;
        window = ((window << 1) | p[k]) & 0x1FFu;
        score += 40 * (window == 0xBAu);
      }
      if (run >= 6) score += run - 2;
      if (((window << 1) & 0x1FFu) == 0xBAu) score += 40;
    }
    return score;
  };
  score += scanLines(dark);
  score += scanLines(columns);

  for (size_t y = 0; y + 1 < n; ++y) {
    const uint8_t* a = dark.data() + y * n;
    const uint8_t* b = a + n;
    int blocks = 0;
    for (size_t x = 0; x + 1 < n; ++x) blocks += ((a[x] + a[x + 1] + b[x] + b[x + 1]) & 3) == 0;  // 0 or 4 dark
    score += 3 * blocks;
  }

  const int k = int(int64_t(darkCount) * 100 / int64_t(dark.size()));
  int balance = std::abs(k - 50);
  if (balance > 0 && balance % 5 == 0) --balance;
  score += 10 * (balance / 5);
  return score;
}

namespace {

// The mask conditions with the mask fixed at compile time, so the inner loop has no switch.
template <int Mask>
void FillMasked(const int8_t* modules, uint8_t* dark, int side) {
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const int8_t v = modules[i * side + j];
      const bool data = v == TQRBitMap::kEmpty || v == TQRBitMap::kDataLight || v == TQRBitMap::kDataDark;
      bool holds;
      if constexpr (Mask == 0) holds = (i + j) % 2 == 0;
      else if constexpr (Mask == 1) holds = i % 2 == 0;
      else if constexpr (Mask == 2) holds = j % 3 == 0;
      else if constexpr (Mask == 3) holds = (i + j) % 3 == 0;
      else if constexpr (Mask == 4) holds = (i / 2 + j / 3) % 2 == 0;
      else if constexpr (Mask == 5) holds = (i * j) % 2 + (i * j) % 3 == 0;
      else if constexpr (Mask == 6) holds = ((i * j) % 2 + (i * j) % 3) % 2 == 0;
      else holds = ((i + j) % 2 + (i * j) % 3) % 2 == 0;
      dark[i * side + j] = data ? uint8_t((v == TQRBitMap::kDataDark) != holds) : uint8_t(TQRBitMap::isBlackValue(v));
    }
}

using TFillMasked = void (*)(const int8_t*, uint8_t*, int);
constexpr TFillMasked kFillMasked[8] = {FillMasked<0>, FillMasked<1>, FillMasked<2>, FillMasked<3>,
                                        FillMasked<4>, FillMasked<5>, FillMasked<6>, FillMasked<7>};

}  // namespace

int TQRBitMap::placeMask(int formatBits) {
  int best = 0, bestScore = 0;
  std::vector<uint8_t> dark(Fbitmap.size());
  for (int mask = 0; mask < 8; ++mask) {
    kFillMasked[mask](Fbitmap.data(), dark.data(), FSide);
    const int score = PenaltyOf(dark, FSide);
    if (mask == 0 || score < bestScore) {
      best = mask;
      bestScore = score;
    }
  }
  applyMask(formatBits, best);
  return best;
}

void TQRBitMap::applyMask(int formatBits, int mask) {
  WriteFormat(formatBits, mask);
  if (FcodeVersion >= 7) WriteVersion();
  std::vector<int8_t> masked;
  MaskInto(mask, masked);
  Fbitmap.swap(masked);
}

void TQRBitMap::WriteFormat(int formatBits, int mask) {
  const int data = (formatBits & 3) << 3 | (mask & 7);
  int rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
  const int bits = ((data << 10) | (rem & 0x3FF)) ^ 0x5412;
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
  int rem = FcodeVersion;
  for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);
  const int bits = FcodeVersion << 12 | rem;
  for (int i = 0; i < 18; ++i) {
    const int8_t v = ((bits >> i) & 1) ? kVersionDark : kVersionLight;
    Put(i / 3, FSide - 11 + i % 3, v);
    Put(FSide - 11 + i % 3, i / 3, v);
  }
}

TBitMatrix TQRBitMap::ToBitMatrix() const {
  TBitMatrix m(FSide, FSide);
  for (int y = 0; y < FSide; ++y)
    for (int x = 0; x < FSide; ++x)
      if (isBlack(x, y)) m.Set(x, y);
  return m;
}
