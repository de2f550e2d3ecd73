/*
 * Checks reading a date and time from text by a pattern, the reverse of the formatter. The fixture
 * fixes the clock for the length of a test, because two-digit years depend on it. Scan turns the
 * resulting double into text that can be compared down to the millisecond, and Error turns a
 * refusal into its message, so the first two tests are plain tables. The last test sends a moment
 * through the formatter and back.
 */
#include "app/date_scanner.h"

#include <gtest/gtest.h>

#include "app/date_codes.h"
#include "base/format_date_time.h"
#include "app/wall_clock.h"

namespace {

class DateScannerTest : public ::testing::Test {
 protected:
  // Two-digit years are placed by the clock: 2025 puts them into 1975..2074.
  void SetUp() override {
    // The lambda holds its own copy of the moment, since the clock is still asked after SetUp has
    // returned.
    const QDateTime now = WallClock::Make(QDate(2025, 6, 1), QTime(9, 0));
    FPrevious = SetDateClock([now] { return now; });
  }
  // Puts the earlier clock back, so that the fixed date doesn't leak into other tests of the same
  // program.
  void TearDown() override { SetDateClock(FPrevious); }

  // A value without a date shows as 1899-12-30, the day zero of these doubles.
  static QString Scan(const QString& pattern, const QString& text) {
    return WallClock::FromDouble(ScanDateTime(pattern, text)).toString("yyyy-MM-dd HH:mm:ss.zzz");
  }
  // An accepted text gives "no error", which differs from the messages in the table, so a missing
  // refusal fails its row. Exceptions of another type aren't caught and fail the test as well.
  static QString Error(const QString& pattern, const QString& text) {
    try {
      ScanDateTime(pattern, text);
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return "no error";
  }

  TDateClock FPrevious;
};

}  // namespace

// The window of years splits between 74 and 75: "74" is read as 2074 and "80" as 1980. After hours
// "mm" means minutes, elsewhere the month. A "?" in the pattern takes whatever separator stands
// there, and a tab takes a run of blanks and line ends, or nothing at the end of the text.
TEST_F(DateScannerTest, ReadsDatesAndTimes) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* expected;
  } cases[] = {
      {"hh:mm", "07:45", "1899-12-30 07:45:00.000"},  // no date: a time on day zero
      {"dd/mm/yy", "05-03-24", "2024-03-05 00:00:00.000"},
      {"dd/mm/yy", "05-03-80", "1980-03-05 00:00:00.000"},
      {"dd/mm/yy", "05-03-74", "2074-03-05 00:00:00.000"},
      {"d/m/y", "5-3-24", "2024-03-05 00:00:00.000"},  // one "y" reads the two digits "y" prints
      {"yyyy-MM-dd hh:mm:ss", "2024-02-29 23:59:58", "2024-02-29 23:59:58.000"},
      {"yyyy-MM-dd hh:mm:ss.zzz", "1900-01-01 00:00:00.007", "1900-01-01 00:00:00.007"},
      {"YYYY-MM-DD HH:NN:SS", "2024-02-29 23:59:58", "2024-02-29 23:59:58.000"},  // letters in any case
      {"dd mmm yyyy", "05 mar 2024", "2024-03-05 00:00:00.000"},
      {"ddd dd mmmm yyyy", "Tue 05 MARCH 2024", "2024-03-05 00:00:00.000"},
      {"ddddd", "5-3-24", "2024-03-05 00:00:00.000"},
      {"dddddd", "05 March 2024", "2024-03-05 00:00:00.000"},
      {"c", "5-3-24 10:11:12", "2024-03-05 10:11:12.000"},
      {"yyyymmdd t", "20240305 10:11", "2024-03-05 10:11:00.000"},
      {"yyyymmdd tt", "20240305 10:11:12", "2024-03-05 10:11:12.000"},
      {"hh:nn am/pm", "01:15 PM", "1899-12-30 13:15:00.000"},
      {"hh:nn am/pm", "12:30 pm", "1899-12-30 12:30:00.000"},  // noon stays noon
      {"hh:nn am/pm", "12:30 am", "1899-12-30 00:30:00.000"},  // and midnight is 0
      {"hh:nn a/p", "11:00 p", "1899-12-30 23:00:00.000"},
      {"hh:nn ampm", "11:00 AM", "1899-12-30 11:00:00.000"},
      {"'Date: 'yyyy?mm?dd", "Date: 2024.03.05", "2024-03-05 00:00:00.000"},
      {"yyyy\tmm\tdd", "2024 \r\n03  05", "2024-03-05 00:00:00.000"},
      {"yyyy-mm-dd", "2024-03-05 and more", "2024-03-05 00:00:00.000"},  // the rest of the text is ignored
      {"yyyy-mm-dd\t", "2024-03-05", "2024-03-05 00:00:00.000"},
      {"yyyy-mm", "2024-03", "1899-12-30 00:00:00.000"},  // no day: no date
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

// Positions count from 1, and the pattern's quotes count too: in "'at 'hh" the "a" is at pattern
// position 2 but is compared with string position 1. 30 February and hour 25 fit their patterns
// and fail later, when the value is put together, so those messages name no position.
TEST_F(DateScannerTest, ReportsWhatDoesNotFit) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", "2024-02-30", "Invalid argument to date encode"},
      {"hh:nn", "25:00", "Invalid argument to time encode"},
      {"yyyy-mm-dd", "2024-03", "Couldn't match entire pattern string. Input too short at pattern position 8."},
      {"yyyy-mm-dd", "2024/03/05", "Mismatch char \"/\" <> \"-\" at pattern position 5, string position 5."},
      {"yyyy", "x024", "Pattern mismatch char \"x\" at position 1."},
      {"dd mmm", "05 Mrz", "Can't match any allowed value at pattern position 4, string position 4."},
      {"hh:nn am/pm", "01:15 XM", "Can't match any allowed value at pattern position 7, string position 7."},
      {"hh:mmm", "07:450",
       "mm in a sequence hh:mm is interpreted as minutes. No longer versions allowed! (Position : 4)."},
      {"'at 'hh", "on 07", "Mismatch char \"o\" <> \"a\" at pattern position 2, string position 1."},
  };
  for (const Case& c : cases) EXPECT_EQ(Error(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
}

TEST_F(DateScannerTest, ReadsBackWhatTheFormatterWrote) {
  // 18 o'clock needs the am/pm mark to survive a twelve-hour pattern, and 1987 lies inside the
  // clock's window, so "yy" finds the right century.
  const QDateTime moment = WallClock::Make(QDate(1987, 11, 23), QTime(18, 4, 5, 60));
  // The patterns include the weekday and month names and the short forms without leading zeros.
  for (const char* pattern : {"yyyy-mm-dd hh:nn:ss.zzz", "dd mmmm yyyy, hh:nn:ss.zzz", "ddd, d/m/yyyy h:n:s.z",
                              "mmm dd yy hh:nn:ss.zzz am/pm"}) {
    const QString text = FormatDateTime(pattern, moment);
    EXPECT_EQ(ScanDateTime(pattern, text), WallClock::ToDouble(moment)) << pattern << " / " << text.toStdString();
  }
}
