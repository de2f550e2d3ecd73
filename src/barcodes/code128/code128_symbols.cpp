/*
 * Turns a Code 128 symbol string or its text form into symbol values, and values into dark and
 * light modules. Both readers walk the characters with a set in force, which switch codes change
 * for good and a shift changes for one character. Each gives up with an empty vector as soon as a
 * character does not fit, so callers test for empty rather than catch an error. A readable text
 * leaves through Finish, which adds the check and stop values, and the result can then go to
 * Code128Modules.
 */
#include "barcodes/code128/code128_symbols.h"

#include <cstdint>

#include "base/char_classes.h"

namespace {

// ISO/IEC 15417 element widths of the values 0..106, bar, space, bar, space, bar, space.
const char* const kCode128Patterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

const TCode128State& State() { return Code128Tables(); }

std::vector<int> Finish(std::vector<int> values) {
  Code128AppendCheckAndStop(values);
  return values;
}

}  // namespace

// The start value and the first data value both carry weight 1, hence the sum is seeded with
// values[0] and the loop starts at 1. For 104, 33 (start B, "A") the sum is 104 + 1 * 33 = 137,
// and 137 % 103 = 34, giving 104, 33, 34, 106. Call it once per sequence: a second call would
// count the first check and stop as data.
void Code128AppendCheckAndStop(std::vector<int>& values) {
  // The weighted sum of Code128CheckValue, taken from the values themselves.
  int64_t sum = values.empty() ? 0 : values[0];
  for (size_t i = 1; i < values.size(); ++i) sum += int64_t(i) * values[i];
  values.push_back(int(sum % 103));
  values.push_back(Code128StopValue);
}

const char* Code128Pattern(int value) { return value >= 0 && value <= 106 ? kCode128Patterns[value] : nullptr; }

std::vector<int> Code128SymbolValues(const TCode128Symbols& symbols, bool fnc1Marker) {
  const TCode128State& s = State();
  std::vector<int> values;
  values.reserve(symbols.size() + 3);
  TCode128Set set = csNone;
  bool shifted = false;
  const size_t n = symbols.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = symbols[i];
    if (c >= c128StartA && c <= c128StartC) {
      // A start code is accepted only as the first character; changes of set further on must use
      // the switch codes.
      if (set != csNone) return {};
      set = TCode128Set(c - c128StartA);
      values.push_back(103 + set);
      continue;
    }
    if (set == csNone) return {};
    const TCode128Set readSet = shifted ? (set == csA ? csB : csA) : set;
    shifted = false;
    // Tested before the set C branch, which would reject "&" as a non-digit. FNC1 has the value
    // 102 in all three sets, so the set need not be looked at.
    if (fnc1Marker && c == u'&' && i + 1 < n && symbols[i + 1] == u'G') {
      values.push_back(102);
      ++i;
      continue;
    }
    // Set C takes two digits per value: "4", "7" becomes 47. Function and switch codes lie above
    // 255 and go on to the table look-up.
    if (set == csC && c < 256) {
      if (i + 1 >= n || c < u'0' || c > u'9' || symbols[i + 1] < u'0' || symbols[i + 1] > u'9') return {};
      values.push_back((c - u'0') * 10 + (symbols[i + 1] - u'0'));
      ++i;
      continue;
    }
    // Values has 267 entries per set, so 266 is the last index that may be read.
    if (c > 266) return {};
    const int v = s.Values[readSet][c];
    if (v < 0) return {};
    values.push_back(v);
    if (c == c128Shift) shifted = true;
    // The set changes only after the look-up, because a switch is written with its value in the
    // old set: c128CodeB is 100 whether it comes from A or C, but c128CodeA has no value in A.
    if (c >= c128CodeA && c <= c128CodeC) set = TCode128Set(c - c128CodeA);
  }
  if (values.empty()) return {};
  return Finish(std::move(values));
}

std::vector<int> Code128TextFormValues(const QString& textForm) {
  const TCode128State& s = State();
  if (textForm.isEmpty()) return {};
  const QChar first = textForm.at(0);
  if (first != u'A' && first != u'B' && first != u'C') return {};
  TCode128Set set = TCode128Set(first.unicode() - u'A');
  std::vector<int> values{103 + set};
  bool shifted = false;
  const qsizetype n = textForm.size();
  for (qsizetype i = 1; i < n; ++i) {
    const QChar c = textForm.at(i);
    if (c == u'&' && i + 1 < n && textForm.at(i + 1) >= u'A' && textForm.at(i + 1) <= u'G') {
      // A name is the symbol value 96 + its letter; what it means depends on the set.
      const int v = 96 + (textForm.at(i + 1).unicode() - u'A');
      // The same name differs by set: "&F" is value 101, which is FNC4 in set A but the switch to
      // A in set B. In set C, "&A" to "&D" fall on 96..99, which are digit pairs there.
      const char16_t code = s.Tables[set][v];
      if (code < 256) return {};  // a digit pair of set C, not a name
      values.push_back(v);
      ++i;
      if (code == c128Shift) shifted = true;
      if (code >= c128CodeA && code <= c128CodeC) set = TCode128Set(code - c128CodeA);
      continue;
    }
    if (set == csC) {
      if (i + 1 >= n || !IsDigit(c) || !IsDigit(textForm.at(i + 1))) return {};
      values.push_back((c.unicode() - u'0') * 10 + (textForm.at(i + 1).unicode() - u'0'));
      ++i;
      continue;
    }
    const TCode128Set readSet = shifted ? (set == csA ? csB : csA) : set;
    shifted = false;
    if (c.unicode() > 127) return {};
    const int v = s.Values[readSet][c.unicode()];
    if (v < 0) return {};
    values.push_back(v);
  }
  return Finish(std::move(values));
}

// A value's six widths end in a space, so each value can start dark again; the stop's seventh
// element is the closing bar. The reserve adds 2 because the stop is 13 modules wide instead of
// 11. Values without a pattern add no modules.
std::vector<bool> Code128Modules(const std::vector<int>& values) {
  std::vector<bool> modules;
  modules.reserve(values.size() * 11 + 2);
  for (int v : values) {
    const char* p = Code128Pattern(v);
    if (!p) continue;
    bool dark = true;
    for (; *p; ++p, dark = !dark) modules.insert(modules.end(), size_t(*p - '0'), dark);
  }
  return modules;
}
