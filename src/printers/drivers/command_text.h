#pragma once
// Pieces of a command line appended to the line being built. A driver writes every field of
// every label, so the line grows in one buffer rather than through a temporary string for
// each number.

#include <QByteArray>
#include <QString>
#include <charconv>

// The number in decimal, as QString::number writes it.
inline void AppendDecimal(QString& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(QLatin1StringView(digits, end - digits));
}

inline void AppendDecimal(QByteArray& out, long long value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end - digits);
}

// "a,b" in decimal.
inline void AppendDecimalPair(QString& out, long long a, long long b) {
  AppendDecimal(out, a);
  out.append(u',');
  AppendDecimal(out, b);
}

// The number with at least digits digits, zeros in front, as printf's "%.Nd" writes it (the
// sign before the zeros).
inline void AppendZeroPadded(QString& out, long long value, int digits) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  const char* first = text;
  if (value < 0) {
    out.append(u'-');
    ++first;
  }
  for (qsizetype n = end - first; n < digits; ++n) out.append(u'0');
  out.append(QLatin1StringView(first, end - first));
}
