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
  // The next n (1 to 32) bits, the first of them the highest.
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

// Transposes a square block of N bits a side in place (N 32 or 64): bit c of word r goes to
// bit r of word c.
template <typename TWord, int N>
void QRTranspose(TWord (&a)[N]) {
  TWord m = TWord(~TWord(0)) >> (N / 2);
  for (int j = N / 2; j != 0; j >>= 1, m ^= TWord(m << j))
    for (int k = 0; k < N; k = ((k | j) + 1) & ~j) {
      const TWord t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= TWord(t << j);
      a[k | j] ^= t;
    }
}

// Bits 1, 3, 5 ... of x gathered in bits 0, 1, 2 ...: the first of each pair of modules a
// strip takes from its codewords, when called on x >> 1; the second, on x itself.
uint32_t QREvenBits(uint32_t x) {
  x &= 0x55555555u;
  x = (x | x >> 1) & 0x33333333u;
  x = (x | x >> 2) & 0x0F0F0F0Fu;
  x = (x | x >> 4) & 0x00FF00FFu;
  return (x | x >> 8) & 0x0000FFFFu;
}

struct TQRReversedBytes {
  uint8_t Of[256];
};
constexpr TQRReversedBytes MakeQRReversedBytes() {
  TQRReversedBytes t{};
  for (int v = 0; v < 256; ++v)
    for (int k = 0; k < 8; ++k) t.Of[v] |= uint8_t(((v >> k) & 1) << (7 - k));
  return t;
}
constexpr TQRReversedBytes kQRReversedBytes = MakeQRReversedBytes();

// The low n (1 to 16) bits of x in reverse order.
uint32_t QRReversed(uint32_t x, int n) {
  return (uint32_t(kQRReversedBytes.Of[x & 0xFF]) << 8 | kQRReversedBytes.Of[(x >> 8) & 0xFF]) >> (16 - n);
}

