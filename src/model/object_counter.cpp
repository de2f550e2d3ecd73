#include "model/object_counter.h"

#include "base/my_exception.h"
#include "app/wall_clock.h"

#include <QRegularExpression>

namespace {
const QString MomentFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int MomentLength = 19;
const QString UpperReference = QStringLiteral("9999-12-31 23:59:59");
const QString LowerReference = QStringLiteral("0001-01-01 00:00:00");

[[noreturn]] void ThrowBadMoment(const QString& text) {
  throw EMyException(QStringLiteral("'%1' is not a moment of the form yyyy-MM-dd hh:mm:ss").arg(text));
}

QString MomentText(const QDateTime& moment) {
  // QDateTime::toString with a fixed pattern: digits only, so no locale can change it.
  return moment.toString(MomentFormat);
}
}  // namespace

QDateTime ReadResetMoment(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,3}))?$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) ThrowBadMoment(text);
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  int day = m.captured(3).toInt();
  const int hour = m.captured(4).toInt();
  const int minute = m.captured(5).toInt();
  const int second = m.captured(6).toInt();
  const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, u'0').toInt();
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) ThrowBadMoment(text);
  day = std::min(day, QDate(year, month, 1).daysInMonth());
  const QDate date(year, month, day);
  const QTime time(hour, minute, second, ms);
  if (!date.isValid() || !time.isValid()) ThrowBadMoment(text);
  return WallClock::Make(date, time);
}

QString WriteResetMoment(const QDateTime& moment) { return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")); }

bool CheckTimeReset(const QString& conditionValue, QString& lastResetMoment, TCounterResetFlag& flag, bool& saveLabel,
                    const QDateTime& now) {
  const QDateTime current = WallClock::Make(now.date(), now.time());
  const int n = static_cast<int>(conditionValue.size());
  const QString prefix = MomentText(current).left(std::max(0, MomentLength - n));
  const QDateTime moment = ReadResetMoment(prefix + conditionValue);
  const int tail = std::min(n, MomentLength);
  const qint64 period = ReadResetMoment(prefix + UpperReference.right(tail)).toMSecsSinceEpoch() -
                        ReadResetMoment(prefix + LowerReference.right(tail)).toMSecsSinceEpoch();
  const QDateTime last = ReadResetMoment(lastResetMoment);

  if (moment > current && flag == rfAfterUserEdit) {
    flag = rfAfterUserEditReadyToReset;
    saveLabel = true;
  }
  if (moment < current && flag == rfAfterUserEditReadyToReset) {
    flag = rfShouldDoReset;
    saveLabel = true;
  }
  if (current.toMSecsSinceEpoch() - last.toMSecsSinceEpoch() > period) flag = rfShouldDoReset;
  if (flag != rfShouldDoReset) return false;
  flag = rfZero;
  lastResetMoment = WriteResetMoment(moment);
  saveLabel = true;
  return true;
}
