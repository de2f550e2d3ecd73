// Table values taken from the Zint barcode library (backend/pdf417.c, rss.c, composite.c),
// Copyright 2008-2022 Robin Stuart and others, under the BSD 3-Clause licence: see docs/third_party.md.
#include "barcodes/databar/composite.h"

#include "base/my_exception.h"

#include "barcodes/databar/rss_util.h"
#include "barcodes/pdf417/pdf417_patterns.h"
#include "barcodes/pdf417/reed_solomon_929.h"

namespace {
// Component sizes in bits by column count: CC-A sizes first, then CC-B.
const std::vector<int> kSizesA[3] = {
    {59, 78, 88, 108, 118, 138, 167}, {78, 98, 118, 138, 167}, {78, 108, 138, 167, 197}};
const std::vector<int> kSizesB[3] = {
    {208, 256, 296, 336}, {208, 304, 416, 536, 648, 768}, {208, 264, 352, 496, 672, 840, 1016, 1184}};
// Start of each column count's formats in kCCA, the running total of the kSizesA lengths (7, 5,
// 5). A size added there needs its row in kCCA and a change here.
const int kFirstVariantA[3] = {0, 7, 12};

// CC-A formats: rows, correction codewords, left/centre/right row address numbers.
struct TCCAVariant {
  // Row address numbers count from 1; a Centre of 0 marks the two-column formats, which draw no
  // centre pattern.
  int Rows, EC, Left, Centre, Right;
};
// Rows times columns has to equal data plus correction codewords. The first format holds 59 bits
// in 6 codewords, and 6 + 4 = 5 * 2.
const TCCAVariant kCCA[17] = {
    {5, 4, 39, 0, 19},  {6, 4, 1, 0, 33},   {7, 5, 32, 0, 12},  {8, 5, 8, 0, 40},  {9, 6, 14, 0, 46},
    {10, 6, 43, 0, 23}, {12, 7, 20, 0, 52}, {4, 4, 11, 43, 23}, {5, 5, 1, 33, 13}, {6, 6, 5, 37, 17},
    {7, 7, 15, 47, 27}, {8, 7, 21, 1, 33},  {3, 4, 40, 20, 52}, {4, 5, 43, 23, 3}, {5, 6, 46, 26, 6},
    {6, 7, 34, 14, 46}, {7, 8, 29, 9, 41},
};

// MicroPDF417 formats used by CC-B: columns, rows, correction codewords, row address numbers.
struct TMicroVariant {
  int Columns, Rows, EC, Left, Centre, Right;
};
const TMicroVariant kMicroB[18] = {
    {2, 17, 10, 36, 0, 36},  {2, 20, 11, 19, 0, 19}, {2, 23, 13, 9, 0, 17},   {2, 26, 15, 27, 0, 35},
    {3, 15, 21, 37, 37, 37}, {3, 20, 26, 1, 17, 33}, {3, 26, 32, 1, 9, 17},   {3, 32, 38, 21, 29, 37},
    {3, 38, 44, 15, 31, 47}, {3, 44, 50, 1, 25, 49}, {4, 10, 16, 15, 15, 15}, {4, 12, 18, 25, 25, 25},
    {4, 15, 21, 37, 37, 37}, {4, 20, 26, 1, 17, 33}, {4, 26, 32, 1, 9, 17},   {4, 32, 38, 21, 29, 37},
    {4, 38, 44, 15, 31, 47}, {4, 44, 50, 1, 25, 49},
};
// Works like kFirstVariantA, for kMicroB and the kSizesB lengths (4, 6, 8).
const int kFirstMicroB[3] = {0, 4, 10};

const uint16_t kRapSide[52] = {
    0x322, 0x3A2, 0x3B2, 0x332, 0x372, 0x37A, 0x33A, 0x3BA, 0x39A, 0x3DA, 0x3CA, 0x38A, 0x30A,
    0x31A, 0x312, 0x392, 0x3D2, 0x3D6, 0x3D4, 0x394, 0x3B4, 0x3A4, 0x3A6, 0x3AE, 0x3AC, 0x3A8,
    0x328, 0x32C, 0x32E, 0x326, 0x336, 0x3B6, 0x396, 0x316, 0x314, 0x334, 0x374, 0x364, 0x366,
    0x36E, 0x36C, 0x368, 0x348, 0x358, 0x35C, 0x35E, 0x34E, 0x34C, 0x344, 0x346, 0x342, 0x362,
};
const uint16_t kRapCentre[52] = {
    0x2CE, 0x24E, 0x26E, 0x22E, 0x226, 0x236, 0x216, 0x212, 0x21A, 0x23A, 0x232, 0x222, 0x262,
    0x272, 0x27A, 0x2FA, 0x2F2, 0x2F6, 0x276, 0x274, 0x264, 0x266, 0x246, 0x242, 0x2C2, 0x2E2,
    0x2E6, 0x2E4, 0x2EC, 0x26C, 0x22C, 0x228, 0x268, 0x2E8, 0x2C8, 0x2CC, 0x2C4, 0x2C6, 0x286,
    0x28E, 0x28C, 0x29C, 0x298, 0x2B8, 0x2B0, 0x290, 0x2D0, 0x250, 0x258, 0x25C, 0x2DC, 0x2DE,
};

// Appends the pattern with its highest bit first, one element per module, 1 for a bar.
void PutBits(std::vector<int8_t>& row, uint32_t pattern, int length) {
  for (int b = length - 1; b >= 0; --b) row.push_back(int8_t((pattern >> b) & 1));
}

int NextRap(int v) { return v == 52 ? 1 : v + 1; }

// Rows with row address patterns: `centreAfter` = data column the centre pattern follows (-1 none).
TBarMatrix RapRows(const std::vector<int>& cw, int columns, int rows, int left, int centre, int right, bool leftRap,
                   int centreAfter) {
  TBarMatrix m;
  for (int r = 0; r < rows; ++r) {
    std::vector<int8_t> row;
    // The left number picks the cluster even when its pattern is not drawn: 39 gives 38 % 3 = 2,
    // the next row 0. No left number in the tables runs past 52 within its symbol, so the clusters
    // keep turning; a wrap from 52 to 1 would give cluster 0 twice in a row.
    const int cluster = (left - 1) % 3;
    if (leftRap) PutBits(row, kRapSide[left - 1], 10);
    for (int c = 0; c < columns; ++c) {
      // Codewords fill the symbol row by row, so cw must hold at least rows * columns of them.
      PutBits(row, PDF417Patterns[cluster][cw[size_t(r * columns + c)]], 17);
      if (c == centreAfter) PutBits(row, kRapCentre[centre - 1], 10);
    }
    PutBits(row, kRapSide[right - 1], 10);
    // A single bar module closes the row. Two columns with both side patterns give 10 + 2 * 17 +
    // 10 + 1 = 55 modules.
    row.push_back(1);
    m.push_back(std::move(row));
    left = NextRap(left);
    centre = NextRap(centre);
    right = NextRap(right);
  }
  return m;
}

// Byte compaction of a composite: 920, latch, groups of 6 bytes as 5 codewords, single bytes.
// A group needs 5 free data positions; asking for 6 (as once done for CC-B) wrote the last group
// of a component that holds a multiple of 6 bytes as single bytes and dropped its final byte.
// Empty when the bytes do not all fit: a component must never carry part of its data.
std::vector<int> CompositeBytes(const std::vector<uint8_t>& bytes, int count, int dataCount) {
  std::vector<int> cw{920, 901};
  int pos = 0, groups = 0, singles = 0;
  while (count - pos >= 6 && dataCount - int(cw.size()) >= 5) {
    // Six bytes are below 2^48, which is less than 900^5, so five base-900 digits hold them.
    uint64_t v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 8) | bytes[size_t(pos + i)];
    const size_t at = cw.size();
    cw.resize(at + 5);
    // Digits come out lowest first and are stored from the back: a group worth 1024 ends in 1,
    // 124.
    for (int i = 4; i >= 0; --i, v /= 900) cw[at + size_t(i)] = int(v % 900);
    pos += 6;
    ++groups;
  }
  while (pos < count && int(cw.size()) < dataCount) {
    cw.push_back(bytes[size_t(pos++)]);
    ++singles;
  }
  if (pos < count) return {};
  // Latch 924 promises whole groups of six, 901 allows single bytes after them. 42 bytes make
  // seven groups and take 924; 26 bytes leave two singles and keep 901.
  if (groups > 0 && singles == 0) cw[1] = 924;
  return cw;
}
}  // namespace