// How many rows from y on, going up or down, lie in `full`, at most `limit`, within y's word.
int QRRunOf(const TQRLine& full, int y, bool upward, int limit) {
  const uint64_t outside = ~full[size_t(y >> 6)];
  const int bit = y & 63;
  int run;
  if (upward) {
    const uint64_t ahead = outside << (63 - bit);  // row y in bit 63, the rows above it below
    run = std::min(ahead != 0 ? __builtin_clzll(ahead) : 64, bit + 1);
  } else {
    const uint64_t ahead = outside >> bit;  // rows past the side are outside
    run = ahead != 0 ? __builtin_ctzll(ahead) : 64 - bit;
  }
  return std::min(run, limit);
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
    : FVersion(version), FSide(QRTables::SymbolSide(version)), FInside{}, FDark(FSide), FData(FSide) {
  QROrRange(FInside, 0, FSide);
  // Rows first: every function pattern lies symmetrically about the diagonal but the dark
  // module, so the columns follow from the rows.
  std::vector<TQRLine>& dark = FDark.Rows;
  std::vector<TQRLine> area(static_cast<size_t>(FSide));  // every module that is not data

  // The finders with their separators.
  static constexpr uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
  auto finder = [&](int left, int top) {
    for (int y = std::max(top - 1, 0); y <= std::min(top + 7, FSide - 1); ++y) {
      const int from = std::max(left - 1, 0), width = std::min(left + 8, FSide) - from;
      QROrPattern(area[size_t(y)], from, (uint64_t(1) << width) - 1);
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

  for (int y = 0; y < FSide; ++y)
    for (size_t w = 0; w < FInside.size(); ++w) FData.Rows[size_t(y)][w] = FInside[w] & ~area[size_t(y)][w];
  FData.Columns = FData.Rows;
  // The dark modules' columns are their rows but for the dark module, whose mirror image is a
  // light module of the format area.
  FDark.Columns = FDark.Rows;
  QRSetModule(FDark.Columns[8], FSide - 8);
  FDark.Columns[size_t(FSide - 8)][0] &= ~(uint64_t(1) << 8);
}

void TQRSymbolLines::PlaceCodewords(const std::vector<uint8_t>& codewords) {
  // Strips of two columns, up and down in turn from the right. Where a run of rows has both
  // modules of the strip free, its bits come in pairs, the first for the right column: up to
  // 16 rows are taken as one 32-bit number and split into the two columns' bits.
  TQRBitReader bits(codewords);
  bool upward = true;
  for (int right = FSide - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing column is no part of any strip
    const TQRLine& rightFree = FData.Columns[size_t(right)];
    const TQRLine& leftFree = FData.Columns[size_t(right - 1)];
    TQRLine& rightColumn = FDark.Columns[size_t(right)];
    TQRLine& leftColumn = FDark.Columns[size_t(right - 1)];
    TQRLine bothFree, noneFree;
    for (size_t w = 0; w < bothFree.size(); ++w) {
      bothFree[w] = rightFree[w] & leftFree[w];
      noneFree[w] = ~(rightFree[w] | leftFree[w]) & FInside[w];
    }
    for (int y = upward ? FSide - 1 : 0; y >= 0 && y < FSide;) {
      const int run = QRRunOf(bothFree, y, upward, 16);
      if (run > 0) {
        const uint32_t pairs = bits.Take(2 * run);
        uint32_t rightBits = QREvenBits(pairs >> 1), leftBits = QREvenBits(pairs);  // bit j: the pair run - 1 - j
        int top = y - run + 1;
        if (!upward) {
          rightBits = QRReversed(rightBits, run);
          leftBits = QRReversed(leftBits, run);
          top = y;
        }
        QROrPattern(rightColumn, top, rightBits);
        QROrPattern(leftColumn, top, leftBits);
        y += upward ? -run : run;
        continue;
      }
      if (const int skipped = QRRunOf(noneFree, y, upward, FSide)) {  // a finder, the timing row ...
        y += upward ? -skipped : skipped;
        continue;
      }
      if (QRHasModule(rightFree, y)) rightColumn[size_t(y >> 6)] |= uint64_t(bits.Take(1)) << (y & 63);
      if (QRHasModule(leftFree, y)) leftColumn[size_t(y >> 6)] |= uint64_t(bits.Take(1)) << (y & 63);
      y += upward ? -1 : 1;
    }
    upward = !upward;
  }

  // The rows, read off the columns 32 × 32 modules at once for the small symbols, else 64 × 64.
  if (FSide <= 32) {
    uint32_t block[32] = {};
    for (int c = 0; c < FSide; ++c) block[c] = uint32_t(FDark.Columns[size_t(c)][0]);
    QRTranspose(block);
    for (int r = 0; r < FSide; ++r) FDark.Rows[size_t(r)][0] = block[r];
    return;
  }
  const int words = (FSide + 63) / 64;
  for (int columnWord = 0; columnWord < words; ++columnWord)
    for (int rowWord = 0; rowWord < words; ++rowWord) {
      uint64_t block[64] = {};
      const int columns = std::min(64, FSide - 64 * columnWord), rows = std::min(64, FSide - 64 * rowWord);
      for (int c = 0; c < columns; ++c) block[c] = FDark.Columns[size_t(64 * columnWord + c)][size_t(rowWord)];
      QRTranspose(block);
      for (int r = 0; r < rows; ++r) FDark.Rows[size_t(64 * rowWord + r)][size_t(columnWord)] = block[r];
    }
}

std::array<int, 8> TQRSymbolLines::MaskPenalties() const { return QRMaskPenaltiesOf(FDark, FData, QRMaskLinesOfAll()); }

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
      // Eight cells even at the end of a row: those past it are the next row's, written after.
      if (FSide - x >= 8 || y + 1 < FSide)
        std::memcpy(out + x, cells, 8);
      else
        std::memcpy(out + x, cells, size_t(FSide - x));
    }
  }
  return m;
}
