// Built-ins on dates and times. A date-time is a number: days since 1899-12-30 plus the
// time of day as a fraction.
#include <QDate>
#include <QDateTime>
#include <cmath>

#include "base/delphi_rtl.h"
#include "base/format_date_time.h"
#include "document/formula/builtin_support.h"

namespace FormulaBuiltin {
namespace {

// Day 0 of the numbering: 1900-01-01 is 2, and earlier dates are negative. ParseDateTime also uses
// it as the date of a text that holds only a time.
const QDate kEpoch(1899, 12, 30);

double DayNumber(const QDate& date) { return double(kEpoch.daysTo(date)); }

QDateTime ToDateTime(double d) { return Delphi::DoubleToDateTime(d); }
QDate ToDate(double d) { return ToDateTime(d).date(); }

// The date part of a text in the short date format: the order of day, month and year
// follows the format; a missing year is the current one; two-digit years fall within
// fifty years of today.
bool ParseDate(const QStringList& parts, const QString& shortFormat, QDate& date) {
  // Collects each letter at its first appearance: dd.mm.yyyy gives dmy and m/d/yyyy gives mdy. A
  // format lacking one of the three falls back to ymd.
  QString order;
  for (QChar ch : shortFormat.toLower()) {
    if ((ch == u'd' || ch == u'm' || ch == u'y') && !order.contains(ch)) order += ch;
  }
  if (order.size() != 3) order = QStringLiteral("ymd");
  QList<int> numbers;
  for (const QString& p : parts) {
    bool ok = false;
    const int v = p.toInt(&ok);
    // toInt would accept a sign, so signed parts are refused here.
    if (!ok || p.startsWith(u'-') || p.startsWith(u'+')) return false;
    numbers.append(v);
  }
  int y = QDate::currentDate().year(), m = 0, d = 0;
  bool yearGiven = numbers.size() == 3;
  if (numbers.size() == 3) {
    for (int i = 0; i < 3; ++i) {
      if (order[i] == u'y')
        y = numbers[i];
      else if (order[i] == u'm')
        m = numbers[i];
      else
        d = numbers[i];
    }
  } else if (numbers.size() == 2) {
    // Dropping the year leaves the order of the other two: with dmy, 5 and 3 mean 5 March; with
    // mdy, 3 May.
    const QString md = QString(order).remove(u'y');
    m = md[0] == u'm' ? numbers[0] : numbers[1];
    d = md[0] == u'm' ? numbers[1] : numbers[0];
  } else {
    return false;
  }
  // The length test keeps a year written as 0050 at 50. With 2030 as the current year, 85 first
  // becomes 2085, lies beyond 2080 and ends as 1985, while 75 stays 2075. In 2070, 15 becomes
  // 2015, is not above 2020 and ends as 2115.
  if (yearGiven && y < 100 && parts[order.indexOf(u'y')].size() <= 2) {
    const int now = QDate::currentDate().year();
    y += (now / 100) * 100;
    if (y > now + 50)
      y -= 100;
    else if (y <= now - 50)
      y += 100;
  }
  // QDate does the final check, so 31 February makes the function return false.
  date = QDate(y, m, d);
  return date.isValid();
}

bool ParseTime(QString text, const TFormatSettings& fs, QTime& time) {
  text = text.trimmed();
  int addHours = 0;
  bool twelve = false;
  const QString lower = text.toLower();
  for (const QString& marker : {fs.TimeAMString, fs.TimePMString, QStringLiteral("am"), QStringLiteral("pm")}) {
    // An empty marker must be skipped: every text ends with the empty string, so it would match at
    // once and force twelve-hour reading.
    if (!marker.isEmpty() && lower.endsWith(marker.toLower())) {
      twelve = true;
      if (marker.compare(fs.TimePMString, Qt::CaseInsensitive) == 0 || marker == u"pm") addHours = 12;
      text = text.left(text.size() - marker.size()).trimmed();
      break;
    }
  }
  const QStringList parts = text.split(fs.TimeSeparator);
  if (parts.isEmpty() || parts.size() > 3) return false;
  int values[3] = {0, 0, 0}, ms = 0;
  for (int i = 0; i < parts.size(); ++i) {
    QString p = parts[i];
    if (i == parts.size() - 1 && i == 2) {
      const qsizetype dot = p.indexOf(fs.DecimalSeparator);
      if (dot >= 0) {
        bool ok = false;
        // Only the third part may carry a fraction. It is cut or padded to three digits to count
        // as milliseconds: .5 becomes 500 and .1239 becomes 123.
        ms = p.mid(dot + 1).left(3).leftJustified(3, u'0').toInt(&ok);
        if (!ok) return false;
        p = p.left(dot);
      }
    }
    bool ok = false;
    values[i] = p.toInt(&ok);
    if (!ok || p.startsWith(u'-')) return false;
  }
  int h = values[0];
  if (twelve) {
    if (h < 1 || h > 12) return false;
    // The remainder turns 12 into 0 before the shift: 12 am is 0, 12 pm is 12 and 3 pm is 15.
    h = h % 12 + addHours;
  }
  time = QTime(h, values[1], values[2], ms);
  return time.isValid();
}

// Cuts the text at its first blank into date and time and adds the time as a fraction of a day.
// The error text quotes the input as given, before trimming.
double ParseDateTime(const QString& input, const TFormatSettings& fs) {
  const QString text = input.trimmed();
  const auto fail = [&]() { return FormulaException(QStringLiteral("'%1' is not a valid date and time").arg(input)); };
  if (text.isEmpty()) throw fail();
  QString datePart = text, timePart;
  const qsizetype blank = text.indexOf(u' ');
  if (blank >= 0) {
    datePart = text.left(blank);
    timePart = text.mid(blank + 1);
  }
  QDate date;
  const bool looksLikeTime = !datePart.contains(fs.DateSeparator) && datePart.contains(fs.TimeSeparator);
  if (looksLikeTime) {
    // Takes back the whole text, because the cut at the blank has already parted "2:30 pm" into
    // "2:30" and "pm".
    timePart = text;
    date = kEpoch;
  } else if (!ParseDate(datePart.split(fs.DateSeparator), fs.ShortDateFormat, date)) {
    throw fail();
  }
  double result = DayNumber(date);
  if (!timePart.isEmpty()) {
    QTime time;
    if (!ParseTime(timePart, fs, time)) throw fail();
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before day 0 the fraction extends away from zero, so 1899-12-29 06:00 is -1.25 and not
    // -0.75.
    result += result < 0 ? -fraction : fraction;
  }
  return result;
}

// The Monday of the week: dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Wednesday goes
// back 1 - 3 = -2 days.
double WeekStart(const QDate& date) { return DayNumber(date.addDays(1 - date.dayOfWeek())); }

}  // namespace

FORMULA_ROUTINE(fDate) { SetN(r, ParseDateTime(c.TopS(), c.Parent().Settings().Fs)); }
FORMULA_ROUTINE(fNow) { SetN(r, Delphi::DateTimeToDouble(QDateTime::currentDateTime())); }
FORMULA_ROUTINE(fDayOfWeek) { SetN(r, ToDate(c.TopN()).dayOfWeek()); }
FORMULA_ROUTINE(fYear) { SetN(r, ToDate(c.TopN()).year()); }
FORMULA_ROUTINE(fMonth) { SetN(r, ToDate(c.TopN()).month()); }
FORMULA_ROUTINE(fDay) { SetN(r, ToDate(c.TopN()).day()); }
FORMULA_ROUTINE(fHour) { SetN(r, ToDateTime(c.TopN()).time().hour()); }
FORMULA_ROUTINE(fMinute) { SetN(r, ToDateTime(c.TopN()).time().minute()); }
FORMULA_ROUTINE(fSecond) { SetN(r, ToDateTime(c.TopN()).time().second()); }
FORMULA_ROUTINE(fMillisecond) { SetN(r, ToDateTime(c.TopN()).time().msec()); }
// The argument is a year number, not a date as in the routines above.
FORMULA_ROUTINE(fIsLeapYear) { SetB(r, QDate::isLeapYear(int(FormulaRuntime::TruncInt64(c.TopN())))); }

FORMULA_ROUTINE(fEncodeDate) {
  const int64_t y = ArgInt64(c, 3, 0), m = ArgInt64(c, 3, 1), d = ArgInt64(c, 3, 2);
  const QDate date =
      (y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= 31) ? QDate(int(y), int(m), int(d)) : QDate();
  if (!date.isValid()) throw FormulaException(QStringLiteral("Invalid argument to date encode"));
  SetN(r, DayNumber(date));
}

FORMULA_ROUTINE(fFormatDate) {
  const QString picture = ArgS(c, 2, 0);
  const double d = ArgN(c, 2, 1);
  SetS(r, FormatDateTime(picture, d, c.Parent().Settings().Fs));
}

// ISO week number, which can belong to the neighbouring year: 2021-01-01 gives 53.
FORMULA_ROUTINE(fWeekOfTheYear) { SetN(r, ToDate(c.TopN()).weekNumber()); }

FORMULA_ROUTINE(fWeekOfTheMonth) {
  // Weeks run Monday to Sunday and belong to the month that holds their Thursday.
  const QDate date = ToDate(c.TopN());
  const QDate thursday = date.addDays(4 - date.dayOfWeek());
  // 2021-10-01 is a Friday whose Thursday is 30 September, so the result is (30 - 1) / 7 + 1 = 5,
  // a week of September.
  SetN(r, (thursday.day() - 1) / 7 + 1);
}

// 28 December always lies in the last ISO week of its year, so its week number is the number of
// weeks, 52 or 53.
FORMULA_ROUTINE(fWeeksInYear) { SetN(r, QDate(ToDate(c.TopN()).year(), 12, 28).weekNumber()); }
FORMULA_ROUTINE(fDayOfTheYear) { SetN(r, ToDate(c.TopN()).dayOfYear()); }
FORMULA_ROUTINE(fDaysInYear) { SetN(r, ToDate(c.TopN()).daysInYear()); }
// Truncation towards zero suits the negative form too: -1.25 gives -1, the start of the same day.
FORMULA_ROUTINE(fStartOfTheDay) { SetN(r, std::trunc(c.TopN())); }
FORMULA_ROUTINE(fStartOfTheWeek) { SetN(r, WeekStart(ToDate(c.TopN()))); }
FORMULA_ROUTINE(fStartOfTheMonth) {
  const QDate d = ToDate(c.TopN());
  SetN(r, DayNumber(QDate(d.year(), d.month(), 1)));
}
FORMULA_ROUTINE(fStartOfTheYear) { SetN(r, DayNumber(QDate(ToDate(c.TopN()).year(), 1, 1))); }
// Built from the date alone, so the result is a whole number without a time of day.
FORMULA_ROUTINE(fTomorrow) { SetN(r, DayNumber(QDate::currentDate().addDays(1))); }
FORMULA_ROUTINE(fYesterday) { SetN(r, DayNumber(QDate::currentDate().addDays(-1))); }

}  // namespace FormulaBuiltin