QByteArray TJ4LCC::Data() const {
  QByteArray out;
  // Keeps the low byte of each character, so Code has to carry one byte per character.
  for (QChar c : Code) out.append(char(c.unicode() & 0xFF));
  return out;
}

int TJ4LCC::PutPattern(std::vector<int8_t>& row, const QString& colours, int column, const QString& widths) const {
  return PutBarPattern(row, colours, column, widths, 1, moduleWidth);
}

// Reads 17 bits from the top and writes each run's length as one digit: 0x1FEA8 gives "81111113".
// The start value -1 for last keeps the first bit from closing a run that never began.
QString TJ4LCC::WidthsFromBits(uint32_t pattern) {
  QString out;
  int run = 0, last = -1;
  for (int b = 16; b >= 0; --b) {
    const int v = (pattern >> b) & 1;
    if (v != last && last != -1) {
      out += QChar('0' + run);
      run = 0;
    }
    last = v;
    ++run;
  }
  out += QChar('0' + run);
  return out;
}

TBarMatrix TJ4LCC_A::paintPDF417() {
  const int columns = PDFColumns;
  if (columns < 2 || columns > 4) return {};
  const int ci = columns - 2;
  TJ4LRSSUtil util;
  // CC-A sizes stand before the CC-B ones, so the index that pack returns also tells which kind of
  // component is needed.
  util.CCSizes = kSizesA[ci];
  util.CCSizes.insert(util.CCSizes.end(), kSizesB[ci].begin(), kSizesB[ci].end());
  util.CCSizes.push_back(0);
  std::vector<uint8_t> bits;
  const int c = util.pack(Data(), bits, 0);
  if (c < 0) return {};
  // The data needs a CC-B size. The other object packs Code again with the same list and is told
  // the size by its position behind the CC-A entries.
  if (c >= int(kSizesA[ci].size())) {
    TJ4LCC_B b;
    b.Code = Code;
    b.PDFColumns = columns;
    b.SizeIndex = c - int(kSizesA[ci].size());
    return b.paintPDF417();
  }
  // With 3 columns and c = 2 this is 7 + 2 = 9: 118 bits in 6 rows. The bits split into 69 and 49,
  // giving 7 + 5 = 12 codewords, and 6 for correction fill the 18 places.
  SelectedVariant = kFirstVariantA[ci] + c;
  const TCCAVariant& v = kCCA[SelectedVariant];
  const int size = kSizesA[ci][size_t(c)];
  // Groups of 69 bits become 7 base-928 codewords; the last group of r bits r / 10 + 1.
  std::vector<int> cw;
  for (int start = 0; start < size; start += 69) {
    const int r = std::min(69, size - start);
    // 69 bits do not fit a 64-bit integer.
    unsigned __int128 value = 0;
    for (int b = 0; b < r; ++b) value = (value << 1) | unsigned(TJ4LRSSUtil::Bit(bits, start + b));
    const int n = r == 69 ? 7 : r / 10 + 1;
    std::vector<int> group(static_cast<size_t>(n));
    for (int i = n - 1; i >= 0; --i, value /= 928) group[size_t(i)] = int(value % 928);
    cw.insert(cw.end(), group.begin(), group.end());
  }
  // Correction is computed over the data codewords alone, before anything is appended to them.
  const std::vector<int> ec = RS929Check(cw, v.EC);
  cw.insert(cw.end(), ec.begin(), ec.end());
  // Three columns drop the left pattern and put the centre one after the first data column; four
  // put it after the second, two have none.
  return RapRows(cw, columns, v.Rows, v.Left, v.Centre, v.Right, columns != 3,
                 columns == 3   ? 0
                 : columns == 4 ? 1
                                : -1);
}

