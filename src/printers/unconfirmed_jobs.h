#pragma once
// The jobs a printer may not have yet. A network printer's kernel takes far more than a label
// into its send buffer, and only the bytes the printer's TCP stack acknowledged reached it; a
// run that waited for that after every label moved at the printer's reading pace. Instead the
// print run notes where each job's bytes end in the port's stream (TPrinterPort::Taken) with
// the counters' values at the job's start, drops the jobs the printer confirmed as it goes (one
// question to the kernel a job, no waiting), and when the port fails asks which values the
// counters go back to: the printer has the jobs it confirmed, a job it took a part of counts as
// used (it may have printed), and the rest never reached it. The list lives in the driver, so
// it spans the runs of a port kept open over several prints.

#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

class IThObjectModel;

// The counters (objects of the label, which stay while its port is open) and their texts.
using TCounterValues = std::vector<std::pair<IThObjectModel*, QString>>;

class TUnconfirmedJobs {
 public:
  // A job took the port's bytes from start up to end, the counters standing at values before it.
  void Add(std::int64_t start, std::int64_t end, TCounterValues values);
  // The labels of the last job added, counted as it goes to the port.
  void CountLabelsOfLast(std::int64_t labels);
  // The counters' values after the last job added (seen when the next job starts or the run
  // ends); the first values given after an Add count, later ones are ignored.
  void NoteValuesAfterLast(const TCounterValues& values);
  const TCounterValues* ValuesAfterLast() const { return FAfterLast ? &*FAfterLast : nullptr; }
  // Drops the jobs the printer confirmed whole.
  void Confirm(std::int64_t confirmed);
  // Forgets every job: they count as sent.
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
  };
  // With confirmed of the port's bytes taken by the printer.
  TGiveBack GiveBack(std::int64_t confirmed) const;

 private:
  struct TJob {
    std::int64_t Start;
    std::int64_t End;
    TCounterValues Values;
    std::int64_t Labels = 0;
  };
  std::deque<TJob> FJobs;
  std::optional<TCounterValues> FAfterLast;
};
