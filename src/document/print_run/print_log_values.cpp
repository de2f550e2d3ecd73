/*
 * Treats a list of name=value lines as a small map, searched line by line.
 */
#include "document/print_run/print_log_values.h"

void SetLogValue(QStringList& list, const QString& name, const QString& value) {
  // The equals sign ends the name, so setting Label leaves a LabelName line alone.
  const QString prefix = name + u'=';
  for (QString& line : list) {
    if (line.startsWith(prefix, Qt::CaseInsensitive)) {
      line = prefix + value;
      return;
    }
  }
  list << prefix + value;
}

QString LogValue(const QStringList& list, const QString& name) {
  const QString prefix = name + u'=';
  for (const QString& line : list)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return QString();
}
