#include "barcodes/linear/codabar_painter.h"

#include <array>
#include <cstdint>

#include "base/my_exception.h"
#include "base/keyed_exception.h"
#include "barcodes/linear/linear_widths.h"

namespace {

constexpr char kCodabarChars[] = "0123456789-$:/.+ABCD";

// Seven elements bar first; bit 6 is the first element, a set bit a wide element.
const uint8_t kCodabarPatterns[20] = {0x03, 0x06, 0x09, 0x60, 0x12, 0x42, 0x21, 0x24, 0x30, 0x48,  // 0-9
                                      0x0C, 0x18, 0x45, 0x51, 0x54, 0x15,                          // - $ : / . +
                                      0x1A, 0x29, 0x0B, 0x0E};                                     // A B C D

// The index in kCodabarChars of each character below 128, -1 for the others: looked up once
// per character instead of searched.
constexpr auto kCodabarIndex = [] {
  std::array<int8_t, 128> t{};
  for (int8_t& i : t) i = -1;
  for (int i = 0; i < 20; ++i) t[size_t(uint8_t(kCodabarChars[i]))] = int8_t(i);
  return t;
}();

int CharIndex(QChar c) { return c.unicode() > 127 ? -1 : kCodabarIndex[c.unicode()]; }

bool IsStartStop(QChar c) { return CharIndex(c.toUpper()) >= 16; }

}  // namespace

bool CodabarIsShortChar(QChar c) {
  const int i = CharIndex(c);
  return i >= 0 && i < 12;
}

QString CodabarSymbolText(const QString& text) {
  if (text.size() >= 2 && IsStartStop(text.front()) && IsStartStop(text.back())) {
    // Already in upper case: the text itself, without a copy.
    if (text.front() == text.front().toUpper() && text.back() == text.back().toUpper()) return text;
    QString s = text;
    s.front() = s.front().toUpper();
    s.back() = s.back().toUpper();
    return s;
  }
  return QStringLiteral("A") + text + QStringLiteral("A");
}

TBarElements CodabarElements(const QString& text) {
  const QString s = CodabarSymbolText(text);
  TBarElements p;
  p.Items.reserve(size_t(s.size()) * 8);  // seven elements and a gap per character
  for (qsizetype i = 0; i < s.size(); ++i) {
    const int c = CharIndex(s.at(i));
    const bool edge = i == 0 || i == s.size() - 1;
    if (c < 0 || (c >= 16) != edge)
      throw EKeyedException(
          "strEncoderCannotEncodeChar", {QStringLiteral("Codabar"), QString(s.at(i)), QString::number(i + 1), s},
          QStringLiteral("Codabar cannot encode the character \"%1\" in \"%2\"").arg(QString(s.at(i)), text));
    if (i > 0) p.Add(bmLight, false);
    for (int e = 6; e >= 0; --e) p.Add(e % 2 == 0 ? bmBar : bmLight, (kCodabarPatterns[c] >> e) & 1);
  }
  return p;
}

TBarPattern CodabarPattern(const QString& text, int narrow, int wide) {
  return CodabarElements(text).Expand(narrow, wide);
}

void PaintCodabarBitmap(QImage& bitmap, const QString& text, TBarCodeRatio ratio, int narrow) {
  if (narrow <= 0) narrow = MinNarrowBarWidth(ratio, bcCodabar);
  PaintBarPattern(bitmap, CodabarPattern(text, narrow, WideBarWidth(narrow, ratio, bcCodabar)));
}
