/*
 * Computes check digits from weighted sums and converts texts to and from hexadecimal. The digit
 * calculators return an empty string for input they reject, while a malformed hexadecimal text
 * raises EMyException. Towards hexadecimal, mnemonics are decoded before the code page conversion;
 * on the way back, bytes are rebuilt first and control codes named afterwards. The functions share
 * only small helpers and a constant symbol table.
 */
#include "base/check_digits.h"

#include <array>

#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"
#include "base/text_numbers.h"
#include "base/ansi_codec.h"

namespace {

// An empty text passes, so a caller that needs a minimum length has to test it separately; the EAN
// and Morsk calculations answer "0" for one.
bool AllDigits(const QString& text) {
  for (const QChar c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Does no checking: the index must be in range and the character already known to be a digit.
int DigitAt(const QString& text, qsizetype i) { return text.at(i).unicode() - '0'; }

// Only 0 to 9 give a digit, which is why callers reduce or replace a 10 first.
QString Digit(int value) { return QString(QChar(static_cast<char16_t>('0' + value))); }

// Code 39 values of "0"-"9", "A"-"Z", then these six; any other character counts 0.
const QString kCode39Symbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");

// The whole text is passed along only to be quoted in the error message.
int HexDigitValue(QChar c, const QString& text) {
  if (!IsHexDigit(c)) throw EMyException(QStringLiteral("'%1' is not a hexadecimal text.").arg(text));
  return DigitValueOfChar(c);
}

}  // namespace

QString CalcEANCheckDigit(const QString& text) {
  if (!AllDigits(text)) return {};
  int sum = 0;
  int weight = 3;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    sum += DigitAt(text, i) * weight;
    // Swaps 3 and 1.
    weight = 4 - weight;
  }
  // The outer modulo turns 10 into 0: "1234567" sums to 60 and gives "0", not 10.
  return Digit((10 - sum % 10) % 10);
}

QString CalcPriceCheckDigit(const QString& text) {
  // Seven zeros put a bare price at index 7, where the field of a full text begins; lengths 6 to
  // 11 are rejected below.
  const QString s = text.size() == 5 ? QStringLiteral("0000000") + text : text;
  if (s.size() <= 11) return {};
  const QString price = s.mid(7, 5);
  if (!AllDigits(price)) return {};
  // The GS1 weighting-factor tables 2-, 5+ and 5- for the digits 0-9.
  static constexpr std::array<int, 10> k2Minus = {0, 2, 4, 6, 8, 9, 1, 3, 5, 7};
  static constexpr std::array<int, 10> k5Plus = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};
  static constexpr std::array<int, 10> k5Minus = {0, 5, 9, 4, 8, 3, 7, 2, 6, 1};
  const std::array<const std::array<int, 10>*, 5> weights = {&k5Plus, &k2Minus, &k5Minus, &k5Plus, &k2Minus};
  int sum = 0;
  for (int i = 0; i < 5; ++i) sum += (*weights[static_cast<size_t>(i)])[static_cast<size_t>(DigitAt(price, i))];
  // Price 01234 weighs 0 + 2 + 9 + 6 + 8 = 25, so 5 is wanted, and the result is 1, the digit
  // whose 5- weight is 5.
  const int wanted = (10 - sum % 10) % 10;
  for (int d = 0; d < 10; ++d)
    if (k5Minus[static_cast<size_t>(d)] == wanted) return Digit(d);
  return {};  // not reached: 5- is a permutation of the digits
}

QString CalcLuhnCheckDigit5(const QString& text) {
  if (text.size() != 5 || !AllDigits(text)) return {};
  int sum = 0;
  for (int i = 0; i < 5; ++i) {
    const int product = DigitAt(text, i) * (i % 2 == 0 ? 2 : 1);
    // Adds the digits of a two-digit product: for "12345" the terms are 2, 2, 6, 4 and 1, which
    // sum to 15 and give "-5".
    sum += product / 10 + product % 10;
  }
  return QStringLiteral("-") + Digit((10 - sum % 10) % 10);
}

QString CalcQuenvaleCheckDigit(const QString& text) {
  static constexpr std::array<int, 15> kWeights = {4, 3, 2, 7, 6, 5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
  if (text.size() < 15 || !AllDigits(text.left(15))) return {};
  int sum = 0;
  for (int i = 0; i < 15; ++i) sum += DigitAt(text, i) * kWeights[static_cast<size_t>(i)];
  const int r = sum % 11;
  // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become "0";
  // remainder 2 gives "9".
  return r <= 1 ? QStringLiteral("0") : Digit(11 - r);
}

QString CalcMorskCheckDigit(const QString& text) {
  if (!AllDigits(text)) return {};
  static constexpr std::array<int, 6> kWeights = {7, 6, 5, 4, 3, 2};
  int sum = 0;
  size_t w = 0;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    sum += DigitAt(text, i) * kWeights[w];
    w = (w + 1) % kWeights.size();
  }
  // The remainder itself is the digit, not its complement to 11: "123" sums to 21 + 12 + 5 = 38
  // and gives "5".
  const int r = sum % 11;
  return Digit(r == 10 ? 0 : r);
}

