#pragma once
// The values of one print-log record: a list of "name=value" lines for each source that logs
// (the program's print log, the label's own log, the program's archive). Each source keeps
// the values of its own items: a source that logs fewer items (an archive of the label name
// and quantity) never empties the values of another (a print log of time, user and objects).

#include <QString>
#include <QStringList>
#include <array>

enum TLogSource { lsProgramLog, lsLabelLog, lsArchive };

// Sets name's value in the list, adding the line when the name is missing.
void SetLogValue(QStringList& list, const QString& name, const QString& value);
// The value of name in the list; empty when the list has no such line.
QString LogValue(const QStringList& list, const QString& name);

struct TSaveToLogValues {
  std::array<QStringList, 3> Lists;

  QStringList& Of(TLogSource source) { return Lists[source]; }
  const QStringList& Of(TLogSource source) const { return Lists[source]; }
  void Clear() {
    for (QStringList& list : Lists) list.clear();
  }
  // A value every source records alike (the print result the driver knows): set in each list.
  void SetInEvery(const QString& name, const QString& value) {
    for (QStringList& list : Lists) SetLogValue(list, name, value);
  }
};
