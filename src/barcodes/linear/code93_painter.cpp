/*
 * Encodes text as Code 93 and paints it. Code93Values turns each character into one value, or a
 * shift and a letter, and appends the two check values; Code93Pattern then frames the values with
 * start, stop and a closing bar. Unlike the two-width codes, each symbol is a fixed row of nine
 * modules, so the pattern is built directly and only the module width scales it.
 */
#include "barcodes/linear/code93_painter.h"

#include <string_view>

#include "base/my_exception.h"
#include "base/keyed_exception.h"

namespace {

const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Nine modules per symbol, leftmost module in bit 8; values 0..46, then start/stop.
const uint16_t kCode93Patterns[48] = {0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A,  // 0-9
                                      0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134,  // A-J
                                      0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6,  // K-T
                                      0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                              // U-Z
                                      0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,  // - . sp $ / + %
                                      0x126, 0x1DA, 0x1D6, 0x132,                       // ($) (%) (/) (+)
                                      0x15E};                                           // start/stop

// Index of the start/stop pattern; check values are remainders of 47 and so never reach it.
constexpr int kStartStop = 47;

// The shift and letter of each character 0..127 without a symbol of its own:
// "$" 43, "%" 44, "/" 45, "+" 46 stand for the shift values.
const char* const kCode93FullASCII[128] = {
    "%U",    "$A",    "$B",    "$C",    "$D",    "$E",    "$F",    "$G",    "$H",    "$I",    "$J",    "$K",    "$L",
    "$M",    "$N",    "$O",    "$P",    "$Q",    "$R",    "$S",    "$T",    "$U",    "$V",    "$W",    "$X",    "$Y",
    "$Z",    "%A",    "%B",    "%C",    "%D",    "%E",    nullptr, "/A",    "/B",    "/C",    nullptr, nullptr, "/F",
    "/G",    "/H",    "/I",    "/J",    nullptr, "/L",    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "/Z",    "%F",    "%G",    "%H",    "%I",    "%J",    "%V",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "%K",    "%L",    "%M",    "%N",    "%O",    "%W",    "+A",    "+B",    "+C",    "+D",    "+E",    "+F",    "+G",
    "+H",    "+I",    "+J",    "+K",    "+L",    "+M",    "+N",    "+O",    "+P",    "+Q",    "+R",    "+S",    "+T",
    "+U",    "+V",    "+W",    "+X",    "+Y",    "+Z",    "%P",    "%Q",    "%R",    "%S",    "%T"};

int BasicValue(QChar c) {
  // Must come before toLatin1(), which cannot represent every character above 127 and could yield
  // a false match.
  if (c.unicode() > 127) return -1;
  // The loop stops before the terminating zero of the string, so NUL gets no value here and takes
  // its shift pair instead.
  for (int v = 0; v < 43; ++v)
    if (kCode93Chars[v] == c.toLatin1()) return v;
  return -1;
}

// Weights run 1, 2, 3 and so on from the last value back to the first, starting again at 1 after
// maxWeight.
int CheckValue(const std::vector<int>& values, int maxWeight) {
  int sum = 0, weight = 1;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    sum += *it * weight;
    weight = weight == maxWeight ? 1 : weight + 1;
  }
  return sum % 47;
}

void AppendSymbol(TBarPattern& p, int value) {
  // Bit 8 is drawn first: 0x114 for "0" gives bar, three light, bar, light, bar, two light.
  for (int b = 8; b >= 0; --b) p.Append((kCode93Patterns[value] >> b) & 1 ? bmBar : bmLight, 1);
}

}  // namespace

bool Code93IsBasicChar(QChar c) { return BasicValue(c) >= 0; }

std::vector<int> Code93Values(const QString& text) {
  std::vector<int> values;
  values.reserve(size_t(text.size() * 2 + 2));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const int v = BasicValue(c);
    if (v >= 0) {
      values.push_back(v);
    } else if (c.unicode() < 128) {
      const char* pair = kCode93FullASCII[c.unicode()];
      // The position in "$%/+" gives the shift value, so its order must match patterns 43 to 46.
      // For "a" the pair "+A" gives 46 and 10. The table is null only for basic characters, which
      // never get here.
      values.push_back(43 + int(std::string_view("$%/+").find(pair[0])));
      values.push_back(BasicValue(QChar(pair[1])));
    } else {
      throw EKeyedException("strEncoderCannotEncodeChar",
                            {QStringLiteral("Code 93"), QString(c), QString::number(i + 1), text},
                            QStringLiteral("Code 93 cannot encode the character \"%1\" at position %2 of \"%3\"")
                                .arg(QString(c))
                                .arg(i + 1)
                                .arg(text));
    }
  }
  // The order matters: the second check value also covers the first. For "AB" (10, 11) the first
  // is 11 + 2 × 10 = 31, the second 31 + 2 × 11 + 3 × 10 = 83, which leaves 36.
  values.push_back(CheckValue(values, 20));
  values.push_back(CheckValue(values, 15));
  return values;
}

TBarPattern Code93Pattern(const QString& text) {
  const std::vector<int> values = Code93Values(text);
  TBarPattern p;
  p.Modules.reserve(values.size() * 9 + 19);
  AppendSymbol(p, kStartStop);
  for (int v : values) AppendSymbol(p, v);
  AppendSymbol(p, kStartStop);
  // The stop pattern ends in a light module; this bar closes that last space. "AB" has four values
  // and so 9 × 4 + 19 = 55 modules.
  p.Append(bmBar, 1);
  return p;
}

void PaintCode93Bitmap(QImage& bitmap, const QString& text, int moduleWidth) {
  PaintBarPattern(bitmap, Code93Pattern(text), moduleWidth);
}
