#pragma once
// A label's date pattern as the printer clock reads it. The program's patterns use Delphi
// letters (yyyy, MM months, mm or nn minutes, ppp the day of the year, tt the week ...); each
// language that prints the clock's own time writes them in its codes. The pattern is read
// once, here, into neutral fields, so every language reads a label's pattern the same way.
//
// Reading, left to right, the longest field at each place: yyyy and rrrr (year), yy, a lone y
// (the year's last digit: no y before or after it), mmmm (month name), mmm (its short form),
// MM (month), dddd (weekday name), ddd (its short form), dd (day), ppp (day of the year),
// w (weekday number), tt (week), hh (hour), nn and mm (minutes), ss (seconds). Every other
// character is kept as literal text.

#include <QDate>
#include <QList>
#include <QString>

enum class TClockField {
  Literal,
  YearDigit,
  Year,
  YearShort,
  MonthName,
  MonthNameShort,
  Month,
  DayName,
  DayNameShort,
  Day,
  DayOfYear,
  WeekDay,
  Week,
  Hour,
  Minute,
  Second,
};

struct TClockToken {
  TClockField Field = TClockField::Literal;
  QString Text;  // the literal text (Literal only)
  bool operator==(const TClockToken&) const = default;
};

QList<TClockToken> ReadClockPattern(const QString& pattern);

// The last digit of the date's year, the value a lone y stands for when it is written at once.
QChar YearDigitOf(const QDate& date);
