#include "barcodes/databar/rss14.h"

#include "base/char_classes.h"
#include "base/my_exception.h"

#include "barcodes/databar/composite.h"
#include "barcodes/databar/databar_tables.h"
#include "barcodes/databar/databar_widths.h"

namespace {
// The 8 widths of one character in natural order (odd, even, odd, ...).
std::array<int, 8> ComputeCharacterWidths(int value, bool outside) {
  const int first = outside ? 0 : 5, last = outside ? 4 : 8;
  int g = first;
  while (g < last && value >= DataBar14Groups[g + 1].Base) ++g;
  const TDataBarGroup& grp = DataBar14Groups[g];
  const int rest = value - grp.Base;
  const int vOdd = outside ? rest / grp.T : rest % grp.T;
  const int vEven = outside ? rest % grp.T : rest / grp.T;
  const TRSSWidths odd = GetRSSWidths(vOdd, grp.OddModules, 4, grp.OddWidest, outside);
  const TRSSWidths even = GetRSSWidths(vEven, grp.EvenModules, 4, grp.EvenWidest, !outside);
  std::array<int, 8> w{};
  for (int i = 0; i < 4; ++i) {
    w[size_t(2 * i)] = odd[size_t(i)];
    w[size_t(2 * i + 1)] = even[size_t(i)];
  }
  return w;
}

// The widths of every outside (0..2840) and inside (0..1596) character, computed once: the
// width algorithm costs more than all the rest of an encoding. Never changed after.
constexpr int kOutsideCharacters = 2841, kInsideCharacters = 1597;
using TCharacterWidths = std::array<std::array<uint8_t, 8>, kOutsideCharacters + kInsideCharacters>;

const TCharacterWidths& AllCharacterWidths() {
  static const TCharacterWidths table = [] {
    TCharacterWidths t{};
    for (int v = 0; v < kOutsideCharacters + kInsideCharacters; ++v) {
      const bool outside = v < kOutsideCharacters;
      const std::array<int, 8> w = ComputeCharacterWidths(outside ? v : v - kOutsideCharacters, outside);
      for (size_t i = 0; i < 8; ++i) t[size_t(v)][i] = uint8_t(w[i]);
    }
    return t;
  }();
  return table;
}

std::array<int, 8> CharacterWidths(int value, bool outside) {
  if (value < 0 || value >= (outside ? kOutsideCharacters : kInsideCharacters))
    return ComputeCharacterWidths(value, outside);
  const auto& cells = AllCharacterWidths()[size_t(outside ? value : kOutsideCharacters + value)];
  std::array<int, 8> w{};
  for (size_t i = 0; i < 8; ++i) w[i] = cells[i];
  return w;
}

}  // namespace

long long TJ4LRSS::ItemNumber(const QString& code, long long limit, const char* what) {
  QStringView t = QStringView(code).trimmed();
  // A GTIN-14 typed with its own check digit is taken when that digit is right.
  if (t.size() == 14 && IsDigit(t[13]) && UPCEANCheckDigit(t.first(13)) == t[13].unicode() - '0') t.chop(1);
  bool digits = !t.isEmpty() && t.size() <= 13;
  for (QChar c : t) digits = digits && IsDigit(c);
  if (!digits)
    throw EMyException(QString::fromStdString(std::string("'") + code.toStdString() + "' is not a valid " + what +
                                              " number: up to 13 digits without the check digit"));
  // At most 13 digits: the value fits, and reading them here spares a conversion of the text.
  long long v = 0;
  for (QChar c : t) v = v * 10 + (c.unicode() - '0');
  if (v > limit) throw EMyException(QString::fromStdString("Value to encode is higher than " + std::to_string(limit)));
  return v;
}

