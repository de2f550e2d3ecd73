#include "printers/unconfirmed_jobs.h"

#include <iterator>

namespace {

// Appends from's records to into's, in order, and leaves from empty.
void MoveRecords(TJobLogRecords& from, TJobLogRecords& into) {
  if (from.empty()) return;
  if (into.empty()) {
    into = std::move(from);
  } else {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  }
  from.clear();
}

}  // namespace

void TUnconfirmedJobs::Add(std::int64_t start, std::int64_t end, TCounterValues values) {
  FJobs.push_back({start, end, std::move(values), 0, false, {}});
  FAfterLast.reset();
}

void TUnconfirmedJobs::CountLabelsOfLast(std::int64_t labels) {
  if (!FJobs.empty()) FJobs.back().Labels = labels;
}

void TUnconfirmedJobs::AddLogRecordsToLast(TJobLogRecords records) {
  if (!FJobs.empty()) MoveRecords(records, FJobs.back().LogRecords);
}

void TUnconfirmedJobs::AddLogRecordToLast(TJobLogRecord record) {
  if (!FJobs.empty()) FJobs.back().LogRecords.push_back(std::move(record));
}

void TUnconfirmedJobs::NoteValuesAfterLast(const TCounterValues& values) {
  if (!FJobs.empty() && !FAfterLast) FAfterLast = values;
}

TJobLogRecords TUnconfirmedJobs::Confirm(std::int64_t confirmed, std::int64_t connectionStart) {
  if (connectionStart != FConfirmedFrom) {
    FConfirmedFrom = connectionStart;
    FConfirmedLabels = 0;
  }
  TJobLogRecords printed;
  while (!FJobs.empty() && FJobs.front().End <= confirmed) {
    if (connectionStart >= 0 && FJobs.front().End > connectionStart) FConfirmedLabels += FJobs.front().Labels;
    MoveRecords(FJobs.front().LogRecords, printed);
    FJobs.pop_front();
  }
  if (FJobs.empty()) FAfterLast.reset();
  return printed;
}

std::int64_t TUnconfirmedJobs::LabelsOnConnection(std::int64_t connectionStart) const {
  std::int64_t labels = connectionStart == FConfirmedFrom ? FConfirmedLabels : 0;
  for (const TJob& job : FJobs)
    if (job.End > connectionStart) labels += job.Labels;
  return labels;
}

void TUnconfirmedJobs::Sever() {
  for (TJob& job : FJobs) job.Severed = true;
  FAfterLast.reset();
}

TJobLogRecords TUnconfirmedJobs::GiveUp(std::int64_t confirmed) {
  const std::size_t firstNotTaken = GiveBack(confirmed).FirstNotTaken;
  TJobLogRecords printed;
  for (std::size_t i = 0; i < firstNotTaken && i < FJobs.size(); ++i) MoveRecords(FJobs[i].LogRecords, printed);
  Clear();
  return printed;
}

TJobLogRecords TUnconfirmedJobs::TakeLogRecords() {
  TJobLogRecords printed;
  for (TJob& job : FJobs) MoveRecords(job.LogRecords, printed);
  return printed;
}

void TUnconfirmedJobs::KeepConfirmed(std::int64_t confirmed) {
  while (!FJobs.empty() && FJobs.back().End > confirmed) FJobs.pop_back();
  FAfterLast.reset();
}

void TUnconfirmedJobs::Clear() {
  FJobs.clear();
  FAfterLast.reset();
}

TUnconfirmedJobs::TGiveBack TUnconfirmedJobs::GiveBack(std::int64_t confirmed) const {
  TGiveBack result;
  result.FirstNotTaken = FJobs.size();
  for (std::size_t i = 0; i < FJobs.size(); ++i) {
    const TJob& job = FJobs[i];
    if (job.End <= confirmed) continue;
    // Nothing of it reached the printer: neither it nor a job after it printed. A part of it
    // did: it counts as used (it may have printed), and none of the jobs after it printed.
    const bool inPart = job.Start < confirmed;
    const std::size_t first = inPart ? i + 1 : i;
    result.FirstNotTaken = first;
    for (std::size_t j = first; j < FJobs.size(); ++j) result.LabelsNotTaken += FJobs[j].Labels;
    // The counters go back to the start of the first job not taken, unless another print went
    // on past its numbers: then to the first job after that break, whose numbers are still this
    // run's. The numbers between are skipped, never printed twice.
    for (std::size_t j = first; j < FJobs.size(); ++j) {
      if (FJobs[j].Severed) continue;
      result.Values = &FJobs[j].Values;
      return result;
    }
    if (inPart && first == FJobs.size() && !job.Severed) {
      if (FAfterLast) {
        result.Values = &*FAfterLast;
      } else {
        result.Values = &job.Values;
        result.LastTakenInPart = true;
      }
    }
    return result;
  }
  return result;
}
