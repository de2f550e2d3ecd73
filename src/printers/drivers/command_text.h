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