TBarMatrix TJ4LCC_B::paintPDF417() {
  const int columns = PDFColumns;
  if (columns < 2 || columns > 4) return {};
  const int ci = columns - 2;
  TJ4LRSSUtil util;
  util.CCSizes = kSizesA[ci];
  util.CCSizes.insert(util.CCSizes.end(), kSizesB[ci].begin(), kSizesB[ci].end());
  util.CCSizes.push_back(0);
  std::vector<uint8_t> bits;
  const int c = util.pack(Data(), bits, 0);
  if (c < 0) return {};
  // A size handed over by TJ4LCC_A is taken as it is; a negative SizeIndex means that the position
  // is worked out from pack's own choice.
  int index = SizeIndex >= 0 ? SizeIndex : c - int(kSizesA[ci].size());
  if (index < 0) index = 0;
  // Also catches the closing 0 of the size list, which has no format.
  if (index >= int(kSizesB[ci].size())) return {};
  SelectedVariant = kFirstMicroB[ci] + index;
  const TMicroVariant& v = kMicroB[SelectedVariant];
  const int bytes = kSizesB[ci][size_t(index)] / 8;
  // The smallest format has 2 * 17 - 10 = 24 places. Its 26 bytes need 2 leading codewords, 4 * 5
  // for the groups and 2 singles, which fills them exactly.
  const int dataCount = v.Columns * v.Rows - v.EC;
  std::vector<int> cw = CompositeBytes(bits, bytes, dataCount);
  if (cw.empty()) return {};
  while (int(cw.size()) < dataCount) cw.push_back(900);
  const std::vector<int> ec = RS929Check(cw, v.EC);
  cw.insert(cw.end(), ec.begin(), ec.end());
  return RapRows(cw, columns, v.Rows, v.Left, v.Centre, v.Right, true, columns == 3 ? 0 : columns == 4 ? 1 : -1);
}

