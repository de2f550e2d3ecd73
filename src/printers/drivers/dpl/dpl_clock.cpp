#include "printers/drivers/dpl/dpl_clock.h"

#include <QLocale>

namespace {

QString Two(int value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

QString FillDPLClockFormat(const QString& format, const QDateTime& now) {
  const QDate date = now.date();
  const QTime time = now.time();
  const QLocale locale = QLocale::system();
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  QString s = format;
  s.replace(QStringLiteral("A"), QString::number(date.dayOfWeek() % 7));
  s.replace(QStringLiteral("BCD"), locale.dayName(date.dayOfWeek(), QLocale::ShortFormat));
  s.replace(QStringLiteral("EF"), Two(date.month()));
  s.replace(QStringLiteral("GHIJKLMNO"), locale.monthName(date.month(), QLocale::LongFormat));
  s.replace(QStringLiteral("PQ"), Two(date.day()));
  s.replace(QStringLiteral("RSTU"), QString::number(date.year()).rightJustified(4, u'0'));
  s.replace(QStringLiteral("TU"), Two(date.year() % 100));
  s.replace(QStringLiteral("VW"), Two(time.hour()));
  s.replace(QStringLiteral("XY"), Two(hour12));
  s.replace(QStringLiteral("Za"), Two(time.minute()));
  // Noon to 12:59 is afternoon, as in every other clock routine of the program.
  s.replace(QStringLiteral("bc"), time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
  s.replace(QStringLiteral("def"), QString::number(date.dayOfYear()).rightJustified(3, u'0'));
  return s;
}
