#include "printers/unconfirmed_jobs.h"

void TUnconfirmedJobs::Add(std::int64_t start, std::int64_t end, TCounterValues values) {
  FJobs.push_back({start, end, std::move(values), 0});
  FAfterLast.reset();
}

void TUnconfirmedJobs::CountLabelsOfLast(std::int64_t labels) {
  if (!FJobs.empty()) FJobs.back().Labels = labels;
}

void TUnconfirmedJobs::NoteValuesAfterLast(const TCounterValues& values) {
  if (!FJobs.empty() && !FAfterLast) FAfterLast = values;
}

void TUnconfirmedJobs::Confirm(std::int64_t confirmed) {
  while (!FJobs.empty() && FJobs.front().End <= confirmed) FJobs.pop_front();
  if (FJobs.empty()) FAfterLast.reset();
}

void TUnconfirmedJobs::Clear() {
  FJobs.clear();
  FAfterLast.reset();
}

TUnconfirmedJobs::TGiveBack TUnconfirmedJobs::GiveBack(std::int64_t confirmed) const {
  TGiveBack result;
  for (std::size_t i = 0; i < FJobs.size(); ++i) {
    const TJob& job = FJobs[i];
    if (job.End <= confirmed) continue;
    // Nothing of it reached the printer: the counters go back to its start, and neither it
    // nor a job after it printed.
    if (job.Start >= confirmed) {
      result.Values = &job.Values;
      for (std::size_t j = i; j < FJobs.size(); ++j) result.LabelsNotTaken += FJobs[j].Labels;
      return result;
    }
    // A part of it did: it counts as used, and the counters stand after it; none of the jobs
    // after it printed.
    for (std::size_t j = i + 1; j < FJobs.size(); ++j) result.LabelsNotTaken += FJobs[j].Labels;
    if (i + 1 < FJobs.size()) {
      result.Values = &FJobs[i + 1].Values;
    } else if (FAfterLast) {
      result.Values = &*FAfterLast;
    } else {
      result.Values = &job.Values;
      result.LastTakenInPart = true;
    }
    return result;
  }
  return result;
}
