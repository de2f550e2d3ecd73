#pragma once
// The jobs a printer may not have yet. A network printer's kernel takes far more than a label
// into its send buffer, and only the bytes it sent can have reached the printer; a run that
// waited after every label for the printer's acknowledgement moved at its reading pace. Instead the
// print run notes where each job's bytes end in the port's stream (TPrinterPort::Taken) with
// the counters' values at the job's start, drops the jobs the printer confirmed as it goes (one
// question to the kernel a job, no waiting), and when the port fails asks which values the
// counters go back to: the printer has the jobs it confirmed, a job it took a part of counts as
// used (it may have printed), and the rest never reached it. The list lives in the driver, so
// it spans the runs of a port kept open over several prints.
//
// A job also carries the print-log records of its labels, so a record is written when its label
// counts as printed (the job confirmed, or taken in part when the port failed) and dropped with
// a job the printer took nothing of: the log then holds the labels the run tells as printed.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

class IThObjectModel;

// The counters (objects of the label, which stay while its port is open) and their texts.
using TCounterValues = std::vector<std::pair<IThObjectModel*, QString>>;
// One label's print-log record: the "name=value" lines of each source that logs (the print
// run's TSaveToLogValues).
using TJobLogRecord = std::array<QStringList, 3>;
using TJobLogRecords = std::vector<TJobLogRecord>;

class TUnconfirmedJobs {
 public:
  // A job took the port's bytes from start up to end, the counters standing at values before it.
  void Add(std::int64_t start, std::int64_t end, TCounterValues values);
  // The labels of the last job added, counted as it goes to the port.
  void CountLabelsOfLast(std::int64_t labels);
  // Print-log records of labels of the last job added.
  void AddLogRecordsToLast(TJobLogRecords records);
  void AddLogRecordToLast(TJobLogRecord record);
  // The counters' values after the last job added (seen when the next job starts or the run
  // ends); the first values given after an Add count, later ones are ignored.
  void NoteValuesAfterLast(const TCounterValues& values);
  const TCounterValues* ValuesAfterLast() const { return FAfterLast ? &*FAfterLast : nullptr; }
  // Drops the jobs the printer confirmed whole; their log records come back to be written.
  // connectionStart: where the port's network connection begins (TPrinterPort::ConnectionStart);
  // the labels of the jobs confirmed on it are kept count of, for LabelsOnConnection.
  [[nodiscard]] TJobLogRecords Confirm(std::int64_t confirmed, std::int64_t connectionStart = -1);
  // The labels of the jobs on the connection that begins at connectionStart: those confirmed
  // (counted and logged as printed) and those still listed. A connection its printer dropped
  // unread tells them as the labels it may not have read.
  std::int64_t LabelsOnConnection(std::int64_t connectionStart) const;
  // Another print went on from the counters' keeper since the jobs so far (the next job starts
  // from values other than those they left): their numbers can no longer be given back, and the
  // counters never go back to them. Whether the printer takes their labels still decides
  // whether they count as printed.
  void Sever();
  // Forgets every job after the port failed with confirmed of its bytes taken: the log records
  // of the jobs the printer took, whole or a part, come back to be written; those of the rest
  // go with them.
  [[nodiscard]] TJobLogRecords GiveUp(std::int64_t confirmed);
  // The log records of every job, taken out of the list: the labels count as sent (a run that
  // ended on an error of its own while the port stayed whole).
  [[nodiscard]] TJobLogRecords TakeLogRecords();
  // A new connection: the jobs the old one confirmed whole stay until the next Confirm hands
  // their log records out (a connection ended between two labels loses none of them); the
  // rest, which it never confirmed, are no longer asked about.
  void KeepConfirmed(std::int64_t confirmed);
  // Forgets every job.
  void Clear();
  bool Empty() const { return FJobs.empty(); }

  struct TGiveBack {
    // The values the counters go back to; null when the printer has every job.
    const TCounterValues* Values = nullptr;
    // The printer took a part of the last job and the values after it are not known (the port
    // failed while the job went out): Values are those at its start, and the caller keeps its
    // numbers used by other means (EPortWriteError::Unconfirmed).
    bool LastTakenInPart = false;
    // The labels counted of the jobs the printer took nothing of.
    std::int64_t LabelsNotTaken = 0;
    // The first job the printer took nothing of (the list's size when it took a part of every
    // job it has not confirmed).
    std::size_t FirstNotTaken = 0;
  };
  // With confirmed of the port's bytes taken by the printer.
  TGiveBack GiveBack(std::int64_t confirmed) const;

 private:
  struct TJob {
    std::int64_t Start;
    std::int64_t End;
    TCounterValues Values;
    std::int64_t Labels = 0;
    bool Severed = false;
    TJobLogRecords LogRecords;
  };
  std::deque<TJob> FJobs;
  std::optional<TCounterValues> FAfterLast;
  // The labels of the jobs Confirm dropped whose bytes lie on the connection from FConfirmedFrom.
  std::int64_t FConfirmedFrom = -1;
  std::int64_t FConfirmedLabels = 0;
};
