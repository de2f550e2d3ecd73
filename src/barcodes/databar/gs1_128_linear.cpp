// GS1-128 as a GS1 linear symbol: one Code 128 module row that starts with start C and FNC1,
// optionally with a CC-A/CC-B or a CC-C above it, joined by a one-module separator row.
#include "barcodes/code128/code128_symbols.h"
#include "barcodes/databar/composite.h"
#include "barcodes/databar/rss_barcode_1d.h"
#include "base/my_exception.h"

namespace {

enum TSet { setA, setB, setC };
constexpr int kStartC = 105, kFNC1 = 102, kCodeC = 99, kShift = 98;
constexpr int kCodeA = 101;  // in sets B and C
constexpr int kCodeB = 100;  // in sets A and C

// The function value a character of the data stands for (FNC1, 101, 100, FNC2, FNC3), or -1.
int FunctionValue(char16_t c) {
  switch (c) {
    case u'\u00CA':
      return kFNC1;
    case u'\u00C9':
      return 101;
    case u'\u00C8':
      return 100;
    case u'\u00C5':
      return 97;
    case u'\u00C4':
      return 96;
    default:
      return -1;
  }
}

bool IsDigitAt(const QString& s, int i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; }

// Whether a control character comes before the next lower-case letter from position `from`
// ('c'), the letter first ('l'), or neither is left (0).
char FirstControlOrLower(const QString& s, int from) {
  for (int i = from; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    if (c < 32) return 'c';
    if (c >= u'a' && c <= u'z') return 'l';
  }
  return 0;
}

bool InSet(char16_t c, TSet set) { return set == setA ? c < 96 : (c >= 32 && c < 128); }
int ValueIn(char16_t c, TSet set) { return set == setA && c < 32 ? c + 64 : c - 32; }

}  // namespace

std::vector<int> GS1128SymbolValues(const QString& code, int linkage, bool checkCharacter, QString* finalSet) {
  std::vector<int> v{kStartC, kFNC1};
  TSet set = setC;
  const int n = int(code.size());
  for (int i = 0; i < n;) {
    const char16_t c = code[i].unicode();
    const int f = FunctionValue(c);
    if (f < 0 && c >= 128) {  // no Code 128 value
      ++i;
      continue;
    }
    if (set == setC) {
      if (IsDigitAt(code, i) && IsDigitAt(code, i + 1)) {
        v.push_back((c - u'0') * 10 + (code[i + 1].unicode() - u'0'));
        i += 2;
        continue;
      }
      if (f == kFNC1 || f == kCodeA || f == kCodeB) {  // the functions set C has
        v.push_back(f);
        if (f != kFNC1) set = f == kCodeA ? setA : setB;
        ++i;
        continue;
      }
      set = FirstControlOrLower(code, i) == 'c' ? setA : setB;
      v.push_back(set == setA ? kCodeA : kCodeB);
      continue;
    }
    if (IsDigitAt(code, i) && IsDigitAt(code, i + 1) && IsDigitAt(code, i + 2) && IsDigitAt(code, i + 3)) {
      v.push_back(kCodeC);
      set = setC;
      continue;
    }
    if (f >= 0) {
      // The same value in either set; 100 in set A and 101 in set B change the set.
      v.push_back(f);
      if (set == setA && f == kCodeB) set = setB;
      if (set == setB && f == kCodeA) set = setA;
      ++i;
      continue;
    }
    if (!InSet(c, set)) {
      const TSet other = set == setA ? setB : setA;
      const char next = FirstControlOrLower(code, i + 1);
      if ((set == setA && next == 'c') || (set == setB && next == 'l')) {
        v.push_back(kShift);
        v.push_back(ValueIn(c, other));
        ++i;
        continue;
      }
      v.push_back(set == setA ? kCodeB : kCodeA);
      set = other;
    }
    v.push_back(ValueIn(c, set));
    ++i;
  }
  if (linkage == 1) v.push_back(set == setA ? kCodeB : set == setB ? kCodeC : kCodeA);
  if (linkage == 2) v.push_back(set == setA ? kCodeC : set == setB ? kCodeA : kCodeB);
  if (checkCharacter) {
    int sum = v[0];
    for (size_t k = 1; k < v.size(); ++k) sum += v[k] * int(k);
    v.push_back(sum % 103);
  }
  v.push_back(Code128StopValue);
  if (finalSet) *finalSet = set == setA ? QStringLiteral("A") : set == setB ? QStringLiteral("B") : QStringLiteral("C");
  return v;
}

void TRSSBarcode1D::PaintGS1128Linear() {
  Code128Set = QStringLiteral("C");
  const bool linked = !secondaryCode.isEmpty();
  const std::vector<int> values =
      GS1128SymbolValues(code, linked ? (EAN128WithCCC ? 2 : 1) : 0, checkCharacter, &Code128Set);
  const int s = int(values.size());  // symbol characters: start, data, check and stop
  std::vector<int8_t> row;
  row.reserve(size_t(11 * s + 2));
  for (int value : values) {
    const QString widths = QLatin1String(Code128Pattern(value));
    PutBarPattern(row, QStringLiteral("bwbwbwb").left(widths.size()), int(row.size()), widths);
  }
  const int width = int(row.size());
  for (QChar c : code)
    if (FunctionValue(c.unicode()) < 0 && c.unicode() < 128) codeText += c;

  int top = TopMargin + offsetY, left = 0;
  if (linked) {
    TBarMatrix cc;
    int ccLeft = 0;
    if (EAN128WithCCC) {
      const int room = (s * 11 + 16) / 17;
      if (room < 5) throw EMyException(QStringLiteral("UCC-128 is too small"));
      TJ4LCC_C ccc;
      ccc.Code = secondaryCode;
      ccc.PDFColumns = room - 4;
      cc = ccc.paintPDF417();
      left = 7;
    } else {
      if (s < 9) throw EMyException(QStringLiteral("Linear component is too short."));
      cc = CompositeComponentMatrix(secondaryCode, ccColumns);
      const int steps = (s - 9) / 2;
      ccLeft = width - (cc.empty() ? 0 : int(cc[0].size())) - 11 * steps - 3 + (steps == 0 ? 2 : 0);
    }
    const int ccRows = AddComponentRows(cc, ccLeft, top).second;
    top += ccRows * BarHeight2D;
    std::vector<int8_t> sep(row.size());
    for (size_t c = 0; c < row.size(); ++c) sep[c] = row[c] ? 0 : 1;
    Layout.Add(left, top, x, std::move(sep));
    top += x;
  }
  Layout.Add(left, top, BarHeight, std::move(row));
  const int shift = Layout.Normalize();
  const int barsBottom = top + BarHeight;
  CurrentX = LeftMargin + Layout.Columns() * x;
  CurrentY = barsBottom + TextLineHeight();
  HumanText = humanReadableCode.isEmpty() ? codeText : humanReadableCode;
  TextTop = TextTopBelow(barsBottom);
  TextRight = LeftMargin + (left + shift + width) * x;
}
