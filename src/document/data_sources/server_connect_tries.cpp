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

}  // namespace

TServerConnectTries PostgreSqlConnectTries(const QString& connectOptions) {
  TServerConnectTries tries;
  QStringList options;
  for (const QString& option : connectOptions.split(u';', Qt::SkipEmptyParts)) {
    if (option.section(u'=', 0, 0).trimmed() != QLatin1String("connect_timeout")) {
      options << option;
      continue;
    }
    bool ok = false;
    const int seconds = OptionValue(option).toInt(&ok);
    tries.OverallLimitMs = ok && seconds > 0 ? std::max(seconds, 2) * 1000 : TServerConnectTries::DefaultOverallLimitMs;
  }
  options << QStringLiteral("connect_timeout='%1'").arg(tries.TryLimitSeconds);
  tries.ConnectOptions = options.join(u';');
  return tries;
}

bool TryRanOutOfTime(const TServerConnectTries& tries, qint64 triedMs) {
  // libpq's limit is the try's start second plus the limit, so it may come a second early.
  return triedMs >= (tries.TryLimitSeconds - 1) * 1000;
}
