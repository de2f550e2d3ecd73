/*
 * Converts label text between control characters, "<#...>" mnemonics, tilde escapes and the forms
 * label printers read. The printer encoders first turn mnemonics into characters or escapes, then
 * scan from left to right and rewrite the tildes. ScanNumericMnemonics finds the mnemonics for
 * both numeric converters, which differ only in the writer they pass in. The functions with a
 * fieldCommand parameter may change it, so the caller has to use it after the call, not before.
 */
#include "barcodes/codec/printer_text_codec.h"

#include "base/ansi_codec.h"
#include "base/char_classes.h"

namespace {

// Plain decimal digits only: a sign or blanks would turn a typo into a control character.
bool ReadDecimal(const QString& text, qsizetype from, qsizetype count, int& value) {
  value = 0;
  // Nine digits at most keep value within an int: 999999999 still fits, ten digits might not.
  if (count <= 0 || count > 9) return false;
  for (qsizetype i = from; i < from + count; ++i) {
    if (!IsDigit(text.at(i))) return false;
    value = value * 10 + (text.at(i).unicode() - u'0');
  }
  return true;
}

// Codes above 0xFFFF become a surrogate pair, so the result can be two QChars long.
QString CharOfCode(int code) {
  if (code >= 0 && code <= 0xFFFF) return QString(QChar(char16_t(code)));
  if (code > 0xFFFF && code <= 0x10FFFF) {
    const char32_t point = char32_t(code);
    return QString::fromUcs4(&point, 1);
  }
  return QStringLiteral(" ");
}

// Three is the least width, not a limit: 7 gives "~d007", 1234 gives "~d1234".
QString TildeD(int value) { return QStringLiteral("~d%1").arg(value, 3, 10, QLatin1Char('0')); }

QString HexEscape(int value) { return QStringLiteral("_%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

// The code of a mnemonic's inner text: a control name, "DEL" or decimal digits; a blank (32)
// otherwise. Names count as well as numbers: "<#CR>" is a carriage return wherever it stands.
int MnemonicCode(const QString& inner) {
  // Names are compared exactly, capitals included, and before the digits are tried. An empty inner
  // text fails in ReadDecimal and ends as 32.
  for (int code = 0; code < 32; ++code)
    if (inner == ControlCharName(code)) return code;
  if (inner == QLatin1String("DEL")) return 127;
  int value = 0;
  return ReadDecimal(inner, 0, inner.size(), value) ? value : 32;
}

// Takes the writer as a parameter so that one scan serves plain characters and "~d" escapes alike.
template <typename Write>
QString ScanNumericMnemonics(const QString& text, Write write) {
  // Most values hold no mnemonic: they stay as they are, without a copy made character by
  // character (every 2D barcode value of every label comes through here).
  if (!text.contains(QLatin1String("<#"))) return text;
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    if (i + 1 < n && text.at(i) == u'<' && text.at(i + 1) == u'#') {
      qsizetype close = text.indexOf(u'>', i + 2);
      // Unclosed: the inner text runs to the end, and i becomes n + 1, which ends the loop.
      if (close < 0) close = n;
      out += write(MnemonicCode(text.mid(i + 2, close - i - 2)));
      i = close + 1;
      continue;
    }
    out += text.at(i++);
  }
  return out;
}

}  // namespace

QString EncodeControlMnemonics(const QString& text, bool with128) {
  const QString s = FromAnsi(ToAnsi(text));
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    // The number tested is the Unicode one, not the code page byte: a euro sign (8364) is copied
    // even with with128.
    const int code = c.unicode();
    if (code < 32 || code == 127)
      out += QStringLiteral("<#") + ControlCharName(code) + u'>';
    else if (with128 && code >= 128 && code <= 255)
      out += QStringLiteral("<#%1>").arg(code);
    else
      out += c;
  }
  return out;
}

QString DecodeMnemonicsToTildeD(const QString& text) { return DecodeControlMnemonics(text, true, false); }

QString NumericMnemonicsToChars(const QString& text) { return ScanNumericMnemonics(text, CharOfCode); }

QString NumericMnemonicsToTildeD2(const QString& text) { return ScanNumericMnemonics(text, TildeD); }

