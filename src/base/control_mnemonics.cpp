#include "base/control_mnemonics.h"

#include <QByteArray>
#include <array>

#include "base/ansi_codec.h"

namespace {

constexpr std::array<const char*, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};

// Only plain decimal digits count as a number: a sign, blanks or a "$" hexadecimal prefix
// inside a mnemonic would turn a typo into some unintended control character.
bool ReadDecimal(const QString& text, qsizetype from, qsizetype count, int& value) {
  value = 0;
  for (qsizetype i = from; i < from + count; ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    value = value * 10 + (c.unicode() - '0');
  }
  return true;
}

QString CharOfCode(int code) {
  if (code <= 0xFFFF) return QString(QChar(static_cast<char16_t>(code)));
  if (code <= 0x10FFFF) {
    const char32_t point = static_cast<char32_t>(code);
    return QString::fromUcs4(&point, 1);
  }
  return QStringLiteral(" ");
}

// The Data Matrix function codewords are carried as the characters whose ANSI codes they are.
QString AnsiChar(int code) { return FromAnsi(QByteArray(1, static_cast<char>(code))); }

}  // namespace

QString ControlCharName(int code) {
  if (code >= 0 && code < 32) return QString::fromLatin1(kControlNames[static_cast<size_t>(code)]);
  if (code == 127) return QStringLiteral("DEL");
  return {};
}

QString DecodeControlMnemonics(const QString& text, bool toTildeD, bool toUnderscoreHex) {
  if (!text.contains(QLatin1String("<#"))) return text;

  QString s = text;
  for (int code = 0; code < 32; ++code)
    s.replace(QStringLiteral("<#%1>").arg(ControlCharName(code)),
              QStringLiteral("<#%1>").arg(code, 3, 10, QLatin1Char('0')));
  s.replace(QLatin1String("<#DEL>"), QLatin1String("<#127>"));
  if (s.size() <= 5) return s;

  QString result;
  result.reserve(s.size());
  qsizetype p = 0;
  while (p < s.size()) {
    if (p + 5 < s.size() && s.at(p) == QLatin1Char('<') && s.at(p + 1) == QLatin1Char('#') &&
        s.at(p + 5) == QLatin1Char('>')) {
      int value = 0;
      if (!ReadDecimal(s, p + 2, 3, value)) {
        result += QLatin1Char('<');
        ++p;
        continue;
      }
      if (toTildeD)
        result += QStringLiteral("~d%1").arg(value, 3, 10, QLatin1Char('0'));
      else if (toUnderscoreHex)
        result += QLatin1Char('_') + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
      else
        result += QChar(static_cast<char16_t>(value));
      p += 6;
      continue;
    }
    result += s.at(p);
    ++p;
  }
  return result;
}

QString DecodeTildeEscapes(const QString& text) {
  const QString s = DecodeControlMnemonics(text);
  QString result;
  result.reserve(s.size());
  qsizetype i = 0;
  const qsizetype n = s.size();
  while (i < n) {
    const QChar c = s.at(i);
    if (c != QLatin1Char('~') || i == n - 1) {
      result += c;
      ++i;
      continue;
    }
    const QChar x = s.at(i + 1);
    const qsizetype after = n - (i + 2);  // characters behind x
    int value = 0;
    if (x == QLatin1Char('~')) {
      result += QLatin1Char('~');
      i += 2;
    } else if (x == QLatin1Char('d') && after >= 3) {
      result += ReadDecimal(s, i + 2, 3, value) ? CharOfCode(value) : QStringLiteral(" ");
      i += 5;
    } else if (x == QLatin1Char('e') && after >= 6) {
      result += ReadDecimal(s, i + 2, 6, value) ? CharOfCode(value) : QStringLiteral(" ");
      i += 8;
    } else if (x == QLatin1Char('1')) {
      result += AnsiChar(232);
      i += 2;
    } else if (x == QLatin1Char('2') && after >= 3) {
      result += s.mid(i + 2, 3) + AnsiChar(233);
      i += 5;
    } else if (x == QLatin1Char('3')) {
      result += AnsiChar(234);
      i += 2;
    } else if (x == QLatin1Char('5')) {
      result += AnsiChar(236);
      i += 2;
    } else if (x == QLatin1Char('6')) {
      result += AnsiChar(237);
      i += 2;
    } else if (x.unicode() >= 64 && x.unicode() <= 90) {
      result += QChar(static_cast<char16_t>(x.unicode() - 64));
      i += 2;
    } else {
      ++i;  // the tilde goes; x is read as an ordinary character next
    }
  }
  return result;
}
