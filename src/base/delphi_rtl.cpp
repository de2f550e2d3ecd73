#include "base/delphi_rtl.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/char_classes.h"
#include "base/my_exception.h"

namespace Delphi {
namespace {

// 2^63 is exactly representable; every double below it in magnitude fits in int64_t.
constexpr double kTwo63 = 9223372036854775808.0;

int64_t ToInt64Checked(double whole, double original) {
  if (!(whole < kTwo63 && whole >= -kTwo63))
    throw EMyException(
        QStringLiteral("Invalid floating point operation: %1 does not fit in an integer").arg(FloatToStr(original)));
  return static_cast<int64_t>(whole);
}

}  // namespace

int64_t Round(double value) {
  if (!std::isfinite(value)) return ToInt64Checked(value, value);
  // floor() and the subtraction are exact, so the half test is exact too.
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return ToInt64Checked(whole, value);
}

int64_t Trunc(double value) { return ToInt64Checked(std::trunc(value), value); }

int64_t Div(int64_t a, int64_t b) {
  if (b == 0) throw EMyException(QStringLiteral("Division by zero"));
  if (a == std::numeric_limits<int64_t>::min() && b == -1) throw EMyException(QStringLiteral("Integer overflow"));
  return a / b;  // C++ truncates toward zero, as Pascal's div
}

int64_t Mod(int64_t a, int64_t b) {
  if (b == 0) throw EMyException(QStringLiteral("Division by zero"));
  if (b == -1) return 0;
  return a % b;
}

QString FloatToStr(double value, QChar decimalSeparator) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (value == 0.0) return QStringLiteral("0");

  // The RTL first takes 18 correctly rounded digits, then rounds those half up to 15.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
  // buffer: d.ddddddddddddddddde[+-]x
  QByteArray digits;
  const char* p = buffer;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.append(*p);
  int exponent = std::atoi(p + 1) + 1;  // value = 0.d1d2d3... * 10^exponent
  const bool roundUp = digits.at(15) >= '5';
  digits.truncate(15);
  if (roundUp) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      digits[i] = char(digits[i] + 1);
    } else {
      digits.prepend('1');
      digits.truncate(15);
      ++exponent;
    }
  }
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);

  QString result;
  if (value < 0) result += QLatin1Char('-');
  const QString d = QString::fromLatin1(digits);
  if (exponent > 15 || exponent < -3) {
    result += d.at(0);
    if (d.size() > 1) result += decimalSeparator + d.mid(1);
    result += QLatin1Char('E') + QString::number(exponent - 1);
  } else if (exponent <= 0) {
    result += QLatin1Char('0') + QString(decimalSeparator) + QString(-exponent, QLatin1Char('0')) + d;
  } else {
    if (d.size() <= exponent) {
      result += d + QString(exponent - d.size(), QLatin1Char('0'));
    } else {
      result += d.left(exponent) + decimalSeparator + d.mid(exponent);
    }
  }
  return result;
}

namespace {

// [+-] then digits with an optional separator and more digits, or the separator and at least
// one digit; then an optional exponent [eE][+-]digits; nothing else. Scanned by hand: the
// printer-model catalogue reads thousands of numbers at start-up, and a pattern compiled per
// call made that the larger part of the start.
bool HasNumberShape(QStringView s, QChar decimalSeparator) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  const auto skipDigits = [&] {
    const qsizetype from = i;
    while (i < n && IsDigit(s[i])) ++i;
    return i - from;
  };
  if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
  const qsizetype whole = skipDigits();
  if (i < n && s[i] == decimalSeparator) {
    ++i;
    if (skipDigits() == 0 && whole == 0) return false;
  } else if (whole == 0) {
    return false;
  }
  if (i < n && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    if (skipDigits() == 0) return false;
  }
  return i == n;
}

}  // namespace

bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator) {
  const QString s = text.trimmed();
  if (!HasNumberShape(s, decimalSeparator)) return false;
  // The shape admits ASCII only, with the separator written as "."; from_chars reads that
  // the same in every locale and refuses a value beyond the double range either way.
  QVarLengthArray<char, 64> c;
  for (QChar ch : QStringView(s).mid(s.startsWith(u'+') ? 1 : 0))
    c.append(ch == decimalSeparator ? '.' : char(ch.unicode()));
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(c.data(), c.data() + c.size(), parsed);
  if (error != std::errc() || end != c.data() + c.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

QString Copy(const QString& s, int index, int count) {
  if (index < 1) index = 1;
  if (count <= 0 || index > s.size()) return QString();
  const qsizetype start = index - 1;
  const qsizetype available = s.size() - start;
  return s.mid(start, count < available ? count : available);
}

int Pos(const QString& sub, const QString& s) {
  if (sub.isEmpty()) return 0;
  return int(s.indexOf(sub)) + 1;  // -1 (absent) becomes 0
}

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}  // namespace

double DateTimeToDouble(const QDateTime& value) {
  if (!value.isValid()) return 0.0;
  const double days = double(kEpoch.daysTo(value.date()));
  const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
  return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DoubleToDateTime(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e9)
    throw EMyException(QStringLiteral("Invalid date and time value: %1").arg(FloatToStr(value)));
  int64_t days = Trunc(value);
  int64_t ms = Round(std::fabs(value - double(days)) * kMsPerDay);
  if (ms >= int64_t(kMsPerDay)) {  // rounding reached midnight; the time runs forward on either side of 0
    ms -= int64_t(kMsPerDay);
    days += 1;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

}  // namespace Delphi