QString EncodeTSCTildeData(const QString& text) {
  // The "~d" escapes written here pass the scan untouched, because a small d (100) lies outside
  // the 64..90 tested below.
  const QString s = DecodeControlMnemonics(text, true, false);
  QString out;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s.at(i);
    if (c.unicode() < 32) {
      out += TildeD(c.unicode());
      ++i;
    } else if (c == u'~' && i + 1 < n && s.at(i + 1) == u'~') {
      // A doubled tilde is used up as a pair, so the second one cannot start an escape with the
      // character behind it.
      out += u'~';
      i += 2;
    } else if (c == u'~' && i + 1 < n && s.at(i + 1).unicode() >= 64 && s.at(i + 1).unicode() <= 90) {
      out += c;
      out += s.at(i + 1);
      i += 2;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString EncodeZPLFieldHexData(const QString& text, QString& fieldCommand) {
  const QString prefix = QStringLiteral("^FH_");
  const QString s = DecodeControlMnemonics(text, false, true);
  // A text that decoding has changed asks for the prefix even if the scan writes no escape.
  bool needsPrefix = s != text;
  QString out;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s.at(i);
    if (c.unicode() < 32) {
      out += HexEscape(c.unicode());
      needsPrefix = true;
      ++i;
      continue;
    }
    if (c != u'~' || i == n - 1) {
      out += c;
      ++i;
      continue;
    }
    const QChar x = s.at(i + 1);
    // Characters left behind the tilde and x; the branches below need enough of them before they
    // read their digits.
    const qsizetype after = n - (i + 2);
    int value = 0;
    if (x == u'~') {
      out += u'~';
      i += 2;
    } else if (x == u'd' && after >= 3) {
      out += QStringLiteral("_d") + s.mid(i + 2, 3);
      i += 5;
    } else if (x == u'e' && after >= 6) {
      // Eight characters are used up: "~e000065" becomes "A". Six characters that are not all
      // digits give a blank.
      out += ReadDecimal(s, i + 2, 6, value) ? CharOfCode(value) : QStringLiteral(" ");
      i += 8;
    } else if (x == u'1' || x == u'3' || x == u'5' || x == u'6') {
      out += u'_';
      out += x;
      i += 2;
    } else if (x == u'2' && after >= 3) {
      // The three characters go out as three-digit codes: "~2ABC" becomes "_2065066067".
      out += QStringLiteral("_2");
      for (qsizetype k = i + 2; k < i + 5; ++k)
        out += QStringLiteral("%1").arg(s.at(k).unicode(), 3, 10, QLatin1Char('0'));
      i += 5;
    } else if (x.unicode() >= 64 && x.unicode() <= 90) {
      out += u'_';
      out += x;
      i += 2;
    } else {
      ++i;  // the tilde goes; x is read next
    }
  }
  // The test for an existing prefix lets several fields share one fieldCommand without repeating
  // it.
  if (needsPrefix && !fieldCommand.contains(prefix)) fieldCommand.prepend(prefix);
  return out;
}

QString EncodeUtf8TildeD(const QString& text) {
  // ASCII is its own UTF-8 and is written as it is.
  if (IsAsciiText(text)) return text;
  // A letter outside ASCII gives one escape per byte: "é" is C3 A9 and becomes "~d195~d169".
  const QByteArray utf8 = text.toUtf8();
  QString out;
  out.reserve(utf8.size());
  for (char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 128)
      out += QChar(char16_t(b));
    else
      out += TildeD(b);
  }
  return out;
}

QByteArray DecodeTildeForPrinter(const QString& text, QString& fieldCommand, int mode) {
  // UTF-8 comes first, so that "<#233>" ends as the single byte 233; the other way round, a
  // character 233 would be split into two bytes.
  const QString s = NumericMnemonicsToTildeD2(EncodeUtf8TildeD(text));
  QByteArray out;
  out.reserve(s.size());
  bool needsPrefix = false;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = s.at(i);
    if (c != u'~' || i == n - 1) {
      // Everything here is below 128 (EncodeUtf8TildeD wrote the rest as escapes).
      out += char(c.unicode() & 0xFF);
      ++i;
      continue;
    }
    const QChar x = s.at(i + 1);
    const qsizetype after = n - (i + 2);
    // How many digits the escape takes: 3 after d, 6 after e, and 0 when it is no numeric escape
    // or the text ends too soon.
    const int digits = (x == u'd' || x == u'D') && after >= 3 ? 3 : (x == u'e' || x == u'E') && after >= 6 ? 6 : 0;
    if (digits > 0) {
      int value = 0;
      // ReadDecimal may leave the digits read so far in value when it fails, so the blank is set
      // outright.
      if (!ReadDecimal(s, i + 2, digits, value)) value = 32;
      if (mode == pemFieldHex) {
        out += HexEscape(value).toLatin1();
        needsPrefix = true;
      } else {
        // Larger codes wrap to one byte: "~d300" gives 300 - 256 = 44.
        out += char(value % 256);
      }
      i += 2 + digits;
    } else if (x == u'~') {
      out += '~';
      i += 2;
    } else {
      // An unknown escape keeps its tilde here, unlike in EncodeZPLFieldHexData, and x is read as
      // an ordinary character next.
      out += '~';
      ++i;
    }
  }
  const QString prefix = QStringLiteral("^FH_");
  if (needsPrefix && !fieldCommand.contains(prefix)) fieldCommand.prepend(prefix);
  return out;
}
