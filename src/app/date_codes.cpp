#include "app/date_codes.h"

#include "base/my_exception.h"
#include "app/wall_clock.h"

#include <limits>
#include <mutex>
#include <optional>

namespace {

std::mutex clockMutex;
TDateClock& ClockSlot() {
  static TDateClock clock;
  return clock;
}

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }
QString ThreeDigits(int value) { return QString::number(value).rightJustified(3, QLatin1Char('0')); }
QChar MonthLetter(int month) { return QChar(u'A' + (month - 1)); }

// Walks a pattern and lets `match` replace codes at any position. A replacement outside
// quoted text is put in double quotes so that the formatter copies it; inside quoted text
// it is already literal and goes in bare (quotes there would be printed).
template <typename Match>
QString ReplaceCodes(const QString& pattern, bool quoteValues, Match match) {
  QString out;
  QChar openQuote;
  qsizetype i = 0;
  const qsizetype n = pattern.size();
  while (i < n) {
    qsizetype length = 0;
    if (const std::optional<QString> value = match(pattern, i, length)) {
      if (quoteValues && openQuote.isNull())
        out += QLatin1Char('"') + *value + QLatin1Char('"');
      else
        out += *value;
      i += length;
      continue;
    }
    const QChar c = pattern.at(i++);
    if (c == u'"' || c == u'\'') {
      if (openQuote.isNull())
        openQuote = c;
      else if (openQuote == c)
        openQuote = QChar();
    }
    out += c;
  }
  return out;
}

bool IsY(QChar c) { return c == u'y' || c == u'Y'; }

QString ExpandCodes(const QString& pattern, double date, bool quoteValues) {
  const QDate d = WallClock::FromDouble(date).date();
  const QDate today = CurrentDateTime().date();
  QString p = pattern;
  p.replace(QStringLiteral("rrrr"), QStringLiteral("yyyy"), Qt::CaseInsensitive);
  p.replace(QStringLiteral("rr"), QStringLiteral("yy"), Qt::CaseInsensitive);
  return ReplaceCodes(p, quoteValues, [&](const QString& f, qsizetype i, qsizetype& length) -> std::optional<QString> {
    const QStringView rest = QStringView(f).mid(i);
    if (rest.startsWith(QLatin1StringView("audi"), Qt::CaseInsensitive)) {
      length = 4;
      return AudiDateCode(date);
    }
    if (rest.startsWith(QLatin1StringView("ppp"))) {
      length = 3;
      return ThreeDigits(d.dayOfYear());
    }
    if (rest.startsWith(QLatin1StringView("tt"))) {
      length = 2;
      return TwoDigits(d.weekNumber());
    }
    if (rest.startsWith(u't')) {
      length = 1;
      return WeekOfMonthLetter(date);
    }
    if (rest.startsWith(QLatin1StringView("ll"))) {
      length = 2;
      return QString::number(today.year() % 10) + MonthLetter(today.month());
    }
    if (rest.startsWith(u'w')) {
      length = 1;
      return QString::number(today.dayOfWeek());
    }
    if (rest.startsWith(u'y') && (i == 0 || !IsY(f.at(i - 1))) && (i + 1 >= f.size() || !IsY(f.at(i + 1)))) {
      length = 1;
      return QString::number(today.year() % 10);
    }
    return std::nullopt;
  });
}

int64_t CheckedProduct(int64_t a, int64_t b) {
  int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) throw EMyException(QStringLiteral("Date offset out of range: %1").arg(a));
  return product;
}

int MonthCount(int64_t months) {
  if (months < std::numeric_limits<int>::min() || months > std::numeric_limits<int>::max())
    throw EMyException(QStringLiteral("Date offset out of range: %1 months").arg(months));
  return int(months);
}

// Week of the year in two digits, weeks starting on `firstDay` (Qt numbering: Monday 1 ..
// Sunday 7); days before the year's first such day are week 00.
QString WeekOfYear(const QDate& d, int firstDay) {
  const QDate newYear(d.year(), 1, 1);
  const int weekday = (newYear.dayOfWeek() - firstDay + 7) % 7 + 1;  // 1 when the year starts the week
  const int j = d.dayOfYear();
  const int week = weekday == 1 ? (j - 1) / 7 + 1 : (j + weekday - 2) / 7;
  return TwoDigits(week);
}

}  // namespace

TDateClock SetDateClock(TDateClock clock) {
  std::lock_guard lock(clockMutex);
  return std::exchange(ClockSlot(), std::move(clock));
}

QDateTime CurrentDateTime() {
  TDateClock clock;
  {
    std::lock_guard lock(clockMutex);
    clock = ClockSlot();
  }
  const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
  return WallClock::Make(now.date(), now.time());
}

QString AudiDateCode(double date) {
  // Index 0 is the null character, 1-9 the digits, 10-31 the letters A-W without J.
  static const QString table = QString(QChar(0)) + QStringLiteral("123456789ABCDEFGHIKLMNOPQRSTUVW");
  const QDate d = WallClock::FromDouble(date).date();
  int year = d.year() % 100;
  // The table stops at 31; later years go round the codes 1..31 again, so that no year
  // after 2000 prints the null character.
  if (year > 31) year = (year - 1) % 31 + 1;
  return QString(table.at(year)) + table.at(d.month()) + table.at(d.day());
}

