#include "barcodes/databar/rss_limited.h"

#include <array>
#include <cstdint>
#include <vector>

#include "base/my_exception.h"

#include "barcodes/databar/databar_tables.h"
#include "barcodes/databar/databar_widths.h"

namespace {
constexpr int kLimitedCharacters = 2013571;

// Of each group's odd and even element sets, the widths of the side with fewer values (1,192
// sets in all), computed once; the other side has thousands of values and is computed per
// character. Never changed after.
struct TLimitedSideWidths {
  std::array<bool, 7> Even{};   // the even side is the one kept
  std::array<int, 7> Offset{};  // the group's first set in Widths
  std::array<int, 7> Count{};
  std::vector<std::array<uint8_t, 7>> Widths;
};

const TLimitedSideWidths& LimitedSideWidths() {
  static const TLimitedSideWidths table = [] {
    TLimitedSideWidths t;
    for (int g = 0; g < 7; ++g) {
      const TDataBarGroup& grp = DataBarLimitedGroups[g];
      const int size = (g < 6 ? DataBarLimitedGroups[g + 1].Base : kLimitedCharacters) - grp.Base;
      const int oddCount = (size + grp.T - 1) / grp.T;
      t.Even[size_t(g)] = grp.T <= oddCount;
      t.Offset[size_t(g)] = int(t.Widths.size());
      t.Count[size_t(g)] = t.Even[size_t(g)] ? grp.T : oddCount;
      for (int v = 0; v < t.Count[size_t(g)]; ++v) {
        const TRSSWidths w = t.Even[size_t(g)] ? GetRSSWidths(v, grp.EvenModules, 7, grp.EvenWidest, false)
                                               : GetRSSWidths(v, grp.OddModules, 7, grp.OddWidest, true);
        std::array<uint8_t, 7> cells{};
        for (size_t i = 0; i < 7; ++i) cells[i] = uint8_t(w[i]);
        t.Widths.push_back(cells);
      }
    }
    return t;
  }();
  return table;
}

// The widths of one side: from the table when it holds that side's value, else computed.
TRSSWidths LimitedSide(int g, bool even, int v) {
  const TLimitedSideWidths& table = LimitedSideWidths();
  const TDataBarGroup& grp = DataBarLimitedGroups[g];
  if (table.Even[size_t(g)] == even && v >= 0 && v < table.Count[size_t(g)]) {
    const std::array<uint8_t, 7>& cells = table.Widths[size_t(table.Offset[size_t(g)] + v)];
    TRSSWidths w{};
    for (size_t i = 0; i < 7; ++i) w[i] = cells[i];
    return w;
  }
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
  Layout.Add(left, top, BarHeight, row);
  Layout.Normalize();  // the linear row may start left of the component
  top += BarHeight;
  HumanText = humanReadableCode.isEmpty() ? GTINHumanText(code) : humanReadableCode;
  TextTop = top;
  TextRight = CurrentX;
  CurrentY = top + TextLineHeight();
}
