#include "barcodes/databar/rss_limited.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/my_exception.h"

#include "barcodes/databar/databar_tables.h"
#include "barcodes/databar/databar_widths.h"

namespace {
constexpr int kLimitedCharacters = 2013571;

// The odd and the even widths of every value of every group (53,608 sets, each packed four
// bits a width), enumerated once in value order: the width algorithm costs more than all the
// rest of a symbol. Never changed after.
struct TLimitedWidthSets {
  std::array<int, 7> OddFrom{}, EvenFrom{};  // a group's first set of each side in Sets
  std::array<int, 7> OddCount{}, EvenCount{};
  std::vector<uint32_t> Sets;
};

const TLimitedWidthSets& LimitedWidthSets() {
  static const TLimitedWidthSets table = [] {
    TLimitedWidthSets t;
    t.Sets.reserve(53608);
    auto add = [&t](int modules, int widest, bool noNarrow) {
      const size_t from = t.Sets.size();
      ForEachRSSWidths(modules, 7, widest, noNarrow, [&t](const TRSSWidths& w) {
        uint32_t packed = 0;
        for (size_t i = 0; i < 7; ++i) packed |= uint32_t(w[i]) << (4 * i);
        t.Sets.push_back(packed);
      });
      return int(t.Sets.size() - from);
    };
    for (size_t g = 0; g < 7; ++g) {
      const TDataBarGroup& grp = DataBarLimitedGroups[g];
      t.OddFrom[g] = int(t.Sets.size());
      t.OddCount[g] = add(grp.OddModules, grp.OddWidest, true);
      t.EvenFrom[g] = int(t.Sets.size());
      t.EvenCount[g] = add(grp.EvenModules, grp.EvenWidest, false);
    }
    return t;
  }();
  return table;
}

// The widths of one side: from the table when it holds that value, else computed.
TRSSWidths LimitedSide(int g, bool even, int v) {
  const TLimitedWidthSets& table = LimitedWidthSets();
  const int count = even ? table.EvenCount[size_t(g)] : table.OddCount[size_t(g)];
  if (v >= 0 && v < count) {
    const uint32_t packed = table.Sets[size_t((even ? table.EvenFrom[size_t(g)] : table.OddFrom[size_t(g)]) + v)];
    TRSSWidths w{};
    for (size_t i = 0; i < 7; ++i) w[i] = int(packed >> (4 * i) & 0xF);
    return w;
  }
  const TDataBarGroup& grp = DataBarLimitedGroups[g];
  return even ? GetRSSWidths(v, grp.EvenModules, 7, grp.EvenWidest, false)
              : GetRSSWidths(v, grp.OddModules, 7, grp.OddWidest, true);
}

std::array<int, 14> LimitedCharacter(int value) {
  int g = 0;
  while (g < 6 && value >= DataBarLimitedGroups[g + 1].Base) ++g;
  const TDataBarGroup& grp = DataBarLimitedGroups[g];
  const int rest = value - grp.Base;
  const TRSSWidths odd = LimitedSide(g, false, rest / grp.T);
  const TRSSWidths even = LimitedSide(g, true, rest % grp.T);
  std::array<int, 14> w{};
  for (int i = 0; i < 7; ++i) {
    w[size_t(2 * i)] = odd[size_t(i)];
    w[size_t(2 * i + 1)] = even[size_t(i)];
  }
  return w;
}
}  // namespace

std::array<int, 42> TJ4LRSSLimited::createPattern() {
  long long value = ItemNumber(code, 1999999999999LL, "GS1 DataBar Limited");
  if (flinkFlag) value += 2015133531096LL;
  const std::array<int, 14> left = LimitedCharacter(int(value / 2013571));
  const std::array<int, 14> right = LimitedCharacter(int(value % 2013571));
  int checksum = 0;
  for (int j = 0; j < 14; ++j)
    checksum += left[size_t(j)] * DataBarLimitedWeights[j] + right[size_t(j)] * DataBarLimitedWeights[14 + j];
  checksum %= 89;
  std::array<int, 42> t{};
  for (int j = 0; j < 14; ++j) {
    t[size_t(j)] = left[size_t(j)];
    t[size_t(14 + j)] = DataBarLimitedChecks[checksum][j];
    t[size_t(28 + j)] = right[size_t(j)];
  }
  return t;
}

void TJ4LRSSLimited::paintBarcode() {
  TRSSBarcode1D::paintBarcode();
  if (barType != J4LSYMBOL_RSSLIMITED) return;
  fformat = FORMAT_LIMITED;
  flinkFlag = !secondaryCode.isEmpty();
  BarHeight = std::max(BarHeight, 10 * x);
  const std::array<int, 42> widths = createPattern();
  std::vector<int8_t> row;
  row.reserve(82);  // the guards and 42 elements of 70 modules, and the room of AppendElementWidths' writes
  row.insert(row.end(), {0, 1});
  AppendElementWidths(row, widths.data(), 42, false);
  row.insert(row.end(), {0, 1});
  CurrentX = int(row.size());  // the cells of the row; the margin is not added

  int top = TopMargin, left = 0;
  if (flinkFlag) {
    const auto [ccWidth, ccRows] = PaintComponent(0, top, 3);
    left = ccWidth - 74 + 1;
    std::vector<int8_t> sep(row.size(), 0);
    for (int c = 4; c <= 69; ++c) sep[size_t(c)] = row[size_t(c)] ? 0 : 1;
    Layout.Add(left, top + ccRows * BarHeight2D, x, sep);
    top += ccRows * BarHeight2D + x;
  }
  Layout.Add(left, top, BarHeight, std::move(row));
  Layout.Normalize();  // the linear row may start left of the component
  top += BarHeight;
  HumanText = humanReadableCode.isEmpty() ? GTINHumanText(code) : humanReadableCode;
  TextTop = top;
  TextRight = CurrentX;
  CurrentY = top + TextLineHeight();
}