std::array<int, 42> TJ4LRSS::encodeRSS14(long long value) {
  if (flinkFlag) value += 10000000000000LL;
  const long long leftPair = value / 4537077, rightPair = value % 4537077;
  const int chars[4] = {int(leftPair / 1597), int(leftPair % 1597), int(rightPair / 1597), int(rightPair % 1597)};
  std::array<std::array<int, 8>, 4> w;
  for (int i = 0; i < 4; ++i) w[size_t(i)] = CharacterWidths(chars[i], i % 2 == 0);

  int checksum = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j) checksum += w[size_t(i)][size_t(j)] * DataBar14Weights[8 * i + j];
  checksum %= 79;
  if (checksum >= 8) ++checksum;
  if (checksum >= 72) ++checksum;
  fleftChecksum = checksum / 9;
  frightChecksum = checksum % 9;

  std::array<int, 42> t{};
  for (int i = 0; i < 8; ++i) {
    t[size_t(i)] = w[0][size_t(i)];
    t[size_t(20 - i)] = w[1][size_t(i)];
    t[size_t(21 + i)] = w[3][size_t(i)];
    t[size_t(41 - i)] = w[2][size_t(i)];
  }
  for (int i = 0; i < 5; ++i) {
    t[size_t(8 + i)] = DataBar14Finders[fleftChecksum][i];
    t[size_t(33 - i)] = DataBar14Finders[frightChecksum][i];
  }
  return t;
}

void TJ4LRSS::paintBarcode() {
  TRSSBarcode1D::paintBarcode();
  if (barType != J4LSYMBOL_RSS14) return;
  if (fformat >= FORMAT_LIMITED) fformat = FORMAT_REGULAR;
  flinkFlag = !secondaryCode.isEmpty();
  CurrentX = LeftMargin;
  CurrentY = TopMargin;
  BarHeight = std::max(BarHeight, 33 * x);
  // Values of 10^13 and more are outside the symbology: refused, never wrapped.
  const std::array<int, 42> widths = encodeRSS14(ItemNumber(code, 9999999999999LL, "GS1 DataBar"));
  if (fformat == FORMAT_REGULAR || fformat == FORMAT_TRUNCATED)
    paintLinearBarcode(widths);
  else
    paintStackedBarcode(widths);
}

void TJ4LRSS::paintLinearBarcode(const std::array<int, 42>& widths) {
  std::vector<int8_t> row;
  row.reserve(112);  // 96 modules (the guards and 42 elements) and the room of AppendElementWidths' writes
  row.insert(row.end(), {0, 1});
  AppendElementWidths(row, widths.data(), 42, false);
  row.insert(row.end(), {0, 1});
  if (fformat == FORMAT_TRUNCATED) BarHeight = 13 * x;

  std::vector<int8_t> sep;  // only a linked symbol has a separator
  if (flinkFlag) {
    sep.assign(row.size(), 0);
    const int n = int(row.size());
    for (int c = 4; c < n - 4; ++c)
      if (c < 18 || (c > 30 && c < 65) || c > 77) sep[size_t(c)] = row[size_t(c)] ? 0 : 1;
    // Within a finder the spaces alternate from the finder's outer end: the right finder is
    // mirrored, so its run goes from the right (as the standard draws it).
    for (int c = 18; c <= 30; ++c) sep[size_t(c)] = (row[size_t(c)] == 0 && sep[size_t(c - 1)] != 1) ? 1 : 0;
    for (int c = 77; c >= 65; --c) sep[size_t(c)] = (row[size_t(c)] == 0 && sep[size_t(c + 1)] != 1) ? 1 : 0;
    if (fleftChecksum == 3) {
      sep[27] = 0;
      sep[28] = 1;
    }
  }
  paintRows({&row, 1}, sep, 0, 4, 1);
}

