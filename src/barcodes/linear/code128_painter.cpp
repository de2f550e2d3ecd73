/*
 * Turns text into Code 128 symbol values, then into bar and space modules, and paints them. With
 * set A, B or C chosen, MarkedValues reads the text left to right and obeys its markers; otherwise
 * the encoder picks the sets. GS1 data is first laid out as marked text and then takes the
 * MarkedValues path from set C. The value lists are complete before Code128PatternOf sees them, so
 * it only looks up widths.
 */
#include "barcodes/linear/code128_painter.h"

#include "base/char_classes.h"
#include "base/my_exception.h"
#include "base/keyed_exception.h"
#include "barcodes/code128/code128_encoder.h"
#include "barcodes/code128/code128_subsets.h"
#include "barcodes/code128/code128_symbols.h"

namespace {

constexpr int kFNC1 = 102, kCodeC = 99;

[[noreturn]] void Unencodable(const QString& text, qsizetype i, const char* set) {
  throw EKeyedException(
      "strEncoderCannotEncodeChar",
      {QStringLiteral("Code 128 set ") + QLatin1String(set), QString(text.at(i)), QString::number(i + 1), text},
      QStringLiteral("Code 128 set %1 cannot encode \"%2\" at position %3 of \"%4\"")
          .arg(QLatin1String(set), QString(text.at(i)))
          .arg(i + 1)
          .arg(text));
}

// The value of a character in set A (0..95) or B (32..127), -1 when the set lacks it.
int DataValue(int set, char16_t c) {
  // Set A places the control characters after the printable ones: character 1 gives 65, while "A"
  // (65) gives 33.
  if (set == ssA) return c < 32 ? c + 64 : (c < 96 ? c - 32 : -1);
  return c >= 32 && c < 128 ? c - 32 : -1;
}

std::vector<int> WithCheckAndStop(std::vector<int> values) {
  Code128AppendCheckAndStop(values);
  return values;
}

// A text drawn from a chosen set with the program's markers.
std::vector<int> MarkedValues(const QString& text, int set, QString* hr) {
  static const char* const kSetNames[3] = {"A", "B", "C"};
  // The start value is 103, 104 or 105 and set also indexes kSetNames, so ssA, ssB and ssC have to
  // be 0, 1 and 2.
  std::vector<int> values{103 + set};
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    // An "&" that comes last or before any other letter falls through and is treated as data,
    // which set C refuses.
    if (c == u'&' && i + 1 < n) {
      const QChar m = text.at(i + 1);
      int to = -1;
      if (m == u'G') {
        values.push_back(kFNC1);
        ++i;
        continue;
      }
      if (m == u'D') to = ssC;
      if (m == u'E') to = ssB;
      if (m == u'F') to = ssA;
      if (to >= 0) {
        // CODE C is 99 in A and B; CODE B is 100 and CODE A 101 wherever they exist.
        if (to != set) values.push_back(to == ssC ? kCodeC : (to == ssB ? 100 : 101));
        set = to;
        ++i;
        continue;
      }
    }
    if (set == ssC) {
      // Set C takes digits in adjacent pairs, "47" giving the value 47; a marker between the two
      // digits leaves a lone digit and throws.
      if (i + 1 >= n || !IsDigit(c) || !IsDigit(text.at(i + 1))) Unencodable(text, i, "C");
      values.push_back((c.unicode() - u'0') * 10 + (text.at(i + 1).unicode() - u'0'));
      if (hr) *hr += text.mid(i, 2);
      ++i;
      continue;
    }
    char16_t u = c.unicode();
    if (u >= 128 && u <= 255) {
      // In set B "é" (233) gives 100 and then 105 - 32 = 73. Set A has no value for 105, so there
      // the same letter throws.
      values.push_back(set == ssA ? 101 : 100);  // FNC4: the next character less 128
      u = char16_t(u - 128);
    }
    const int v = u <= 255 ? DataValue(set, u) : -1;
    if (v < 0) Unencodable(text, i, kSetNames[set]);
    values.push_back(v);
    if (hr) *hr += c;
  }
  // Only the start value is present when text is empty or holds nothing but markers for the set in
  // force. A lone "&G" passes, since FNC1 is a value.
  if (values.size() < 2) throw EMyException(QStringLiteral("Code 128: no data to encode in \"%1\"").arg(text));
  return WithCheckAndStop(std::move(values));
}

}  // namespace

std::vector<int> Code128PaintValues(const QString& text, TSubset128 subset, QString* humanReadable) {
  if (humanReadable) humanReadable->clear();
  if (subset == ssA || subset == ssB || subset == ssC) return MarkedValues(text, subset, humanReadable);
  const qsizetype bad = Code128InvalidChar(text);
  if (bad >= 0) Unencodable(text, bad, "A/B/C");
  std::vector<int> values = Code128SymbolValues(Code128Encode(Code128Tables(), text), true);
  if (values.empty()) throw EMyException(QStringLiteral("Code 128: no data to encode in \"%1\"").arg(text));
  if (humanReadable)
    *humanReadable = text.contains(QLatin1String("&G")) ? QString(text).remove(QStringLiteral("&G")) : text;
  return values;
}

TBarPattern Code128PatternOf(const std::vector<int>& values) {
  TBarPattern p;
  p.Modules.reserve(values.size() * 11 + 2);
  for (int v : values) {
    const char* widths = Code128Pattern(v);
    bool dark = true;
    // The digits of the width string alternate bar and space, starting with a bar; a null string
    // adds no modules.
    for (; widths && *widths; ++widths, dark = !dark) p.Append(dark ? bmBar : bmLight, *widths - '0');
  }
  return p;
}

QString PaintCode128Bitmap(QImage& bitmap, const QString& text, TSubset128 subset, int moduleWidth) {
  QString hr;
  PaintBarPattern(bitmap, Code128PatternOf(Code128PaintValues(text, subset, &hr)), moduleWidth);
  return hr;
}

std::vector<int> GS1128PaintValues(const QString& gs1Data) {
  if (gs1Data.isEmpty()) throw EMyException(QStringLiteral("GS1-128: no data to encode"));
  QString marked;
  BuildCode128Subsets(gs1Data, true, marked);
  // MarkedValues writes the start value itself from ssC, so the layout is passed without its first
  // character.
  return MarkedValues(marked.mid(1), ssC, nullptr);
}

void PaintGS1128Bitmap(QImage& bitmap, const QString& gs1Data, int moduleWidth) {
  PaintBarPattern(bitmap, Code128PatternOf(GS1128PaintValues(gs1Data)), moduleWidth);
}
