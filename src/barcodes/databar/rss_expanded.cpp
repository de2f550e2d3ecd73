#include "barcodes/databar/rss_expanded.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include "base/my_exception.h"

#include "barcodes/databar/databar_tables.h"
#include "barcodes/databar/databar_widths.h"
#include "barcodes/databar/rss_util.h"

namespace {
std::array<int, 8> ComputeExpandedCharacterWidths(int value) {
  int g = 0;
  while (g < 4 && value >= DataBarExpandedGroups[g + 1].Base) ++g;
  const TDataBarGroup& grp = DataBarExpandedGroups[g];
  const int rest = value - grp.Base;
  const TRSSWidths odd = GetRSSWidths(rest / grp.T, grp.OddModules, 4, grp.OddWidest, false);
  const TRSSWidths even = GetRSSWidths(rest % grp.T, grp.EvenModules, 4, grp.EvenWidest, true);
  std::array<int, 8> w{};
  for (int i = 0; i < 4; ++i) {
    w[size_t(2 * i)] = odd[size_t(i)];
    w[size_t(2 * i + 1)] = even[size_t(i)];
  }
  return w;
}

// The widths of every character value (0..4191), computed once: the width algorithm costs
// more than all the rest of an encoding. Never changed after.
constexpr int kCharacters = 4192;
using TExpandedCharacterWidths = std::array<std::array<uint8_t, 8>, kCharacters>;

const TExpandedCharacterWidths& AllExpandedCharacterWidths() {
  static const TExpandedCharacterWidths table = [] {
    TExpandedCharacterWidths t{};
    for (int v = 0; v < kCharacters; ++v) {
      const std::array<int, 8> w = ComputeExpandedCharacterWidths(v);
      for (size_t i = 0; i < 8; ++i) t[size_t(v)][i] = uint8_t(w[i]);
    }
    return t;
  }();
  return table;
}

// The widths of a character: from the table (every value a symbol can hold; the argument is
// the table, fetched once an encoding), else computed.
std::array<int, 8> encodeCharacter(const TExpandedCharacterWidths& table, int value) {
  if (value < 0 || value >= kCharacters) return ComputeExpandedCharacterWidths(value);
  const auto& cells = table[size_t(value)];
  std::array<int, 8> w;
  std::copy(cells.begin(), cells.end(), w.begin());
  return w;
}

// Checksum weights 3^e mod 211, by exponent: looked up, as the checksum asks for 8 per character.
constexpr std::array<int, 256> kPowers3Mod211 = [] {
  std::array<int, 256> p{};
  p[0] = 1;
  for (size_t e = 1; e < p.size(); ++e) p[e] = p[e - 1] * 3 % 211;
  return p;
}();

int Power3Mod211(int e) { return kPowers3Mod211[size_t(e)]; }

// A symbol row being built: its cells and where its finders' wide elements lie. A row holds
// at most 11 pairs of 49 modules, its guards and one module of offset. The finder runs serve
// only a separator row built from this one.
struct TRowBuild {
  static constexpr int kMaxCells = 49 * 11 + 5;
  static constexpr int kSlack = 16;  // room for whole 16-cell writes at the end
  static constexpr int kMaxPairs = 11;
  std::array<int8_t, kMaxCells + kSlack> Cells;
  // The cells of each pair's three wide finder elements, one run a pair, so a separator
  // visits only those in order and complements the rest in one sweep.
  std::array<std::array<int16_t, 2>, kMaxPairs> MarkRuns;
  int MarkRunCount = 0;
  int Size = 0;
  void Put(int width, int8_t colour) {
    width = std::clamp(width, 0, kMaxCells - Size);
    if (width <= kSlack) {
      // Elements are at most 9 modules wide: 16 cells written at once, the rest overwritten
      // by the elements that follow.
      const uint64_t cells8 = 0x0101010101010101ull * uint8_t(colour);
      std::memcpy(Cells.data() + Size, &cells8, 8);
      std::memcpy(Cells.data() + Size + 8, &cells8, 8);
    } else {
      std::fill_n(Cells.data() + Size, width, colour);
    }
    Size += width;
  }
  std::vector<int8_t> CellVector() const { return std::vector<int8_t>(Cells.begin(), Cells.begin() + Size); }
};

// Appends a pair's elements (alternating colours from `colour`); returns the colour after them.
// Each element is written as whole 8-cell blocks and overwritten from its end by the next.
int8_t PutPair(TRowBuild& row, const std::array<int, 21>& pair, int8_t colour) {
  // The three wide finder elements: 8..10 or 10..12, whichever sum to 13.
  const int wideFrom = pair[8] + pair[9] + pair[10] == 13 ? 8 : 10;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t cells8 = colour ? kOnes : 0;  // the element's colour in all 8 cells
  int size = row.Size;                   // kept here: the cell writes could alias the row's own
  auto put = [&](int first, int last) {
    for (int i = first; i < last; ++i, cells8 ^= kOnes) {
      const int width = pair[size_t(i)];
      if (width > 8 || size + width > TRowBuild::kMaxCells) {
        row.Size = size;
        row.Put(width, int8_t(cells8 & 1));
        size = row.Size;
        continue;
      }
      std::memcpy(row.Cells.data() + size, &cells8, 8);
      size += std::max(0, width);
    }
  };
  // With room for 16 cells after every element (all but a long row's last pairs), each element
  // of up to 16 modules (all of them: finder elements reach 9) is two blocks, unchecked.
  auto putRoomy = [&](int first, int last) {
    for (int i = first; i < last; ++i, cells8 ^= kOnes) {
      const int width = pair[size_t(i)];
      if (unsigned(width) > 16u) {
        row.Size = size;
        row.Put(width, int8_t(cells8 & 1));
        size = row.Size;
        continue;
      }
      std::memcpy(row.Cells.data() + size, &cells8, 8);
      std::memcpy(row.Cells.data() + size + 8, &cells8, 8);
      size += width;
    }
  };
  const bool roomy = size + 21 * 16 <= TRowBuild::kMaxCells;
  roomy ? putRoomy(0, wideFrom) : put(0, wideFrom);
  const int runFrom = size;
  roomy ? putRoomy(wideFrom, wideFrom + 3) : put(wideFrom, wideFrom + 3);
  if (row.MarkRunCount < TRowBuild::kMaxPairs)
    row.MarkRuns[size_t(row.MarkRunCount++)] = {int16_t(runFrom), int16_t(size)};
  roomy ? putRoomy(wideFrom + 3, 21) : put(wideFrom + 3, 21);
  row.Size = size;
  return int8_t(cells8 & 1);
}

// Separator from a symbol row, written over columns from..to of `sep` (a row of -1 outside
// the symbol): the complement outside finder elements; above a finder bar a space, above a
// finder space the opposite of the module to its left.
void WriteSeparatorFrom(const TRowBuild& row, std::vector<int8_t>& sep, int from, int to) {
  int8_t* out = sep.data();
  const int8_t* cells = row.Cells.data();
  const int8_t before = from > 0 ? out[from - 1] : int8_t(-1);  // the separator module to the left
  // Unmarked cells are the complement, whatever lies left of them; the finder runs then follow
  // left to right, each from the module just left of it.
  // Cells are 0 or 1 here, so the complement flips the low bit, eight cells at a time.
  int c = from;
  for (; c + 8 <= to; c += 8) {
    uint64_t eight;
    std::memcpy(&eight, cells + c, 8);
    eight ^= 0x0101010101010101ull;
    std::memcpy(out + c, &eight, 8);
  }
  for (; c < to; ++c) out[c] = int8_t(1 - cells[c]);
  for (int k = 0; k < row.MarkRunCount; ++k) {
    const int runFrom = std::max<int>(from, row.MarkRuns[size_t(k)][0]);
    const int runTo = std::min<int>(to, row.MarkRuns[size_t(k)][1]);
    int8_t left = runFrom > from ? out[runFrom - 1] : before;
    for (int c = runFrom; c < runTo; ++c) {
      left = int8_t(cells[c] == 1 || left == 1 ? 0 : 1);
      out[c] = left;
    }
  }
}

// Reverses n cells in place: eight-cell blocks from both ends swapped and byte-reversed, the
// few in the middle one by one.
void ReverseCells(int8_t* cells, int n) {
  int i = 0, j = n;
  for (; j - i >= 16; i += 8, j -= 8) {
    uint64_t front, back;
    std::memcpy(&front, cells + i, 8);
    std::memcpy(&back, cells + j - 8, 8);
    front = __builtin_bswap64(front);
    back = __builtin_bswap64(back);
    std::memcpy(cells + i, &back, 8);
    std::memcpy(cells + j - 8, &front, 8);
  }
  std::reverse(cells + i, cells + j);
}

std::vector<int8_t> SeparatorFrom(const TRowBuild& row, int width, int from, int to) {
  std::vector<int8_t> sep(size_t(width), -1);
  WriteSeparatorFrom(row, sep, from, to);
  return sep;
}
}  // namespace