void TJ4LRSS::paintStackedBarcode(const std::array<int, 42>& widths) {
  const bool omni = fformat == FORMAT_STACKED_OMNIDIRECTIONAL;
  const int rows = omni ? 5 : 3, bottom = rows - 1;
  TBarMatrix m;
  FillBarMatrix(m, rows, 50, 0);
  {
    std::vector<int8_t> top{0, 1};
    AppendElementWidths(top, widths.data(), 21, false);
    top.insert(top.end(), {1, 0});
    m[0] = std::move(top);
    std::vector<int8_t> low{1, 0};
    AppendElementWidths(low, widths.data() + 21, 21, true);
    low.insert(low.end(), {0, 1});
    m[size_t(bottom)] = std::move(low);
  }
  if (!omni) {
    auto& sep = m[1];
    sep[0] = 0;
    for (int c = 1; c < 50; ++c) {
      const int8_t t = m[0][size_t(c)], b = m[2][size_t(c)];
      if (t != b)
        sep[size_t(c)] = (c >= 4 && c <= 45) ? int8_t(!sep[size_t(c - 1)]) : 0;
      else
        sep[size_t(c)] = t ? 0 : 1;
    }
  } else {
    auto finderSeparator = [](const std::vector<int8_t>& from, std::vector<int8_t>& sep, int f0, int f1) {
      for (int c = 4; c <= 45; ++c) {
        if (c < f0 || c > f1)
          sep[size_t(c)] = from[size_t(c)] ? 0 : 1;
        else
          sep[size_t(c)] = from[size_t(c)] ? 0 : int8_t(!sep[size_t(c - 1)]);
      }
    };
    finderSeparator(m[0], m[1], 18, 30);
    for (int c = 4; c <= 45; ++c) m[2][size_t(c)] = int8_t((c - 4) % 2);
    finderSeparator(m[4], m[3], 19, 31);
    if (frightChecksum == 3) {
      m[3][29] = 1;
      m[3][28] = 0;
    }
  }
  std::vector<int8_t> sep(50, 0);
  if (flinkFlag) {
    for (int c = 4; c < 46; ++c) {
      if (c < 18 || c > 30)
        sep[size_t(c)] = m[0][size_t(c)] ? 0 : 1;
      else
        sep[size_t(c)] = (m[0][size_t(c)] == 0 && sep[size_t(c - 1)] != 1) ? 1 : 0;
    }
    if (fleftChecksum == 3) {
      sep[27] = 0;
      sep[28] = 1;
    }
  }
  paintRows(m, sep, omni ? 2 : 1, omni ? 3 : 2, rows);
}

void TJ4LRSS::paintRows(std::span<std::vector<int8_t>> m, const std::vector<int8_t>& separator, int kind,
                        int compositeColumns, int countedRows) {
  int top = TopMargin;
  int symbolLeft = 0;
  const int width = m.empty() ? 0 : int(m[0].size());
  if (flinkFlag) {
    const int ccLeft = kind == 1 || kind == 2 ? 1 : kind == 3 ? 2 : 0;
    const auto [ccWidth, ccRows] = PaintComponent(ccLeft, top, compositeColumns);
    symbolLeft = kind == 0 ? ccWidth - width + 1 : 0;
    Layout.Add(symbolLeft, top + ccRows * BarHeight2D, x, separator);
    top += ccRows * BarHeight2D + x;
  }
  Layout.Rows.reserve(Layout.Rows.size() + m.size());
  if (kind == 0) {
    Layout.Add(symbolLeft, top, BarHeight, std::move(m[0]));
    top += BarHeight;
  } else if (kind == 1 || kind == 2) {
    const std::array<int, 5> heights =
        kind == 1 ? std::array<int, 5>{5 * x, x, 7 * x} : std::array<int, 5>{BarHeight, x, x, x, BarHeight};
    for (size_t r = 0; r < m.size(); ++r) {
      Layout.Add(symbolLeft, top, heights[r], std::move(m[r]));
      top += heights[r];
    }
  } else {
    int t = top;
    for (int r = 0; r < int(m.size()); ++r) {
      const int hgt = r % 4 == 0 ? BarHeight : x;
      Layout.Add(symbolLeft, t, hgt, std::move(m[size_t(r)]));
      t += hgt;
      if (r < countedRows) top += hgt;
    }
  }
  if (kind != 3)
    HumanText = humanReadableCode.isEmpty() ? GTINHumanText(code) : humanReadableCode;
  else
    HumanText = humanReadableCode;
  Layout.Normalize();
  TextTop = top;
  TextRight = CurrentX;
  CurrentY = top;
  CurrentX = width * x + x + LeftMargin;
}
