#pragma once
// Pascal TDateTime values as wall-clock QDateTimes. The values carry no time zone, so the
// QDateTimes are kept in UTC: date arithmetic then never meets a daylight-saving gap, and
// FormatDateTime reads their date() and time() unchanged.

#include <QDateTime>

namespace WallClock {

// Throws EMyException for values the calendar cannot hold (Delphi::DoubleToDateTime).
QDateTime FromDouble(double value);
// Date and time taken as they are, whatever the time spec.
double ToDouble(const QDateTime& value);
// A date and time of day as a UTC wall-clock value.
QDateTime Make(const QDate& date, const QTime& time);

}  // namespace WallClock
