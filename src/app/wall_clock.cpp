#include "app/wall_clock.h"

#include "base/delphi_rtl.h"
#include "base/my_exception.h"

#include <cmath>

namespace WallClock {

namespace {
constexpr int64_t kMsPerDay = 86400000;
const QDate kEpoch(1899, 12, 30);
}  // namespace

// The same reading as Delphi::DoubleToDateTime, without passing through local time: a
// moment inside a daylight-saving gap must not come back moved.
QDateTime FromDouble(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e9)
    throw EMyException(QStringLiteral("Invalid date and time value: %1").arg(Delphi::FloatToStr(value)));
  int64_t days = Delphi::Trunc(value);
  int64_t ms = Delphi::Round(std::fabs(value - double(days)) * double(kMsPerDay));
  if (ms >= kMsPerDay) {
    ms -= kMsPerDay;
    days += 1;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

double ToDouble(const QDateTime& value) { return Delphi::DateTimeToDouble(value); }

QDateTime Make(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

}  // namespace WallClock
