#include "dialogs/setup_lengths.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "base/delphi_rtl.h"

namespace {

// "%.1f" with the locale's separator; no group separators, so the text reads back.
QString OneDecimal(double value) {
  QString text = QString::asprintf("%.1f", value);
  const QString separator = QLocale().decimalPoint();
  if (separator.size() == 1 && separator != QStringLiteral(".")) text.replace(QLatin1Char('.'), separator.at(0));
  return text;
}

}  // namespace

QString LengthText(int tenths) { return OneDecimal(tenths / 10.0); }

std::optional<double> ReadMillimetres(const QString& text) {
  // As StrToFloatAnySep reads, but a text that is no number is told apart from 0.
  QString s;
  s.reserve(text.size());
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QChar(0x00A0)) continue;
    s += c == QLatin1Char(',') ? QLatin1Char('.') : c;
  }
  double value = 0;
  if (s.isEmpty() || !Delphi::TryStrToFloat(s, value, QLatin1Char('.')) || !std::isfinite(value)) return std::nullopt;
  return value;
}

int TenthsOf(double millimetres) {
  const double tenths = millimetres * 10;
  // Beyond what an int holds no edit can reach; keep the rounding defined.
  if (tenths >= 2e9) return 2000000000;
  if (tenths <= -2e9) return -2000000000;
  return static_cast<int>(Delphi::Round(tenths));
}

QString SpinLengthText(const QString& text, double delta, double low, double high) {
  // Kept within the limits before rounding, so no typed number is too large to round.
  const double value = std::clamp(ReadMillimetres(text).value_or(0) + delta, low, high);
  double rounded = static_cast<double>(Delphi::Round(value * 10)) / 10;
  if (rounded < low) rounded = low;
  if (rounded > high) rounded = high;
  return OneDecimal(rounded);
}
