#include "printers/unconfirmed_jobs.h"

#include <gtest/gtest.h>

namespace {

// A counter's text as the only value (the list never looks at the object).
TCounterValues UnconfirmedCounterAt(const char* text) { return {{nullptr, QString::fromLatin1(text)}}; }

// Three jobs of 100 bytes after 50 bytes of other commands, the counter at 1, 2 and 3 before
// them and at 4 after the last, the jobs of 1, 2 and 4 labels: what the counter goes back to
// for the bytes the printer confirmed, at and around each job's edges, and how many of the
// labels counted as sent the printer took nothing of.
TEST(UnconfirmedJobs, TheCountersGoBackToTheFirstJobThePrinterDidNotTake) {
  struct {
    const char* Name;
    std::int64_t Confirmed;
    bool AfterKnown;
    const char* Back;  // null: nothing goes back
    bool LastInPart;
    std::int64_t NotTaken;
  } const cases[] = {
      {"nothing confirmed", 0, true, "1", false, 7},
      {"only what came before the jobs", 50, true, "1", false, 7},
      {"a part of the first", 51, true, "2", false, 6},
      {"the first whole", 150, true, "2", false, 6},
      {"the second whole", 250, true, "3", false, 4},
      {"a part of the last", 300, true, "4", false, 0},
      {"a part of the last, what follows unknown", 349, false, "3", true, 0},
      {"every job", 350, false, nullptr, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUnconfirmedJobs jobs;
    jobs.Add(50, 150, UnconfirmedCounterAt("1"));
    jobs.CountLabelsOfLast(1);
    jobs.Add(150, 250, UnconfirmedCounterAt("2"));
    jobs.CountLabelsOfLast(2);
    jobs.Add(250, 350, UnconfirmedCounterAt("3"));
    jobs.CountLabelsOfLast(4);
    if (c.AfterKnown) {
      jobs.NoteValuesAfterLast(UnconfirmedCounterAt("4"));
      jobs.NoteValuesAfterLast(UnconfirmedCounterAt("ignored: the first note after a job counts"));
    }
    const TUnconfirmedJobs::TGiveBack back = jobs.GiveBack(c.Confirmed);
    if (!c.Back) {
      EXPECT_EQ(back.Values, nullptr);
    } else {
      ASSERT_NE(back.Values, nullptr);
      EXPECT_EQ(back.Values->front().second, QString::fromLatin1(c.Back));
    }
    EXPECT_EQ(back.LastTakenInPart, c.LastInPart);
    EXPECT_EQ(back.LabelsNotTaken, c.NotTaken);
    // Confirming drops the jobs taken whole and keeps the answer.
    (void)jobs.Confirm(c.Confirmed);
    const TUnconfirmedJobs::TGiveBack later = jobs.GiveBack(c.Confirmed);
    EXPECT_EQ(later.Values ? later.Values->front().second : QString(),
              back.Values ? back.Values->front().second : QString());
    EXPECT_EQ(jobs.Empty(), c.Back == nullptr);
  }
}

// One label's log record, told apart by its first line.
TJobLogRecord UnconfirmedLogRecord(const char* line) { return {QStringList{QString::fromLatin1(line)}, {}, {}}; }

QString UnconfirmedLoggedLines(const TJobLogRecords& records) {
  QStringList lines;
  for (const TJobLogRecord& record : records) lines << record[0].join(u',');
  return lines.join(u' ');
}

// Two jobs, then another print went on from the counter (it stands at 10 when the third job
// starts), the counter at 11 after it; a label a job, each with its log record. The counter
// never goes back to the numbers of the first two jobs, whose labels still count only when the
// printer takes them; the log keeps the records of the jobs it took, whole or a part.
TEST(UnconfirmedJobs, JobsAnotherPrintWentOnPastAreNeitherGivenBackNorCounted) {
  struct {
    const char* Name;
    std::int64_t Confirmed;
    const char* Back;
    std::int64_t NotTaken;
    const char* Logged;
  } const cases[] = {
      {"nothing confirmed", 50, "10", 3, ""},
      {"a part of the second", 160, "10", 1, "a b"},
      {"a part of the third", 260, "11", 0, "a b c"},
      {"every job", 350, nullptr, 0, "a b c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TUnconfirmedJobs jobs;
    jobs.Add(50, 150, UnconfirmedCounterAt("1"));
    jobs.CountLabelsOfLast(1);
    jobs.AddLogRecordToLast(UnconfirmedLogRecord("a"));
    jobs.Add(150, 250, UnconfirmedCounterAt("2"));
    jobs.CountLabelsOfLast(1);
    jobs.AddLogRecordsToLast({UnconfirmedLogRecord("b")});
    jobs.NoteValuesAfterLast(UnconfirmedCounterAt("3"));
    jobs.Sever();
    jobs.Add(250, 350, UnconfirmedCounterAt("10"));
    jobs.CountLabelsOfLast(1);
    jobs.AddLogRecordToLast(UnconfirmedLogRecord("c"));
    jobs.NoteValuesAfterLast(UnconfirmedCounterAt("11"));
    const TUnconfirmedJobs::TGiveBack back = jobs.GiveBack(c.Confirmed);
    EXPECT_EQ(back.Values ? back.Values->front().second : QString(), QString::fromLatin1(c.Back ? c.Back : ""));
    EXPECT_FALSE(back.LastTakenInPart);
    EXPECT_EQ(back.LabelsNotTaken, c.NotTaken);
    EXPECT_EQ(UnconfirmedLoggedLines(jobs.GiveUp(c.Confirmed)), QString::fromLatin1(c.Logged));
    EXPECT_TRUE(jobs.Empty());
  }
}

}  // namespace
