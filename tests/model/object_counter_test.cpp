// Counter resets by value and on a time schedule, read at fixed clocks.
#include "model/object_counter.h"
#include "support/fake_data_label.h"

namespace {
using CounterReset = ModelTest;

// Drives ResetCounter with a clock fixed at chosen moments and checks three results: the text, the
// save request and the stored schedule state. TResetCounter holds one counter on a fake label,
// EditedAt puts it in the state that follows a user's edit, and CheckAt runs one check at a given
// time. The checks within a test build on each other, because the last reset moment and the reset
// flag stay in the counter between calls. The last tests cover schedules and moments that cannot
// be read.
QDateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

struct TResetCounter {
  TFakeDataLabel label;
  // label must stay declared above counter: members are initialised in declaration order, and this
  // initialiser already calls label.
  TThObjectModel& counter = label.Add<TThObjectModel>();
  explicit TResetCounter(const QString& when, const QString& condition) {
    counter.SetIsCounter(true);
    counter.SetCounterResetActive(true);
    counter.SetCounterResetWhen(when);
    counter.SetCounterResetConditionValue(condition);
    counter.SetCounterResetValue("001");
    counter.SetText("500");
  }
  // What the counter dialog does when the user changes the condition.
  void EditedAt(const QDateTime& moment) {
    counter.SetCounterLastResetMoment(moment.toString("yyyy-MM-dd hh:mm:ss.zzz"));
    counter.SetCounterResetFlag(rfAfterUserEdit);
  }
  // Checks at a moment: whether it reset (the value is set back) and whether it asked to save.
  std::pair<bool, bool> CheckAt(const QDateTime& now) {
    // ResetCounter takes no time argument, so the fixed clock has to exist before the call.
    TFixedClock clock(now);
    // Puts the text back first, or the "001" of an earlier reset would count as a new one.
    counter.SetText("500");
    bool save = false;
    counter.ResetCounter(save);
    return {counter.GetText() == "001", save};
  }
};

TEST_F(CounterReset, ValueRuleResetsOnlyAtTheConditionValue) {
  TResetCounter c("value", "999");
  // Starts as true, so the check below proves that ResetCounter writes false and does not just
  // leave the variable alone.
  bool save = true;
  c.counter.SetText("998");
  c.counter.ResetCounter(save);
  EXPECT_EQ(c.counter.GetText(), "998");
  EXPECT_FALSE(save);
  c.counter.SetText("999");
  c.counter.ResetCounter(save);
  EXPECT_EQ(c.counter.GetText(), "001");
  EXPECT_TRUE(save);

  // Each setup breaks one condition of the reset while the value still matches. The unary plus
  // turns the lambdas into plain function pointers, which gives the list a single element type.
  for (auto setup :
       {+[](TThObjectModel& m) { m.SetIsCounter(false); }, +[](TThObjectModel& m) { m.SetCounterResetActive(false); },
        +[](TThObjectModel& m) { m.SetCounterResetWhen("never"); }}) {
    TResetCounter off("value", "999");
    setup(off.counter);
    off.counter.SetText("999");
    off.counter.ResetCounter(save);
    EXPECT_EQ(off.counter.GetText(), "999");
    EXPECT_FALSE(save);
  }
}

TEST_F(CounterReset, DailyRuleEditedBeforeTheHourResetsThatDayThenOncePerDay) {
  TResetCounter c("time", "12:00:00");
  c.EditedAt(At(2024, 5, 10, 10, 0));
  // At 11:00 the hour has not come, but the flag moves on to the ready state, and that change
  // alone asks for a save.
  EXPECT_EQ(c.CheckAt(At(2024, 5, 10, 11, 0)), std::make_pair(false, true));
  EXPECT_EQ(c.counter.GetCounterResetFlag(), rfAfterUserEditReadyToReset);
  EXPECT_EQ(c.CheckAt(At(2024, 5, 10, 12, 0, 1)), std::make_pair(true, true));
  // The stored moment is the scheduled 12:00:00, not the 12:00:01 of the check, so a late check
  // does not shift the schedule.
  EXPECT_EQ(c.counter.GetCounterLastResetMoment(), "2024-05-10 12:00:00.000");
  EXPECT_EQ(c.counter.GetCounterResetFlag(), rfZero);
  EXPECT_EQ(c.CheckAt(At(2024, 5, 10, 18, 0)), std::make_pair(false, false));
  EXPECT_EQ(c.CheckAt(At(2024, 5, 11, 11, 59, 59)), std::make_pair(false, false));
  EXPECT_EQ(c.CheckAt(At(2024, 5, 11, 12, 0, 1)), std::make_pair(true, true));
  EXPECT_EQ(c.counter.GetCounterLastResetMoment(), "2024-05-11 12:00:00.000");
}

TEST_F(CounterReset, DailyRuleEditedAfterTheHourWaitsForTheNextDay) {
  TResetCounter c("time", "12:00:00");
  c.EditedAt(At(2024, 5, 10, 13, 0));
  // The edit at 13:00 came after that day's 12:00, so here even the flag stays as it was and no
  // save is asked for.
  EXPECT_EQ(c.CheckAt(At(2024, 5, 10, 15, 0)), std::make_pair(false, false));
  EXPECT_EQ(c.CheckAt(At(2024, 5, 11, 9, 0)), std::make_pair(false, true));
  EXPECT_EQ(c.counter.GetCounterResetFlag(), rfAfterUserEditReadyToReset);
  EXPECT_EQ(c.CheckAt(At(2024, 5, 11, 12, 30)), std::make_pair(true, true));
}

TEST_F(CounterReset, AnOldLastMomentOrAnEmptyConditionResetsAtTheCheck) {
  TResetCounter old("time", "12:00:00");
  old.counter.SetCounterResetFlag(rfZero);
  ASSERT_EQ(old.counter.GetCounterLastResetMoment(), "1900-01-01 00:00:00");
  // It is only 08:00, but counted from 1900 an earlier noon is long overdue.
  EXPECT_TRUE(old.CheckAt(At(2024, 5, 10, 8, 0)).first);

  TResetCounter every("time", "");
  every.counter.SetCounterResetFlag(rfZero);
  EXPECT_TRUE(every.CheckAt(At(2024, 5, 10, 8, 0)).first);
  // One second later it resets again, so an empty condition has no waiting time.
  EXPECT_TRUE(every.CheckAt(At(2024, 5, 10, 8, 0, 1)).first);
}

TEST_F(CounterReset, MonthlyRulesWorkInShortMonths) {
  // The period of a day-of-month rule reaches the "31st", which April and February lack.
  TResetCounter c("time", "01 00:00:00");
  c.counter.SetCounterResetFlag(rfZero);
  c.counter.SetCounterLastResetMoment("2024-03-01 00:00:00.000");
  EXPECT_FALSE(c.CheckAt(At(2024, 3, 31, 23, 0)).first);
  // The reset due on 1 April is caught up on the 15th and recorded as 1 April, which leaves 30
  // April inside the same period.
  EXPECT_TRUE(c.CheckAt(At(2024, 4, 15, 8, 0)).first);
  EXPECT_EQ(c.counter.GetCounterLastResetMoment(), "2024-04-01 00:00:00.000");
  EXPECT_FALSE(c.CheckAt(At(2024, 4, 30, 23, 0)).first);

  // "On the 31st" falls on the month's last day where there is none.
  TResetCounter last("time", "31 06:00:00");
  last.EditedAt(At(2023, 2, 27, 8, 0));
  // February 2023 ends on the 28th, so the rule falls due that day at 06:00: 05:00 only makes it
  // ready, 06:30 resets.
  EXPECT_EQ(last.CheckAt(At(2023, 2, 28, 5, 0)), std::make_pair(false, true));
  EXPECT_TRUE(last.CheckAt(At(2023, 2, 28, 6, 30)).first);
  EXPECT_EQ(last.counter.GetCounterLastResetMoment(), "2023-02-28 06:00:00.000");
}

TEST_F(CounterReset, YearlyRule) {
  TResetCounter c("time", "12-31 23:59:59");
  c.counter.SetCounterResetFlag(rfZero);
  c.counter.SetCounterLastResetMoment("2023-12-31 23:59:59.000");
  EXPECT_FALSE(c.CheckAt(At(2024, 12, 31, 23, 0)).first);
  // Midnight is one second past the due moment of 2024-12-31 23:59:59.
  EXPECT_TRUE(c.CheckAt(At(2025, 1, 1, 0, 0)).first);
}

TEST_F(CounterReset, AnUnreadableScheduleSkipsTheResetAndKeepsPrinting) {
  // With the last moment still in 1900 a readable schedule would reset at once, so the missing
  // reset shows that the condition was refused.
  for (const char* condition : {"25:00:00", "12:0x", "xx-yy zz", "02-30 00:00:00x"}) {
    TResetCounter c("time", condition);
    c.counter.SetCounterResetFlag(rfZero);
    std::pair<bool, bool> result;
    EXPECT_NO_THROW(result = c.CheckAt(At(2024, 5, 10, 8, 0))) << condition;
    EXPECT_EQ(result, std::make_pair(false, false)) << condition;
    EXPECT_EQ(c.counter.GetCounterLastResetMoment(), "1900-01-01 00:00:00");
  }
  TResetCounter badLast("time", "12:00:00");
  badLast.counter.SetCounterLastResetMoment("10.05.2024 12:00");
  EXPECT_FALSE(badLast.CheckAt(At(2024, 5, 10, 8, 0)).first);
}

TEST(ResetMoment, ReadsTheFixedFormOnly) {
  // Day 31 is cut to the month's last day, 30 in April and 29 in the leap February of 2024, while
  // day 32 below is refused.
  EXPECT_EQ(ReadResetMoment("2024-04-31 23:59:59").date(), QDate(2024, 4, 30));
  EXPECT_EQ(ReadResetMoment("2024-02-31 00:00:00").date(), QDate(2024, 2, 29));
  // The fraction is a decimal part of a second, so .5 means 500 ms.
  EXPECT_EQ(ReadResetMoment("2024-05-10 12:00:00.5").time(), QTime(12, 0, 0, 500));
  for (const char* bad : {"2024-13-01 00:00:00", "2024-05-32 00:00:00", "2024-05-10 24:00:00", "10/05/2024 12:00:00",
                          "0000-01-01 00:00:00", ""})
    EXPECT_THROW(ReadResetMoment(bad), EMyException) << bad;
}
}  // namespace
