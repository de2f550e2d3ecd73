/*
 * Encodes text as Code 39 elements, narrow or wide, and paints them once widths in dots are given.
 * Conversion to symbol text is a separate step: callers run Code39SymbolText or HIBCSymbolText
 * first and hand the result to Code39Elements, which adds start, stop and gaps but neither expands
 * full ASCII nor adds a check character. Both steps reject characters through BadChar.
 */
#include "barcodes/linear/code39_painter.h"

#include <array>
#include <cstdint>

#include "base/my_exception.h"
#include "base/keyed_exception.h"

namespace {

// The position of a character is its value and its index in kCode39Patterns, so the two tables
// must keep the same order.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";

// The value of each character below 128, -1 for the others: looked up once per character
// instead of searched.
constexpr auto kCode39Values = [] {
  std::array<int8_t, 128> t{};
  for (int8_t& v : t) v = -1;
  for (int v = 0; v < 44; ++v) t[size_t(uint8_t(kCode39Chars[v]))] = int8_t(v);
  return t;
}();

// Nine elements, bar first; bit 8 is the first element, a set bit a wide element.
const uint16_t kCode39Patterns[44] = {0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064,  // 0-9
                                      0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C,  // A-J
                                      0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016,  // K-T
                                      0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0,                              // U-Z
                                      0x085, 0x184, 0x0C4, 0x0A8, 0x0A2, 0x08A, 0x02A, 0x094};  // - . sp $ / + % *

// Full ASCII pairs of the characters 0..127; single characters stand for themselves.
const char* const kCode39FullASCII[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O", "$P", "$Q", "$R",
    "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E", " ",  "/A", "/B", "/C", "/D", "/E",
    "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
    "9",  "/Z", "%F", "%G", "%H", "%I", "%J", "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",
    "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N",
    "%O", "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O", "+P", "+Q",
    "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T"};

// The reported position counts from 1, while i counts from 0.
[[noreturn]] void BadChar(const QString& text, qsizetype i, const char* what) {
  throw EKeyedException("strEncoderCannotEncodeChar",
                        {QLatin1String(what), QString(text.at(i)), QString::number(i + 1), text},
                        QStringLiteral("%1 cannot encode the character \"%2\" at position %3 of \"%4\"")
                            .arg(QLatin1String(what), QString(text.at(i)))
                            .arg(i + 1)
                            .arg(text));
}

void AppendChar(TBarElements& p, int value) {
  // Even bits are the five bars, odd bits the four spaces. For "0", 0x034 has bits 5, 4 and 2 set:
  // a wide space, then two wide bars.
  for (int e = 8; e >= 0; --e) p.Add(e % 2 == 0 ? bmBar : bmLight, (kCode39Patterns[value] >> e) & 1);
}

}  // namespace

int Code39Value(QChar c) { return c.unicode() > 127 ? -1 : kCode39Values[c.unicode()]; }

QChar Code39CheckChar(const QString& text) {
  // "AB1" sums to 10 + 11 + 1 = 22, which gives "M". The remainder is at most 42, so the result is
  // never "*".
  int sum = 0;
  for (QChar c : text) sum += std::max(Code39Value(c), 0);
  const int v = sum % 43;
  return v == 38 ? QChar(u' ') : QChar(kCode39Chars[v]);
}

QString Code39FullASCII(const QString& text) {
  QString out;
  out.reserve(text.size() * 2);
  for (QChar c : text) out += QLatin1String(kCode39FullASCII[c.unicode() < 128 ? c.unicode() : 32]);
  return out;
}

QString Code39SymbolText(const QString& text, bool fullASCII) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int v = Code39Value(text.at(i));
    // Full ASCII needs only the range test, because its table turns every character below 128, "*"
    // included ("/J"), into characters of the 43.
    if (fullASCII ? text.at(i).unicode() > 127 : (v < 0 || v == 43)) BadChar(text, i, "Code 39");
  }
  return fullASCII ? Code39FullASCII(text) : text;
}

// The sum covers the whole text, and a character that would count 0 for lack of a value makes
// Code39SymbolText throw, so it never reaches a symbol.
QString HIBCSymbolText(const QString& text) { return Code39SymbolText(text, false) + Code39CheckChar(text); }

TBarElements Code39Elements(const QString& text) {
  TBarElements p;
  p.Items.reserve(size_t((text.size() + 2) * 10));
  AppendChar(p, 43);
  p.Add(bmLight, false);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int v = Code39Value(text.at(i));
    // Value 43 is the start and stop character, so a "*" in the data would end the symbol early.
    if (v < 0 || v == 43) BadChar(text, i, "Code 39");
    AppendChar(p, v);
    p.Add(bmLight, false);
  }
  // No gap follows the stop. With widths 1 and 3 a character takes 15 units and a gap 1, so "A" is
  // 15 + 1 + 15 + 1 + 15 = 47 wide.
  AppendChar(p, 43);
  return p;
}

TBarPattern Code39Pattern(const QString& text, int narrow, int wide) {
  return Code39Elements(text).Expand(narrow, wide);
}

void PaintCode39Bitmap(QImage& bitmap, const QString& text, int narrow, int wide) {
  // The widths are already in dots, so the module width stays at its default of 1.
  PaintBarPattern(bitmap, Code39Pattern(text, narrow, wide));
}
