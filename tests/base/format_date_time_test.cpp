#include "base/format_date_time.h"

#include <gtest/gtest.h>

namespace {
// Tuesday, 5 March 2024, 14:07:09.045
const QDateTime kAfternoon(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
}  // namespace

TEST(FormatDateTime, EverySpecifierWithDefaultSettings) {
  const struct {
    const char* pattern;
    const char* out;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
      {"YYYY-MM-DD HH:NN:SS", "2024-03-05 14:07:09"},
      {"y|yy|yyy|yyyy", "24|24|2024|2024"},
      {"Yy", "2424"},  // a run is one character repeated, so "Yy" is two tokens
      {"d|dd|ddd|dddd", "5|05|Tue|Tuesday"},
      {"ddddd", "2024-03-05"},
      {"dddddd", "05 March 2024"},
      {"m|mm|mmm|mmmm|mmmmm", "3|03|Mar|March|March"},
      {"d/m/yyyy", "5-3-2024"},  // "/" is the date separator of the settings
      {"h|hh|hhh", "14|14|14"},
      {"n|nn|nnn", "7|07|07"},
      {"s|ss|sss", "9|09|09"},
      {"z|zz|zzz|zzzz", "45|45|045|045"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"c", "2024-03-05 14:07:09"},
      {"aaa aaaa", "Tue Tuesday"},
      {"g|gg|e|ee", "||2024|2024"},
      {"yyyy-MM-dd hh:mm:ss,zzz ", "2024-03-05 14:07:09,045 "},
      // m is the minute right after an hour field, with only non-letters between
      {"hh:mm", "14:07"},
      {"h m", "14 7"},
      {"hh 'x' mm", "14 x 07"},  // quoted text is not a letter token
      {"hh x mm", "14 x 03"},    // a literal letter ends the hour's influence
      {"mm hh", "03 14"},
      {"hh:mm mm", "14:07 03"},  // only the first m after h is a minute
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h:nn Am/Pm", "2:07 Pm"},
      {"h a/p", "2 p"},
      {"h A/P", "2 P"},
      {"h ampm", "2 PM"},
      {"am/pm hh", "pm 02"},       // the marker before the hour switches the clock too
      {"hh 'am/pm'", "14 am/pm"},  // a quoted marker does not
      {"hh h am/pm", "14 2 pm"},   // each hour looks ahead only to the next hour field
      {"'yyyy' \"mm\" x", "yyyy mm x"},
      {"'unclosed", "unclosed"},
      {"a b q", "a b q"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), kAfternoon), QString::fromLatin1(c.out)) << c.pattern;
}

TEST(FormatDateTime, TwelveHourClockAroundMidnightAndNoon) {
  const struct {
    QTime time;
    const char* out;
  } cases[] = {{QTime(0, 30), "12:30 am"},
               {QTime(11, 59), "11:59 am"},
               {QTime(12, 0), "12:00 pm"},
               {QTime(13, 5), "01:05 pm"},
               {QTime(23, 59), "11:59 pm"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", QDateTime(QDate(2024, 1, 1), c.time)), QString::fromLatin1(c.out));
}

TEST(FormatDateTime, ShortFormOfCAtMidnightAndDayNumbers) {
  const QDateTime midnight(QDate(2024, 12, 29), QTime(0, 0));  // a Sunday
  EXPECT_EQ(FormatDateTime("c", midnight), "2024-12-29");
  EXPECT_EQ(FormatDateTime("ddd dddd", midnight), "Sun Sunday");
  EXPECT_EQ(FormatDateTime("yy", QDateTime(QDate(2005, 1, 1), QTime(0, 0))), "05");
  // A TDateTime number formats the same as its date and time.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", 45356.5), "2024-03-05 12:00");
  // An invalid QDateTime formats as day zero.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", QDateTime()), "1899-12-30");
}

TEST(FormatDateTime, OwnSettingsAndTheOneLevelNestingLimit) {
  TFormatSettings fs = DefaultFormatSettings();
  fs.DateSeparator = QLatin1Char('.');
  fs.TimeSeparator = QChar();  // no separator at all
  fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  fs.TimeAMString = QStringLiteral("vorm.");
  fs.TimePMString = QStringLiteral("nachm.");
  fs.LongMonthNames[2] = QStringLiteral("März");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", kAfternoon, fs), "05.03.2024 1407");
  EXPECT_EQ(FormatDateTime("ddddd", kAfternoon, fs), "05.03.2024");
  EXPECT_EQ(FormatDateTime("mmmm ampm", kAfternoon, fs), "März nachm.");
  // A format inside a format expands; one more level deep does not.
  fs.ShortDateFormat = QStringLiteral("[ddddd] yyyy");
  EXPECT_EQ(FormatDateTime("c", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), fs), "[] 2024");
}
