/*
 * Checks how the first command-line argument becomes a parameter record: a setting text yields the
 * divider, the divider splits the record into fields, and the second field decides whether the
 * main window stays hidden. The functions are called directly, so no window or printer is needed.
 */
#include <gtest/gtest.h>

#include "startup/startup.h"

// Empty fields count, even after a trailing divider: "a;;b;" gives four. Quotes may open mid-field
// and are dropped, a doubled quote inside them yields one, and an unclosed quote runs to the end
// of the record.
TEST(CommandLine, RecordsSplitAtTheDividerWithQuotesGrouping) {
  struct Case {
    QString record;
    QChar divider;
    QStringList fields;
  } cases[] = {
      {"label.vlx;D;5", ';', {"label.vlx", "D", "5"}},
      {"label.vlx", ';', {"label.vlx"}},
      {"", ';', {""}},
      {"a;;b;", ';', {"a", "", "b", ""}},
      {"\"C:\\labels\\a;b.vlx\";D;2", ';', {"C:\\labels\\a;b.vlx", "D", "2"}},
      {"x;\"say \"\"hi\"\"\";y", ';', {"x", "say \"hi\"", "y"}},
      {"label.vlx|d|3|a;b", '|', {"label.vlx", "d", "3", "a;b"}},
      {"a\"b\"c;d", ';', {"abc", "d"}},
      {"\"unclosed;rest", ';', {"unclosed;rest"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitParameterRecord(c.record, c.divider), c.fields) << c.record.toStdString();
}

// The field must be exactly D or d: "D5" and " D" with its leading space leave the window visible.
TEST(CommandLine, SecondFieldDHidesTheMainWindowInAnyCase) {
  const QChar semicolon = DividingCharOf(";");
  struct Case {
    QStringList arguments;
    bool hidden;
  } cases[] = {
      {{"label.vlx;D;5"}, true},     {{"label.vlx;d"}, true},   {{"label.vlx"}, false},
      {{"label.vlx;D5"}, false},     {{"label.vlx; D"}, false}, {{}, false},
      {{"label.vlx", "x;D"}, false},  // only the first argument counts
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandLineFirstLook(c.arguments, semicolon).HideMainWindow, c.hidden)
        << c.arguments.join(' ').toStdString();
  // Of a longer setting only the first character divides, so "|x" splits at the bar.
  EXPECT_EQ(CommandLineFirstLook({"label.vlx|D"}, DividingCharOf("|x")).Fields, QStringList({"label.vlx", "D"}));
}

TEST(CommandLine, AnEmptyDividingCharMeansSemicolon) {
  EXPECT_EQ(DividingCharOf(""), QChar(';'));
  EXPECT_EQ(DividingCharOf("#"), QChar('#'));
  EXPECT_TRUE(CommandLineFirstLook({"a.vlx;D"}, DividingCharOf("")).HideMainWindow);
}