QString WeekOfMonthLetter(double date) {
  const QDate d = WallClock::FromDouble(date).date();
  const QDate thursday = d.addDays(4 - d.dayOfWeek());
  return QString(QChar(u'A' + (thursday.day() - 1) / 7));
}

QString ExpandCustomDateCodes(const QString& pattern, double date) { return ExpandCodes(pattern, date, true); }

double ShiftDate(double date, QChar offsetKind, int64_t offset) {
  const QDateTime d = WallClock::FromDouble(date);
  QDateTime shifted;
  switch (offsetKind.unicode()) {
    case u'd':
      shifted = d.addSecs(CheckedProduct(offset, 24 * 3600));
      break;
    case u'g':
      shifted = d.addSecs(CheckedProduct(offset, 3600));
      break;
    case u'n':
      shifted = d.addSecs(CheckedProduct(offset, 60));
      break;
    case u's':
      shifted = d.addMSecs(CheckedProduct(offset, 1000));
      break;
    case u'm':
      shifted = d.addMonths(MonthCount(offset));
      break;
    case u'r':
      shifted = d.addMonths(MonthCount(CheckedProduct(offset, 12)));
      break;
    default:
      return 0.0;
  }
  const double value = shifted.isValid() ? WallClock::ToDouble(shifted) : 0.0;
  if (!shifted.isValid() || value < -693593.0 || value > 2958466.0)  // 0001-01-01 .. 9999-12-31
    throw EMyException(QStringLiteral("Date offset out of range: %1").arg(offset));
  return value;
}

QString ConvertStrftimeCodes(const QString& pattern, double date, const TFormatSettings& fs) {
  const QDateTime moment = WallClock::FromDouble(date);
  const QDate d = moment.date();
  const int hour = moment.time().hour();
  auto formatted = [&](const char* code) { return FormatDateTime(QString::fromLatin1(code), moment, fs); };
  const std::pair<const char*, std::function<QString()>> codes[] = {
      {"%Y", [&] { return formatted("yyyy"); }},
      {"%y", [&] { return formatted("yy"); }},
      {"%m", [&] { return formatted("mm"); }},
      {"%b", [&] { return formatted("mmm"); }},
      {"%B", [&] { return formatted("mmmm"); }},
      {"%d", [&] { return formatted("dd"); }},
      {"%a", [&] { return formatted("ddd"); }},
      {"%A", [&] { return formatted("dddd"); }},
      {"%j", [&] { return ThreeDigits(d.dayOfYear()); }},
      {"%w", [&] { return QString::number(d.dayOfWeek() % 7); }},
      {"%U", [&] { return WeekOfYear(d, 7); }},
      {"%W", [&] { return WeekOfYear(d, 1); }},
      {"%H", [&] { return formatted("hh"); }},
      {"%I", [&] { return TwoDigits(hour % 12 == 0 ? 12 : hour % 12); }},
      // Noon belongs to the afternoon: 12:00-12:59 is PM.
      {"%p", [&] { return QString::fromLatin1(hour < 12 ? "AM" : "PM"); }},
      {"%M", [&] { return formatted("nn"); }},
      {"%S", [&] { return formatted("ss"); }},
  };
  QString result = pattern;
  for (const auto& [code, value] : codes) {
    const QString key = QString::fromLatin1(code);
    if (result.contains(key)) result.replace(key, value());
  }
  return result;
}

double FormatDateWithOffset(const QString& pattern, QChar offsetKind, QString& result, int64_t offset, double date,
                            bool strftime, const TFormatSettings& fs) {
  if (pattern.isEmpty()) {
    result.clear();
    return date;
  }
  const double shifted = ShiftDate(date, offsetKind, offset);
  if (strftime) {
    result = ConvertStrftimeCodes(pattern, date, fs);
    return shifted;
  }
  if (pattern.compare(QLatin1StringView("KIA"), Qt::CaseInsensitive) == 0) {
    const QDate today = CurrentDateTime().date();
    result = QString(QChar(char16_t(today.year() - 1924))) + MonthLetter(today.month());
    return date;
  }
  // A pattern that starts with the year-and-month code is a production code printed as
  // it stands: no formatter runs over it, and no quotes of the expansion stay in it.
  if (pattern.startsWith(QLatin1StringView("ll"))) {
    result = ExpandCodes(pattern, date, false);
    return shifted;
  }
  const QDateTime moment = WallClock::FromDouble(shifted);
  const int weekday = moment.date().dayOfWeek() % 7;
  const int month = moment.date().month() - 1;
  const std::pair<QLatin1StringView, QString> names[] = {
      {QLatin1StringView("DDDD"), fs.LongDayNames[weekday].toUpper()},
      {QLatin1StringView("DDD"), fs.ShortDayNames[weekday].toUpper()},
      {QLatin1StringView("MMMM"), fs.LongMonthNames[month].toUpper()},
      {QLatin1StringView("MMM"), fs.ShortMonthNames[month].toUpper()},
  };
  const QString expanded =
      ReplaceCodes(ExpandCustomDateCodes(pattern, date), true,
                   [&](const QString& f, qsizetype i, qsizetype& length) -> std::optional<QString> {
                     const QStringView rest = QStringView(f).mid(i);
                     for (const auto& [code, name] : names) {
                       if (rest.startsWith(code)) {
                         length = code.size();
                         return name;
                       }
                     }
                     return std::nullopt;
                   });
  result = FormatDateTime(expanded, moment, fs);
  return shifted;
}
