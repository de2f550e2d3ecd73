/*
 * Scans the first os-release file that opens for its PRETTY_NAME line and returns the unquoted
 * rest of it.
 */
#include "app/os_release.h"

#include <QFile>
#include <QTextStream>

QString UnquoteOsReleaseValue(const QString& raw) {
  const QString value = raw.trimmed();
  // Between single quotes a backslash is plain text; the size check keeps a lone quote from
  // counting as both ends.
  if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') return value.mid(1, value.size() - 2);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
  QString text;
  const QString inner = value.mid(1, value.size() - 2);
  for (qsizetype i = 0; i < inner.size(); ++i) {
    // Skips the backslash so the next character is taken literally: a\"b gives a"b; one at the
    // very end stays.
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    text += inner[i];
  }
  return text;
}

QString OsPrettyName(const QString& osReleaseFile) {
  const QStringList candidates =
      osReleaseFile.isEmpty() ? QStringList{QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")}
                              : QStringList{osReleaseFile};
  for (const QString& name : candidates) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    QTextStream in(&file);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.startsWith(QLatin1String("PRETTY_NAME="))) return UnquoteOsReleaseValue(line.mid(12));
    }
    // A file that opened without the key ends the search; the next candidate serves only when
    // opening fails.
    return {};
  }
  return {};
}
