#pragma once
// Reads dates and times back from label texts by the pattern they were printed with.
//
// The scanner has fixed settings, independent of the machine's locale: date separator
// "-", time separator ":", short date "d/m/y", long date 'dd" "mmmm" "yyyy', short time
// "hh:nn", long time "hh:nn:ss", "AM"/"PM", English month and day names, and two-digit
// years placed in the hundred years that start 50 years before the current one.
//
// Pattern letters (any case):
//   y..        up to as many year digits as letters; one or two letters add the century
//   m mm       month (minutes when the last pattern letter before was h); mmm mmmm a name
//   d dd       day; ddd dddd a day name (its place in the week, Sunday 1, becomes the day)
//   ddddd dddddd  the short / long date format read in place
//   h n s      hour, minutes, seconds (up to 2 digits);  z  milliseconds (up to 3)
//   t tt       the short / long time format;  c  the short date, then the long time
//   am/pm a/p ampm  the marker in the text; PM moves 1-11 o'clock to 13-23, AM 12 to 0
//   /  :       the text must hold "-" / ":";  ?  skips one character
//   tab        skips blanks, tabs, carriage returns and line feeds
//   "..." '...' literal text;  anything else must match itself
// Scanning stops when the text is used up; what is left of the text is ignored.

#include "base/my_exception.h"

#include <QString>

// The scanner's failure: a text that does not fit its pattern or a date that does not exist.
class EConvertError : public EMyException {
 public:
  using EMyException::EMyException;
};

// The date and time the text holds (a Pascal TDateTime). The date part is set only when
// year, month and day were all read above 0; otherwise the value is a time of day on day
// zero. Throws EConvertError.
double ScanDateTime(const QString& pattern, const QString& text);