int TJ4LRSSExpanded::encodeExpanded(const QString& data, std::vector<std::array<int, 21>>& pairs) {
  pairs.clear();
  // Room for the NUL the packing appends, so the bytes are handed over without a copy.
  QByteArray bytes;
  bytes.reserve(data.size() + 1);
  bytes.resize(data.size());
  char* out = bytes.data();
  for (QChar ch : data) {
    if (ch.unicode() > 255) return 0;
    *out++ = char(ch.unicode());
  }
  if (bytes.isEmpty() || TJ4LRSSUtil::Check2DData(bytes) != 0 || bytes.contains('^')) return 0;
  TJ4LRSSUtil util;
  util.rowWidth = fformat == FORMAT_EXPANDED_STACKED ? 2 * PairsPerRow() : 22;
  std::vector<uint8_t> bits;
  const int d = util.pack(std::move(bytes), bits, 1);
  if (d < 3 || d > 21) return 0;
  auto setBit = [&](int pos, int v) {
    if (v)
      bits[size_t(pos / 8)] |= uint8_t(0x80 >> (pos % 8));
    else
      bits[size_t(pos / 8)] &= uint8_t(~(0x80 >> (pos % 8)));
  };
  if (flinkFlag) setBit(0, 1);
  const int parity = d % 2 == 0 ? 1 : 0, size = d > 13 ? 1 : 0;
  const int b1 = TJ4LRSSUtil::Bit(bits, 1), b2 = TJ4LRSSUtil::Bit(bits, 2), b3 = TJ4LRSSUtil::Bit(bits, 3),
            b4 = TJ4LRSSUtil::Bit(bits, 4);
  if (b1 == 1) {
    setBit(2, parity);
    setBit(3, size);
  } else if (b2 == 0) {
    setBit(3, parity);
    setBit(4, size);
  } else if (b3 == 1 && b4 == 0) {  // methods 01100 and 01101
    setBit(6, parity);
    setBit(7, size);
  }
  std::array<int, 21> values;  // d is at most 21
  for (int k = 0; k < d; ++k) {
    // The 12 bits from bit 12k: within the three bytes from its byte on.
    const size_t at = size_t(12 * k / 8);
    const auto byteAt = [&](size_t i) { return i < bits.size() ? uint32_t(bits[i]) : 0u; };
    const uint32_t window = byteAt(at) << 16 | byteAt(at + 1) << 8 | byteAt(at + 2);
    values[size_t(k)] = int((window >> (12 - (12 * k) % 8)) & 0xFFFu);
  }
  const int* sequence = DataBarExpandedSequences[(d - 2) / 2];
  const int pairCount = (d + 2) / 2;
  pairs.assign(size_t(pairCount), std::array<int, 21>{});
  const TExpandedCharacterWidths& widths = AllExpandedCharacterWidths();
  int checksum = 0;
  for (int t = 0; t < d; ++t) {
    const int s = t + 1, pair = s / 2, finder = sequence[pair];
    const int row = s % 2 == 0 ? 2 * finder - 3 : 2 * finder - 2;
    const std::array<int, 8> w = encodeCharacter(widths, values[size_t(t)]);
    for (int j = 0; j < 8; ++j) checksum += w[size_t(j)] * Power3Mod211(8 * row + j);
    auto& p = pairs[size_t(pair)];
    if (s % 2 == 0)
      std::copy(w.begin(), w.end(), p.begin());  // the pair's left character
    else
      std::copy(w.begin(), w.end(), p.rbegin());  // its right one, mirrored
  }
  checksum %= 211;
  const std::array<int, 8> check = encodeCharacter(widths, 211 * (d - 3) + checksum);
  for (int j = 0; j < 8; ++j) pairs[0][size_t(j)] = check[size_t(j)];
  for (int i = 0; i < pairCount; ++i)
    for (int j = 0; j < 5; ++j) pairs[size_t(i)][size_t(8 + j)] = DataBarExpandedFinders[sequence[i] - 1][j];
  return d + 1;
}

