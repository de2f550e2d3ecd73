#include "document/data_sources/server_connect_tries.h"

#include <QStringList>
#include <algorithm>

namespace {

// The value of a "key='value'" option as PostgreSqlConnectOptions writes it (backslash
// escapes taken off); the text after "=" as it is when it is not quoted.
QString OptionValue(const QString& option) {
  QString value = option.section(u'=', 1).trimmed();
  if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\'')) value = value.mid(1, value.size() - 2);
  value.replace(QStringLiteral("\\'"), QStringLiteral("'")).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return value;
}

// The option that limits a connect for the driver, and how its value is written.
struct TLimitOption {
  QString Name;
  bool Quoted = false;  // libpq's keywords take quoted values
};

TLimitOption LimitOptionOf(const QString& driver) {
  if (driver == QLatin1String("QPSQL")) return {QStringLiteral("connect_timeout"), true};
  if (driver == QLatin1String("QMYSQL")) return {QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT"), false};
  if (driver == QLatin1String("QODBC")) return {QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT"), false};
  return {};
}

}  // namespace

TServerConnectTries ServerConnectTries(const QString& driver, const QString& connectOptions, int tryLimitSeconds) {
  TServerConnectTries tries;
  tries.TryLimitSeconds = tryLimitSeconds;
  const TLimitOption limit = LimitOptionOf(driver);
  if (limit.Name.isEmpty()) {
    tries.ConnectOptions = connectOptions;
    tries.TryLimitSeconds = 0;
    return tries;
  }
  QStringList options;
  for (const QString& option : connectOptions.split(u';', Qt::SkipEmptyParts)) {
    if (option.section(u'=', 0, 0).trimmed().compare(limit.Name, Qt::CaseInsensitive) != 0) {
      options << option;
      continue;
    }
    bool ok = false;
    const int seconds = OptionValue(option).toInt(&ok);
    tries.OverallLimitMs = ok && seconds > 0 ? std::max(seconds, 2) * 1000 : TServerConnectTries::DefaultOverallLimitMs;
  }
  options << (limit.Quoted ? QStringLiteral("%1='%2'") : QStringLiteral("%1=%2"))
                 .arg(limit.Name)
                 .arg(tries.TryLimitSeconds);
  tries.ConnectOptions = options.join(u';');
  return tries;
}

int NextTryLimitSeconds(const TServerConnectTries& tries, qint64 elapsedMs) {
  const qint64 leftSeconds = (tries.OverallLimitMs - elapsedMs + 999) / 1000;
  return int(std::clamp<qint64>(leftSeconds, TServerConnectTries::FirstTryLimitSeconds, 2 * tries.TryLimitSeconds));
}

bool TryRanOutOfTime(const TServerConnectTries& tries, qint64 triedMs) {
  // The clients' limit is the try's start second plus the limit, so it may come a second early.
  return tries.TryLimitSeconds > 0 && triedMs >= (tries.TryLimitSeconds - 1) * 1000;
}
