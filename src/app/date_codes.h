#pragma once
// Dates on labels: a moment shifted by an offset and printed with a pattern that mixes the
// FormatDateTime codes (app/format_date_time.h) with codes of our own (production codes of
// car makers, day of the year, week numbers, one-digit years) or with C-style percent codes.
//
// Dates are Pascal TDateTime values (days since 1899-12-30, the fraction is the time of
// day), as the label files store them. They are wall-clock moments: shifting by 24 hours
// across a daylight-saving change still lands on the same time of the next day.
//
// Our own codes (letter case as shown):
//   Audi (any case)  year, month and day as car-maker code letters (AudiDateCode)
//   ppp              day of the year, three digits
//   tt               ISO 8601 week of the year, two digits
//   t                week of the month as a letter (WeekOfMonthLetter)
//   ll               last digit of the current year and the current month as A..L
//   w                ISO day of the week of the current day (Monday 1 .. Sunday 7)
//   y (alone)        last digit of the current year
//   rrrr rr (any case)  the same as yyyy and yy
//   DDDD DDD MMMM MMM   day and month names in capitals
// "Current" means the clock when the text is made, not the date being printed; the codes
// are recognised inside quoted text too.

#include "base/format_date_time.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

// Formats `date` shifted by `offset` units of `offsetKind` ('d' days, 'g' hours, 'm'
// months, 'n' minutes, 'r' years, 's' seconds; any other kind gives day zero) into
// `result` and returns the shifted date. An empty pattern gives an empty result and the
// date unchanged. With `strftime` the pattern holds percent codes (ConvertStrftimeCodes),
// applied to the date without the shift. The pattern "KIA" (any case) gives the character
// numbered current year - 1924 and the current month's letter.
// Throws EMyException when the shift leaves the calendar's range.
double FormatDateWithOffset(const QString& pattern, QChar offsetKind, QString& result, int64_t offset, double date,
                            bool strftime, const TFormatSettings& fs = DefaultFormatSettings());

// `date` moved by `offset` units of `offsetKind` (the shift of FormatDateWithOffset).
double ShiftDate(double date, QChar offsetKind, int64_t offset);

// Our own codes turned into quoted literals; the FormatDateTime codes are left in place.
QString ExpandCustomDateCodes(const QString& pattern, double date);

// %Y %y %m %b %B %d %a %A %j %w %U %W %H %I %p %M %S replaced by the values of `date`;
// anything else is left as it is.
QString ConvertStrftimeCodes(const QString& pattern, double date, const TFormatSettings& fs = DefaultFormatSettings());

// Three characters: the code letters of the two-digit year, the month and the day.
QString AudiDateCode(double date);

// "A" for the first week of the month, "B" for the second ...; a week belongs to the
// month that holds its Thursday.
QString WeekOfMonthLetter(double date);

// The clock the codes of the current moment read (ll, w, y, KIA, the two-digit-year
// window of the scanner). Tests install a fixed one; an empty function restores the
// system clock. Returns the previous one.
using TDateClock = std::function<QDateTime()>;
TDateClock SetDateClock(TDateClock clock);
QDateTime CurrentDateTime();
