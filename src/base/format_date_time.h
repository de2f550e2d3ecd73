#pragma once
// Date and time patterns as the Pascal RTL's FormatDateTime reads them.
//
// Pattern letters (case-insensitive; a run is counted over the same character only):
//   c        short date, then a blank and the long time unless the time is 00:00:00.000
//   d dd     day;  ddd dddd  short/long day name;  ddddd dddddd  short/long date format
//   e ee     year (no eras: the Gregorian year);  g gg  era name (none: empty)
//   m mm     month; mmm mmmm short/long month name; but minutes when the last letter
//            before it (literal letters count, other characters do not) was h
//   yy       two-digit year;  yyy yyyy and longer: four-digit year
//   h hh     hour (12-hour clock when an am/pm marker follows before the next h)
//   n nn     minutes;  s ss  seconds;  z zzz  milliseconds
//   t tt     short/long time format
//   am/pm a/p  "am"/"pm" or "a"/"p" in the pattern's own letter case;  ampm  the AM/PM texts
//   aaa aaaa short/long day name
//   /  :     date and time separators of the settings
//   '...' "..." literal text;  anything else is copied
// Nested formats (c, ddddd, t ...) expand one level deep, as in the RTL.

#include <QDateTime>
#include <QString>

struct TFormatSettings {
  QChar DateSeparator;
  QChar TimeSeparator;
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QString TimeAMString;
  QString TimePMString;
  QString ShortMonthNames[12];  // January first
  QString LongMonthNames[12];
  QString ShortDayNames[7];  // Sunday first
  QString LongDayNames[7];
  QChar DecimalSeparator;
};

// Fixed settings: English names, "-" and ":" separators, "yyyy-mm-dd", "hh:nn:ss".
// They never follow the machine's locale, so that logs, files and tests read the same on
// every computer.
const TFormatSettings& DefaultFormatSettings();

QString FormatDateTime(const QString& pattern, const QDateTime& value,
                       const TFormatSettings& fs = DefaultFormatSettings());
// The same for a Pascal TDateTime value (days since 1899-12-30).
QString FormatDateTime(const QString& pattern, double value, const TFormatSettings& fs = DefaultFormatSettings());