void TJ4LRSSExpanded::paintBarcode() {
  TRSSBarcode1D::paintBarcode();
  if (barType != J4LSYMBOL_RSSEXPANDED) return;
  if (fformat != FORMAT_EXPANDED && fformat != FORMAT_EXPANDED_STACKED) fformat = FORMAT_EXPANDED;
  flinkFlag = !secondaryCode.isEmpty();
  CurrentX = LeftMargin;
  CurrentY = TopMargin;
  BarHeight = std::max(BarHeight, 34 * x);
  std::vector<std::array<int, 21>> pairs;
  const int n = encodeExpanded(code, pairs);
  // A symbol without its data would print a label that scans as nothing: refuse it.
  if (n == 0)
    throw EMyException(
        QString::fromStdString("'" + code.toStdString() +
                               "' cannot be encoded in GS1 DataBar Expanded: it holds characters outside the GS1 set "
                               "or is too long"));
  const bool halfLast = n % 2 == 1;
  if (halfLast)  // the last pair holds only its left character and finder
    for (int j = 13; j < 21; ++j) pairs.back()[size_t(j)] = 0;

  if (fformat == FORMAT_EXPANDED) {
    // The separator row lies between the symbol and a composite component: without one, it
    // is not made.
    TRowBuild row;
    row.Put(1, 0);
    row.Put(1, 1);
    int8_t colour = 0;
    for (const auto& p : pairs) colour = PutPair(row, p, colour);
    row.Put(1, colour);
    row.Put(1, int8_t(1 - colour));
    const int width = row.Size;
    const std::vector<int8_t> sep = flinkFlag ? SeparatorFrom(row, width, 4, width - 4) : std::vector<int8_t>();
    std::vector<int8_t> cells = row.CellVector();
    paintRows({&cells, 1}, sep, 3, 4, -1);
    return;
  }

  const int w = PairsPerRow(), rowCells = 49 * w + 4;
  const int p = int(pairs.size()), symbolRows = (p + w - 1) / w;
  // The matrix: each symbol row, and between two of them the separator from the row above,
  // the middle row and the separator from the row below; -1 outside a row's span. Built row
  // by row with only the row above kept for its separator.
  TBarMatrix m(size_t(4 * (symbolRows - 1) + 1));
  std::array<TRowBuild, 2> builds;
  std::array<bool, TRowBuild::kMaxPairs> reversed{};
  std::array<int, TRowBuild::kMaxPairs> spans{};
  std::vector<int8_t> sep;  // below a composite component; without one it is not made
  for (int r = 1; r <= symbolRows; ++r) {
    TRowBuild& row = builds[size_t((r - 1) % 2)];
    row.Size = 0;
    row.MarkRunCount = 0;
    const int first = (r - 1) * w, count = std::min(w, p - first);
    bool reverse = w % 2 == 0 && r % 2 == 0;
    if (reverse && r == symbolRows && count < w && (p - first - w) % 2 != 0) {
      reverse = false;
      row.Put(1, 0);  // starts one module to the right
    }
    reversed[size_t(r - 1)] = reverse;
    int8_t colour;
    if (w % 2 == 0 || r % 2 == 1) {
      row.Put(1, 0);
      row.Put(1, 1);
      colour = 0;
    } else {
      row.Put(1, 1);
      row.Put(1, 0);
      colour = 1;
    }
    for (int i = 0; i < count; ++i) colour = PutPair(row, pairs[size_t(first + i)], colour);
    const int8_t last = int8_t(1 - colour);
    row.Put(1, int8_t(1 - last));
    row.Put(1, last);
    spans[size_t(r - 1)] = row.Size;

    const int at = 4 * (r - 1);
    std::vector<int8_t>& cells = m[size_t(at)];
    cells.assign(size_t(rowCells), -1);
    std::copy(row.Cells.begin(), row.Cells.begin() + std::min(row.Size, rowCells), cells.begin());
    if (r == 1) {
      if (flinkFlag) sep = SeparatorFrom(row, rowCells, 4, row.Size - 4);
      continue;
    }
    const TRowBuild& above = builds[size_t(r % 2)];
    m[size_t(at - 3)].assign(size_t(rowCells), -1);
    WriteSeparatorFrom(above, m[size_t(at - 3)], 4, above.Size - 4);
    m[size_t(at - 1)].assign(size_t(rowCells), -1);
    WriteSeparatorFrom(row, m[size_t(at - 1)], 4, row.Size - 4);
    std::vector<int8_t>& middle = m[size_t(at - 2)];
    middle.assign(size_t(rowCells), -1);
    // Space and bar by turns from column 4, eight cells at a time.
    constexpr uint64_t kSpaceBar8 = 0x0100010001000100ull;  // cells 0, 1, 0, 1 ... in memory order
    int c = 4;
    for (; c + 8 <= rowCells - 4; c += 8) std::memcpy(middle.data() + c, &kSpaceBar8, 8);
    for (; c < rowCells - 4; ++c) middle[size_t(c)] = int8_t((c - 4) & 1);
  }
  // Mirror the marked rows within their span, with the separator rows built from them.
  for (int r = 0; r < symbolRows; ++r) {
    if (!reversed[size_t(r)]) continue;
    const int span = spans[size_t(r)];
    for (int mr : {4 * r - 1, 4 * r, 4 * r + 1})
      if (mr >= 0 && mr < int(m.size())) ReverseCells(m[size_t(mr)].data(), span);
  }
  paintRows(m, sep, 3, 4, 4 * (symbolRows - 1) + 1);
}
