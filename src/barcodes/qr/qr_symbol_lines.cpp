#include "barcodes/qr/qr_symbol_lines.h"

#include <algorithm>
#include <cstring>

#include "barcodes/qr/qr_tables.h"

namespace {

void QRSetModule(TQRLine& line, int x) { line[size_t(x >> 6)] |= uint64_t(1) << (x & 63); }

bool QRHasModule(const TQRLine& line, int x) { return (line[size_t(x >> 6)] >> (x & 63)) & 1; }

// ORs a pattern of at most 16 modules into a line from module x on.
void QROrPattern(TQRLine& line, int x, uint64_t pattern) {
  const size_t word = size_t(x >> 6);
  const int shift = x & 63;
  line[word] |= pattern << shift;
  if (shift > 48 && word + 1 < line.size()) line[word + 1] |= pattern >> (64 - shift);
}

// ORs the modules x0 to x1 - 1 of a repeating pattern (bit k of each word for module k mod 64).
void QROrRange(TQRLine& line, int x0, int x1, uint64_t pattern = ~uint64_t(0)) {
  for (int word = x0 >> 6; word <= (x1 - 1) >> 6; ++word) {
    const int from = std::max(x0 - 64 * word, 0), to = std::min(x1 - 64 * word, 64);
    const uint64_t upTo = to == 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1;
    line[size_t(word)] |= pattern & upTo & ~((uint64_t(1) << from) - 1);
  }
}

// The codeword bits in order, most significant first; past the end, light remainder bits.
class TQRBitReader {
 public:
  explicit TQRBitReader(const std::vector<uint8_t>& bytes) : FNext(bytes.data()), FEnd(bytes.data() + bytes.size()) {}
  // The next n (1 or 2) bits, the first of them the highest.
  unsigned Take(int n) {
    if (FHeld < n) Refill();
    const unsigned bits = unsigned(FBuffer >> (64 - n));
    FBuffer <<= n;
    FHeld -= n;
    return bits;
  }

 private:
  void Refill() {
    for (; FHeld <= 56; FHeld += 8) FBuffer |= uint64_t(FNext < FEnd ? *FNext++ : 0) << (56 - FHeld);
  }
  const uint8_t* FNext;
  const uint8_t* FEnd;
  uint64_t FBuffer = 0;  // the next bit is bit 63
  int FHeld = 0;
};

// Transposes a 64 × 64 block of bits in place: bit c of word r goes to bit r of word c.
void QRTranspose64(uint64_t (&a)[64]) {
  uint64_t m = 0x00000000FFFFFFFFu;
  for (int j = 32; j != 0; j >>= 1, m ^= m << j)
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
}

// Each byte value as eight module cells, bit 0 first: rows of bits become a matrix's cells
// eight at a time.
struct TQRSpread {
  uint8_t Cells[256][8];
};
constexpr TQRSpread MakeQRSpread() {
  TQRSpread t{};
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k) t.Cells[v][k] = uint8_t((v >> k) & 1);
  return t;
}
constexpr TQRSpread kQRSpread = MakeQRSpread();

}  // namespace

TQRSymbolLines::TQRSymbolLines(int version)
    : FVersion(version), FSide(QRTables::SymbolSide(version)), FDark(FSide), FData(FSide) {
  // Rows only: every function pattern lies symmetrically about the diagonal but the dark
  // module, so the columns of the data area are its rows, and the dark modules' columns are
  // read off the rows once the data is placed.
  std::vector<TQRLine>& dark = FDark.Rows;
  std::vector<TQRLine> area(static_cast<size_t>(FSide));  // every module that is not data

  // The finders with their separators.
  static constexpr uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
  auto finder = [&](int left, int top) {
    for (int y = std::max(top - 1, 0); y <= std::min(top + 7, FSide - 1); ++y) {
      QROrRange(area[size_t(y)], std::max(left - 1, 0), std::min(left + 8, FSide));
      if (y >= top && y < top + 7) QROrPattern(dark[size_t(y)], left, kFinderRows[y - top]);
    }
  };
  finder(0, 0);
  finder(FSide - 7, 0);
  finder(0, FSide - 7);

  // Alignment patterns, but where they would cover a finder.
  static constexpr uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};
  const std::vector<int> centres = QRTables::AlignmentCentres(version);
  for (int cx : centres)
    for (int cy : centres) {
      if (QRHasModule(area[size_t(cy)], cx)) continue;
      for (int dy = -2; dy <= 2; ++dy) {
        QROrPattern(area[size_t(cy + dy)], cx - 2, 0x1F);
        QROrPattern(dark[size_t(cy + dy)], cx - 2, kAlignmentRows[dy + 2]);
      }
    }

  // Timing patterns, dark on even modules (alignment patterns they cross agree).
  constexpr uint64_t kEven = 0x5555555555555555u;
  QROrRange(area[6], 8, FSide - 8);
  QROrRange(dark[6], 8, FSide - 8, kEven);
  for (int y = 8; y <= FSide - 9; ++y) {
    QRSetModule(area[size_t(y)], 6);
    if (y % 2 == 0) QRSetModule(dark[size_t(y)], 6);
  }

  // Format areas beside the finders (light until the mask is known) and the dark module.
  for (int i = 0; i <= 8; ++i) QRSetModule(area[size_t(i)], 8);
  QROrRange(area[8], 0, 9);
  QROrRange(area[8], FSide - 8, FSide);
  for (int y = FSide - 8; y < FSide; ++y) QRSetModule(area[size_t(y)], 8);
  QRSetModule(dark[size_t(FSide - 8)], 8);

  // Version areas beside the upper right and lower left finders.
  if (version >= 7)
    for (int i = 0; i < 6; ++i) {
      QROrRange(area[size_t(i)], FSide - 11, FSide - 8);
      QROrRange(area[size_t(FSide - 11 + i % 3)], 0, 6);
    }

  for (int y = 0; y < FSide; ++y) {
    TQRLine free{};
    QROrRange(free, 0, FSide);
    for (size_t w = 0; w < free.size(); ++w) free[w] &= ~area[size_t(y)][w];
    FData.Rows[size_t(y)] = free;
  }
  FData.Columns = FData.Rows;
}