TBarMatrix TJ4LCC_C::paintPDF417() {
  TJ4LRSSUtil util;
  util.colCnt = PDFColumns;
  util.rowCnt = PDFRows;
  std::vector<uint8_t> bits;
  // With -1 the result is used as a byte count, not a size index, and pack may change the column
  // and row counts. Both are copied back below, so painting alters this object's PDFColumns and
  // PDFRows.
  const int bytes = util.pack(Data(), bits, -1);
  if (bytes < 0) return {};
  PDFColumns = util.colCnt;
  PDFRows = util.rowCnt;
  const int e = util.eccCnt;
  // Level n stands for 2^(n + 1) correction codewords: 8 is level 2, 32 is level 4. Other counts
  // are taken as level 5.
  PDFECLevel = e == 8 ? 2 : e == 16 ? 3 : e == 32 ? 4 : 5;
  const int columns = (PDFColumns < 1 || PDFColumns > 30) ? 1 : PDFColumns;
  const int maxRows = PDFMaxRows > 90 ? 90 : PDFMaxRows;
  const int limit = maxRows <= 0 ? 928 : columns * maxRows;
  int rows = (std::min(limit, 5 * (bytes / 6) + bytes % 6 + e + 2) + columns - 1) / columns;
  // Three rows are the least a PDF417 symbol may have; a larger PDFRows raises the height further.
  rows = std::max({rows, 3, PDFRows});
  // PDF417 ends at 90 rows and 928 codewords; a symbol beyond either comes back empty.
  if (rows > 90 || rows * columns > 928) return {};
  FRuntimeRows = rows;
  const int total = rows * columns;
  std::vector<int> cw = CompositeBytes(bits, bytes, total - e - 1);  // codeword 0 is the length
  if (cw.empty()) return {};
  cw.insert(cw.begin(), 0);
  while (int(cw.size()) < total - e) cw.push_back(900);
  // The length counts itself, the data and the padding but no correction codewords, and must be
  // set before RS929Check because the correction covers it.
  cw[0] = total - e;
  const std::vector<int> ec = RS929Check(cw, e);
  cw.insert(cw.end(), ec.begin(), ec.end());
  const int level = PDFECLevel;
  TBarMatrix m;
  for (int r = 0; r < rows; ++r) {
    std::vector<int8_t> row;
    // The row indicators spread the row count, level and column count over three rows, in a
    // different order left and right. With 10 rows, 4 columns and level 3, row 4 has k = 1 and
    // base 30: left is 30 + 9 + 0 = 39, right 30 + 3 = 33.
    const int k = r % 3, base = 30 * (r / 3);
    const int left = k == 0 ? base + (rows - 1) / 3 : k == 1 ? base + 3 * level + (rows - 1) % 3 : base + columns - 1;
    const int right = k == 0 ? base + columns - 1 : k == 1 ? base + (rows - 1) / 3 : base + 3 * level + (rows - 1) % 3;
    PutBits(row, 0x1FEA8, 17);  // start pattern 8 1 1 1 1 1 1 3
    PutBits(row, PDF417Patterns[k][left], 17);
    for (int c = 0; c < columns; ++c) PutBits(row, PDF417Patterns[k][cw[size_t(r * columns + c)]], 17);
    PutBits(row, PDF417Patterns[k][right], 17);
    PutBits(row, 0x3FA29, 18);  // stop pattern 7 1 1 3 1 1 1 2 1
    m.push_back(std::move(row));
  }
  return m;
}

// Starts with CC-A, which passes on to CC-B when the data needs it; TJ4LCC_C is not tried. The
// matrix is empty for columns outside 2..4 or data that cannot be packed.
TBarMatrix CompositeComponentMatrix(const QString& data, int columns) {
  TJ4LCC_A a;
  a.Code = data;
  a.PDFColumns = columns;
  return a.paintPDF417();
}
