#pragma once
// What a print's log could not write, told once for each reason with the number of its records
// (a label's, or a job's that prints many) the reason kept out, so the warning says how much of
// what printed the log is missing.

#include <QList>
#include <QString>
#include <QStringList>

class TLogFailures {
 public:
  // One more record (or records) the reason kept out of the log.
  void Add(const QString& reason, qint64 records = 1);
  void Add(const TLogFailures& other);
  bool Empty() const { return FReasons.isEmpty(); }
  void Clear() { FReasons.clear(); }
  // Each reason in the order it first came, with the records it kept out
  // ("reason (log records not written: 3)", "strLogRecordsNotWritten").
  QStringList Told() const;

 private:
  QList<QPair<QString, qint64>> FReasons;
};