QString SetCode39CheckChar(const QString& text) {
  const bool stars = text.startsWith(QLatin1Char('*'));
  QString s = text;
  // Must come before the chop, which would otherwise take the closing star instead of the check
  // place.
  if (stars) s.remove(QLatin1Char('*'));
  s.chop(1);  // the check character's place
  int sum = 0;
  for (const QChar c : s) {
    const qsizetype value = kCode39Symbols.indexOf(c);
    if (value >= 0) sum += static_cast<int>(value);
  }
  // The table has 43 symbols, so the index always fits. "*AB0*" is cut to "AB", sums to 10 + 11 =
  // 21 and becomes "*ABL*".
  s += kCode39Symbols.at(sum % 43);
  return stars ? QLatin1Char('*') + s + QLatin1Char('*') : s;
}

int Code128CheckValue(const QString& values) {
  if (values.isEmpty()) return 0;
  // The first value has weight 1, as does the second: 104, 33, 34 sum to 104 + 33 + 68 = 205 and
  // give 102. The sum is 64 bits wide so that long texts do not overflow it.
  int64_t sum = values.at(0).unicode();
  for (qsizetype i = 1; i < values.size(); ++i) sum += static_cast<int64_t>(i) * values.at(i).unicode();
  return static_cast<int>(sum % 103);
}

QString FormatITF14Text(const QString& text) {
  using Delphi::Copy;
  const QString grouped = Copy(text, 1, 1) + QLatin1Char(' ') + Copy(text, 2, 2) + QLatin1Char(' ') + Copy(text, 4, 5) +
                          QLatin1Char(' ') + Copy(text, 9, 5) + QLatin1Char(' ') + Copy(text, 14, 1);
  QString spaced;
  // Blanks between groups are spread like any other character, so "1 23" becomes "1   2 3".
  for (qsizetype i = 0; i < grouped.size(); ++i) {
    if (i > 0) spaced += QLatin1Char(' ');
    spaced += grouped.at(i);
  }
  return spaced;
}

bool HasRightToLeftChars(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x0591 && u <= 0x05F4) || (u >= 0x0600 && u <= 0x06FF)) return true;
  }
  return false;
}

QString AnsiToHex(const QByteArray& ansiText) { return QString::fromLatin1(ansiText.toHex().toUpper()); }

QString MnemonicsToHex(const QString& text) { return AnsiToHex(ToAnsi(DecodeControlMnemonics(text))); }

QByteArray HexTextToAnsi(const QString& hexText) {
  QByteArray bytes;
  bytes.reserve(hexText.size() / 2);
  // Stops before an unpaired last character, which is therefore not checked either: "4A4" gives
  // the single byte 4A.
  for (qsizetype i = 0; i + 1 < hexText.size(); i += 2)
    bytes.append(
        static_cast<char>(HexDigitValue(hexText.at(i), hexText) * 16 + HexDigitValue(hexText.at(i + 1), hexText)));
  return bytes;
}

QByteArray HexToMnemonicText(const QString& hexText) {
  // Padding in front keeps the last digit: "D41" is read as 0D 41 and gives "<#CR>A".
  const QByteArray bytes = HexTextToAnsi(hexText.size() % 2 ? QLatin1Char('0') + hexText : hexText);
  QByteArray result;
  for (const char b : bytes) {
    // Unsigned, because bytes from 80 up would be negative where char is signed and would pass for
    // control codes.
    const auto code = static_cast<unsigned char>(b);
    if (code < 32)
      result += "<#" + ControlCharName(code).toLatin1() + ">";
    else
      result += b;
  }
  return result;
}

QString RFIDLockStateCode(TRFIDLockState state) {
  switch (state) {
    case lsUnlocked:
      return QStringLiteral("U");
    case lsLocked:
      return QStringLiteral("L");
    case lsPermLocked:
      return QStringLiteral("P");
    case lsPermUnlocked:
      return QStringLiteral("O");
    case lsDontChange:
      // Leaves for the shared return, so a number outside the enum also gives an empty code.
      break;
  }
  return {};
}
