#include "base/text_numbers.h"

#include <array>
#include <vector>

#include "base/control_mnemonics.h"
#include "base/delphi_rtl.h"
#include "base/my_exception.h"

namespace {

// The number of decimal digits that still fit a 32-bit Integer, as counters always did.
constexpr int kDecimalWidth = 9;
constexpr int kHexWidth = 15;
constexpr int kBase36Width = 12;

int64_t FloorMod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// Digits of text as one number; false when there are none or they exceed the 32-bit range.
bool DigitsToInt32(const QString& text, int& value) {
  int64_t v = 0;
  bool any = false;
  for (const QChar c : text) {
    if (!IsDigit(c)) continue;
    any = true;
    v = v * 10 + (c.unicode() - '0');
    if (v > INT32_MAX) return false;
  }
  value = static_cast<int>(v);
  return any;
}

}  // namespace

int DigitValueOfChar(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
  if (u >= 'a' && u <= 'z') return u - 'a' + 10;
  return 0;
}

QChar DigitCharOfValue(int value) {
  if (value <= 9) return QChar(static_cast<char16_t>('0' + value));
  return QChar(static_cast<char16_t>('A' + value - 10));
}

QString BuildCounterAlphabetSet(int count, const QString& excluded) {
  QString alphabet;
  for (int i = 0; i < count; ++i) {
    const QChar c = i <= 9 ? QChar(static_cast<char16_t>('0' + i)) : QChar(static_cast<char16_t>('A' + i - 10));
    if (i > 9 && excluded.contains(c)) continue;
    alphabet += c;
  }
  return alphabet;
}

QString IncrementTextNumber(const QString& text, int64_t value, bool hex, bool base36) {
  QString result = DecodeTildeEscapes(text);

  const int base = hex ? 16 : base36 ? 36 : 10;
  const int width = hex ? kHexWidth : base36 ? kBase36Width : kDecimalWidth;
  const auto isDigit = [&](QChar c) { return hex ? IsHexDigit(c) : base36 ? IsAsciiAlnum(c) : IsDigit(c); };

  std::vector<qsizetype> places;  // right to left
  for (qsizetype i = result.size() - 1; i >= 0 && static_cast<int>(places.size()) < width; --i)
    if (isDigit(result.at(i))) places.push_back(i);
  if (places.empty()) return result;

  const int n = static_cast<int>(places.size());
  int64_t number = 0;
  for (auto it = places.rbegin(); it != places.rend(); ++it) number = number * base + DigitValueOfChar(result.at(*it));
  const int64_t m = PowerInt64(n, base);
  // The modulo, not a single wrap: a step larger than the counter's range must still leave
  // exactly n digits (one wrap in each direction agrees with it wherever it was enough).
  // Unsigned: two values below 36^12 add up to more than the signed 64-bit range holds.
  const uint64_t sum =
      (static_cast<uint64_t>(number) + static_cast<uint64_t>(FloorMod(value, m))) % static_cast<uint64_t>(m);

  uint64_t rest = sum;
  for (const qsizetype place : places) {
    result[place] = DigitCharOfValue(static_cast<int>(rest % base));
    rest /= base;
  }
  return result;
}

QString Int64ToBase36Text(int count, int64_t value) {
  QString digits(count > 0 ? count : 0, QLatin1Char('0'));
  uint64_t rest = static_cast<uint64_t>(value);
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = DigitCharOfValue(static_cast<int>(rest % 36));
    rest /= 36;
  }
  return digits;
}

int64_t PowerInt64(int64_t exponent, int64_t base) {
  uint64_t result = 1;
  for (int64_t i = 0; i < exponent; ++i) result *= static_cast<uint64_t>(base);
  return static_cast<int64_t>(result);
}

long double PowerExt(int64_t exponent, int64_t base) {
  long double result = 1;
  for (int64_t i = 0; i < exponent; ++i) result *= static_cast<long double>(base);
  return result;
}

QString KeepDigitsOfBase(const QString& text, int base) {
  bool (*keep)(QChar) = nullptr;
  switch (base) {
    case 10:
      keep = IsDigit;
      break;
    case 16:
      keep = IsHexDigit;
      break;
    case 36:
      keep = IsAsciiAlnum;
      break;
    default:
      return {};
  }
  QString result;
  for (const QChar c : text)
    if (keep(c)) result += c;
  return result;
}

int DigitsValueDifference(const QString& a, const QString& b) {
  int va = 0;
  int vb = 0;
  if (!DigitsToInt32(a, va))
    throw EMyException(QStringLiteral("'%1' is not a valid integer value").arg(KeepDigitsOfBase(a, 10)));
  if (!DigitsToInt32(b, vb))
    throw EMyException(QStringLiteral("'%1' is not a valid integer value").arg(KeepDigitsOfBase(b, 10)));
  return vb - va;  // both are non-negative, so the difference fits
}

double StrToFloatAnySep(const QString& text) {
  QString s;
  s.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QChar(0x00A0)) continue;
    s += (c == QLatin1Char(',')) ? QLatin1Char('.') : c;
  }
  double value = 0;
  if (s.isEmpty() || !Delphi::TryStrToFloat(s, value, QLatin1Char('.'))) return 0;
  return value;
}

QString ReplaceLeadingZeros(const QString& text, QChar ch) {
  const QChar fill = ch.isNull() ? QLatin1Char(' ') : ch;
  QString result = text;
  for (qsizetype i = 0; i + 1 < result.size() && result.at(i) == QLatin1Char('0'); ++i) result[i] = fill;
  return result;
}

int CompareVersionTexts(const QString& a, const QString& b) {
  // Each part as its leading decimal digits without leading zeros, compared as digit
  // strings so that no part is too long to compare.
  const auto parts = [](const QString& text) {
    std::vector<QString> result;
    for (const QString& part : text.split(QLatin1Char('.'))) {
      QString digits;
      for (const QChar c : part) {
        if (!IsDigit(c)) break;
        if (digits.isEmpty() && c == QLatin1Char('0')) continue;
        digits += c;
      }
      result.push_back(digits);
    }
    return result;
  };
  const auto pa = parts(a);
  const auto pb = parts(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const QString x = i < pa.size() ? pa[i] : QString();
    const QString y = i < pb.size() ? pb[i] : QString();
    if (x.size() != y.size()) return x.size() > y.size() ? 1 : -1;
    const int c = QString::compare(x, y);
    if (c != 0) return c > 0 ? 1 : -1;
  }
  return 0;
}

int ColorToIndex16(TColor color) {
  // The 16 standard colours as stored in files: blue in the high byte, red in the low byte.
  static constexpr std::array<TColor, 16> kColors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                     0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                     0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (size_t i = 0; i < kColors.size(); ++i)
    if (kColors[i] == color) return static_cast<int>(i) + 1;
  return 0;
}
