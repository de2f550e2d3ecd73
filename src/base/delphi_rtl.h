#pragma once
// Numeric, text and date semantics of the Pascal run-time library that label files,
// printer commands and the formula language depend on. Everything that must round,
// truncate, divide, print a float or index a string "the old way" goes through here;
// never qRound, std::round or QDateTime::toString for those.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace Delphi {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Throws EMyException for NaN, infinities and values outside the 64-bit range.
int64_t Round(double value);

// Toward zero. Throws EMyException like Round.
int64_t Trunc(double value);

// Integer division and remainder toward zero (-7 div 2 = -3, -7 mod 2 = -1; the sign of
// mod follows the dividend). Division by zero and the one overflowing quotient
// (INT64_MIN div -1) throw EMyException.
int64_t Div(int64_t a, int64_t b);
int64_t Mod(int64_t a, int64_t b);

// General format with 15 significant digits: fixed notation while the value has at most
// 15 integer digits and is not below 0.0001 in magnitude, otherwise "1E20", "1.5E-10".
// No trailing zeros, "0" for both zeros, "NAN", "INF", "-INF" for the special values.
QString FloatToStr(double value, QChar decimalSeparator = QChar('.'));

// Reads an optionally signed decimal number with an optional exponent, blanks around it
// allowed, the given decimal separator only (no thousands separators). False, and the
// value untouched, for anything else or a value out of the double range.
bool TryStrToFloat(const QString& text, double& value, QChar decimalSeparator = QChar('.'));

// 1-based substring: index below 1 counts as 1, a count running past the end is clipped,
// a count below 1 or an index past the end gives an empty text.
QString Copy(const QString& s, int index, int count);

// 1-based position of the first occurrence of sub in s; 0 when absent or sub is empty.
int Pos(const QString& sub, const QString& s);

// The Pascal TDateTime: days since 1899-12-30, the fraction is the time of day. Before
// that day the integer part is negative and the fraction still adds time of day
// (-1.25 is 1899-12-29 06:00). The QDateTime is taken as wall-clock date and time.
double DateTimeToDouble(const QDateTime& value);
// The inverse; milliseconds are rounded. Returns a local wall-clock QDateTime. Throws
// EMyException for NaN, infinities and days outside the range QDate can hold.
QDateTime DoubleToDateTime(double value);

}  // namespace Delphi