void TQRSymbolLines::PlaceCodewords(const std::vector<uint8_t>& codewords) {
  TQRBitReader bits(codewords);
  bool upward = true;
  for (int right = FSide - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column is no part of any strip
    // Most rows of a strip take both of its modules: two bits at once, the first on the right.
    const size_t word = size_t((right - 1) >> 6);
    const int shift = (right - 1) & 63;
    const bool oneWord = shift != 63;
    for (int step = 0; step < FSide; ++step) {
      const size_t y = size_t(upward ? FSide - 1 - step : step);
      TQRLine& row = FDark.Rows[y];
      const TQRLine& data = FData.Rows[y];
      if (oneWord && ((data[word] >> shift) & 3) == 3) {
        row[word] |= uint64_t(bits.Take(2)) << shift;
        continue;
      }
      for (int x = right; x >= right - 1; --x)
        if (QRHasModule(data, x)) row[size_t(x >> 6)] |= uint64_t(bits.Take(1)) << (x & 63);
    }
    upward = !upward;
  }

  // The columns, 64 × 64 modules at a time.
  const int words = (FSide + 63) / 64;
  for (int rowWord = 0; rowWord < words; ++rowWord)
    for (int columnWord = 0; columnWord < words; ++columnWord) {
      uint64_t block[64] = {};
      const int rows = std::min(64, FSide - 64 * rowWord), columns = std::min(64, FSide - 64 * columnWord);
      for (int r = 0; r < rows; ++r) block[r] = FDark.Rows[size_t(64 * rowWord + r)][size_t(columnWord)];
      QRTranspose64(block);
      for (int c = 0; c < columns; ++c) FDark.Columns[size_t(64 * columnWord + c)][size_t(rowWord)] = block[c];
    }
}

std::array<int, 8> TQRSymbolLines::MaskPenalties() const {
  return QRMaskPenaltiesOf(FDark, FData, QRMaskLinesOfAll());
}

int TQRSymbolLines::ChooseMask() const {
  const std::array<int, 8> penalties = MaskPenalties();
  return int(std::min_element(penalties.begin(), penalties.end()) - penalties.begin());
}

TBitMatrix TQRSymbolLines::Finish(int formatBits, int mask) const {
  std::vector<TQRLine> rows(static_cast<size_t>(FSide));
  const TQRLine* maskRows = QRMaskLinesOfAll().Row[mask];
  for (int y = 0; y < FSide; ++y)
    for (size_t w = 0; w < rows[0].size(); ++w)
      rows[size_t(y)][w] = FDark.Rows[size_t(y)][w] ^ (FData.Rows[size_t(y)][w] & maskRows[y % 12][w]);

  // The format information, bit 0 first: down column 8 and along row 8 beside the upper left
  // finder, along row 8 from the right edge and down column 8 to the bottom edge.
  const int format = QRTables::FormatInformation(formatBits, mask);
  auto put = [&](int x, int y, int value, int bit) {
    if ((value >> bit) & 1) QRSetModule(rows[size_t(y)], x);
  };
  for (int i = 0; i <= 5; ++i) put(8, i, format, i);
  put(8, 7, format, 6);
  put(8, 8, format, 7);
  put(7, 8, format, 8);
  for (int i = 9; i < 15; ++i) put(14 - i, 8, format, i);
  for (int i = 0; i < 8; ++i) put(FSide - 1 - i, 8, format, i);
  for (int i = 8; i < 15; ++i) put(8, FSide - 15 + i, format, i);
  if (FVersion >= 7) {
    const int versionBits = QRTables::VersionInformation(FVersion);
    for (int i = 0; i < 18; ++i) {
      put(i / 3, FSide - 11 + i % 3, versionBits, i);
      put(FSide - 11 + i % 3, i / 3, versionBits, i);
    }
  }

  TBitMatrix m(FSide, FSide);
  for (int y = 0; y < FSide; ++y) {
    uint8_t* out = m.Row(y);
    const TQRLine& row = rows[size_t(y)];
    for (int x = 0; x < FSide; x += 8) {
      const uint8_t* cells = kQRSpread.Cells[(row[size_t(x >> 6)] >> (x & 63)) & 0xFF];
      if (FSide - x >= 8)
        std::memcpy(out + x, cells, 8);
      else
        std::memcpy(out + x, cells, size_t(FSide - x));
    }
  }
  return m;
}
