#include "app/date_codes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "base/my_exception.h"
#include "app/wall_clock.h"
#include "support/test_env.h"

namespace {

QDateTime Moment(const QString& iso) {
  const QDateTime m = QDateTime::fromString(iso, Qt::ISODateWithMs);
  return WallClock::Make(m.date(), m.time());
}
double Value(const QString& iso) { return WallClock::ToDouble(Moment(iso)); }
QString Iso(double value) { return WallClock::FromDouble(value).toString("yyyy-MM-ddTHH:mm:ss"); }

// Fixes the clock the "current" codes read for one test.
class FixedClock {
 public:
  explicit FixedClock(const QString& iso) {
    const QDateTime now = Moment(iso);
    FPrevious = SetDateClock([now] { return now; });
  }
  ~FixedClock() { SetDateClock(FPrevious); }

 private:
  TDateClock FPrevious;
};

QString Format(const QString& pattern, QChar kind, int64_t offset, const QString& iso, bool strftime = false) {
  QString result;
  FormatDateWithOffset(pattern, kind, result, offset, Value(iso), strftime);
  return result;
}

}  // namespace

// The expected texts of the table come from Python's strftime, isocalendar and isoweekday
// (scripts/dates/make_date_table.py); the clock stands at the row's moment so that the
// codes of the current day agree with the date being printed.
TEST(DateCodes, AgreeWithPythonOnTheSharedCodes) {
  QFile file(TestEnv::Fixture("app/date_table.tsv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  int rows = 0;
  QStringList failures;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).chopped(1);
    if (line.startsWith('#') || line.isEmpty()) continue;
    const QStringList f = line.split('\t');
    ASSERT_EQ(f.size(), 4) << line.toStdString();
    FixedClock clock(f[1]);
    const QString got = Format(f[2], 'd', 0, f[1], f[0] == "strftime");
    if (got != f[3]) failures << QString("%1 %2 [%3]: got \"%4\", want \"%5\"").arg(f[0], f[1], f[2], got, f[3]);
    ++rows;
  }
  EXPECT_GT(rows, 600);
  EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST(DateCodes, DelphiCodesAndOwnCodesByHand) {
  FixedClock clock("2024-03-15T10:20:30");
  struct Case {
    const char* pattern;
    const char* moment;
    const char* expected;
  } cases[] = {
      {"dd.mm.yyyy hh:nn", "2024-03-05T07:08:09", "05.03.2024 07:08"},  // mm is the month
      {"hh:mm:ss", "2024-03-05T07:08:09", "07:08:09"},                  // ... but minutes after h
      {"d/m/yy", "2024-03-05T07:08:09", "5-3-24"},                      // "/" is the date separator
      {"h:nn AM/PM", "2024-03-05T12:30:00", "12:30 PM"},                // noon is PM
      {"hh:nn am/pm", "2024-03-05T00:05:00", "12:05 am"},
      {"mmm mmmm ddd dddd", "2024-03-05T00:00:00", "Mar March Tue Tuesday"},
      {"DDD, dd MMM yyyy", "2024-03-15T00:00:00", "FRI, 15 MAR 2024"},
      {"DDDD MMMM", "2024-03-15T00:00:00", "FRIDAY MARCH"},
      {"ppp", "2024-02-01T00:00:00", "032"},
      {"y yy", "2024-02-01T00:00:00", "4 24"},
      {"rrrr/rr", "2023-06-01T00:00:00", "2023-23"},    // rr is yy: the date's year, not the clock's
      {"'Lot ppp'", "2024-02-01T00:00:00", "LoA 032"},  // codes count inside quotes, and stay bare there
      {"Audi", "2024-03-15T00:00:00", "P3F"},
      {"AUDI-dd", "2031-12-31T00:00:00", "WCW-31"},
      {"Audi", "2032-01-09T00:00:00", "119"},  // past the table: round again from 1
      {"t", "2024-03-31T00:00:00", "D"},       // Sunday of the week of Thursday 28 March
      {"t", "2024-04-01T00:00:00", "A"},       // that week's Thursday is 4 April
      {"t", "2021-01-01T00:00:00", "E"},       // Friday: the week belongs to December
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(c.pattern, 'd', 0, c.moment), c.expected) << c.pattern << " at " << c.moment;
}

TEST(DateCodes, OffsetsShiftTheDateAndReturnIt) {
  struct Case {
    char kind;
    int64_t offset;
    const char* moment;
    const char* expected;
  } cases[] = {
      {'d', 1, "2024-12-31T10:00:00", "2025-01-01T10:00:00"},
      {'d', -366, "2024-12-31T10:00:00", "2023-12-31T10:00:00"},
      {'g', 15, "2024-12-31T10:00:00", "2025-01-01T01:00:00"},
      {'n', -90, "2024-01-01T00:30:00", "2023-12-31T23:00:00"},
      {'s', 3601, "2024-01-01T00:00:00", "2024-01-01T01:00:01"},
      {'m', 1, "2024-01-31T08:00:00", "2024-02-29T08:00:00"},  // the day clamps to the month's end
      {'m', -13, "2024-03-31T08:00:00", "2023-02-28T08:00:00"},
      {'r', -1, "2024-02-29T08:00:00", "2023-02-28T08:00:00"},
      {'r', 4, "2024-02-29T08:00:00", "2028-02-29T08:00:00"},
      {'x', 5, "2024-02-29T08:00:00", "1899-12-30T00:00:00"},  // unknown kind: day zero
      {'D', 1, "2024-02-29T08:00:00", "1899-12-30T00:00:00"},  // kinds are lower case
  };
  for (const Case& c : cases) {
    QString text;
    const double shifted =
        FormatDateWithOffset("yyyy-mm-dd\"T\"hh:nn:ss", QChar(c.kind), text, c.offset, Value(c.moment), false);
    EXPECT_EQ(Iso(shifted), c.expected) << c.kind << c.offset;
    EXPECT_EQ(text, c.expected) << c.kind << c.offset;
  }
}

TEST(DateCodes, SpecialPatterns) {
  FixedClock clock("2024-03-15T10:20:30");
  const double date = Value("2020-07-01T12:00:00");
  QString text = "old";
  EXPECT_EQ(FormatDateWithOffset("", 'd', text, 5, date, false), date);  // empty: nothing shifts
  EXPECT_EQ(text, "");

  EXPECT_EQ(FormatDateWithOffset("kia", 'd', text, 5, date, false), date);  // KIA: the clock, not the date
  EXPECT_EQ(text, QString(QChar(100)) + "C");

  // A leading "ll" is a production code printed as it stands: no formatter, no quotes.
  EXPECT_EQ(Iso(FormatDateWithOffset("ll-ppp dd", 'd', text, 1, date, false)), "2020-07-02T12:00:00");
  EXPECT_EQ(text, "4C-183 dd");
  EXPECT_EQ(Format("x ll", 'd', 0, "2020-07-01T12:00:00"), "x 4C");

  // Percent codes read the date without the shift; the shifted date is still returned.
  EXPECT_EQ(Iso(FormatDateWithOffset("%Y-%m-%d", 'd', text, 1, date, true)), "2020-07-02T12:00:00");
  EXPECT_EQ(text, "2020-07-01");
  EXPECT_EQ(ConvertStrftimeCodes("100% %q %%Y", date), "100% %q %2020");
}

TEST(DateCodes, OffsetsOutOfRangeRaise) {
  QString text;
  const double date = Value("2024-01-01T00:00:00");
  EXPECT_THROW(FormatDateWithOffset("yyyy", 'd', text, INT64_MAX / 2, date, false), EMyException);
  EXPECT_THROW(FormatDateWithOffset("yyyy", 'm', text, int64_t(1) << 40, date, false), EMyException);
  EXPECT_THROW(FormatDateWithOffset("yyyy", 'r', text, 100000, date, false), EMyException);
}
