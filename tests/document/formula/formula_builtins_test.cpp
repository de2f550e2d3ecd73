// The built-in functions: values checked against Python's math, statistics, datetime
// and base64 (a table generated once by scripts/formula/gen_expected.py), and a table of
// every other built-in with the edge cases that matter.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <cmath>

#include "document/formula/art_formula.h"
#include "document/formula/formula_builtins.h"
#include "formula_test_support.h"
#include "support/test_names.h"
#include "support/test_env.h"

namespace {

// Turns the escapes of the table back into characters, since a field in a file of lines and tabs
// cannot hold a real line break. \r and \n become carriage return and line feed; another escaped
// character stands for itself.
QString Unescape(QString s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is copied as it is.
    if (s[i] == u'\\' && i + 1 < s.size()) {
      // The increment consumes the escaped character too. In two backslashes followed by n, the
      // first pair gives one backslash and the n stays a plain letter instead of making a line
      // feed.
      const QChar n = s[++i];
      out += n == u'r' ? QChar(u'\r') : n == u'n' ? QChar(u'\n') : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Each row holds a formula, a kind and the expected result, separated by tabs. Kind "num" is
// compared as a number with a tolerance, other kinds as exact text. One evaluator serves the whole
// table.
TEST(FormulaBuiltinsTest, AgreeWithPython) {
  QFile file(TestEnv::Fixture(QStringLiteral("formula/python_expected.tsv")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  TArtFormula f;
  UseFixedSettings(f);
  int checked = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.startsWith(u'#') || line.isEmpty()) continue;
    const QStringList parts = line.split(u'\t');
    // Stops the test before parts[1] and parts[2] are read from a short row. An empty expected
    // text still passes, because split keeps empty parts.
    ASSERT_EQ(parts.size(), 3) << qPrintable(line);
    const QString formula = parts[0];
    if (parts[1] == u"num") {
      double got = 0;
      // An error in one formula is reported with its text and the loop goes on, so a single run
      // shows the failing rows together.
      try {
        got = f.ComputeStrN(formula);
      } catch (const EMyException& e) {
        ADD_FAILURE() << qPrintable(formula) << ": " << qPrintable(e.Message());
        continue;
      }
      const double want = parts[2].toDouble();
      // The tolerance is relative above 1 and absolute below: for an expected 2000 it is 2e-9, for
      // 0.001 it stays 1e-12.
      EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << qPrintable(formula);
    } else {
      EXPECT_EQ(Eval(f, formula).toStdString(), Unescape(parts[2]).toStdString()) << qPrintable(formula);
    }
    ++checked;
  }
  // A table with no usable rows would otherwise pass without having compared anything.
  EXPECT_GT(checked, 0);
}

// A formula and its result, both in UTF-8. An expected text that begins with an exclamation mark
// stands for an error message.
struct TBuiltinCase {
  const char* formula;
  const char* expected;
};

class Builtins : public ::testing::TestWithParam<TBuiltinCase> {};

// The evaluator is new for each case, so variables defined by one formula cannot reach the next.
// The four tables below run through this one body.
TEST_P(Builtins, GiveTheirResult) {
  TArtFormula f;
  UseFixedSettings(f);
  EXPECT_EQ(Eval(f, QString::fromUtf8(GetParam().formula)).toStdString(), std::string(GetParam().expected))
      << GetParam().formula;
}

// SET returns the value it stores, so SET('x', 'b') @ VAL('x') gives "bb". INTTOHEX rounds halves
// to the even number (2.5 to 2, 3.5 to 4) and takes its second argument as a minimum width, so -1
// shows 16 digits despite the 2. HEXTOINT reads eight F digits as a signed 32-bit number, -1. For
// 590123412345 the digits weighted 1 and 3 in turn sum to 17 + 66 = 83, and 7 more reach 90.
// CODE39 sums to 75, which leaves 32 modulo 43, the code of W.
const TBuiltinCase kValuesAndMaths[] = {
    {"SET('x', 1)", "!Variablexdoes not exists"},
    {"BEGIN DEFINE('x', 'a'); SET('x', 'b') @ VAL('x') END", "bb"},
    {"BEGIN DEFINES('a', 'b'); INC('a'); DEC('b'); $a - $b END", "2"},
    {"BEGIN DEFINE('t', 'q'); INC('t') END", "!'q' is not a valid floating point value"},
    {"LOG(0)", "!Invalid floating point operation"},
    {"SQRT(-1)", "!Invalid floating point operation"},
    {"ASIN(2)", "!Invalid floating point operation"},
    {"INT(-2.7)", "-2"},
    {"FRAC(-2.5)", "-0.5"},
    {"INT(1E300)", "!Invalid floating point operation"},
    {"RANDOMIZE", "0"},
    {"RND >= 0", "1"},
    {"IFF(1, 'a', 2)", "a"},
    {"IFF(0, 'a', 2)", "2"},
    {"ISNUMBER('12.5')", "1"},
    {"ISNUMBER('12,5')", "0"},
    {"ISNUMBER('')", "0"},
    {"CONCAT('a', 1, 'b')", "a1b"},
    {"CONCAT()", ""},
    {"COUNT('', 'x', 3)", "2"},
    {"AVG(1, 2, 4)", "2.33333333333333"},
    {"VARIANCE(5)", "!Invalid floating point operation"},
    {"STDDEV(5)", "!Invalid floating point operation"},
    {"MAX()", "!Not enough parameters"},
    {"SUM()", "0"},
    {"MAX('a', 1)", "!'a' is not a valid floating point value"},
    {"INTTOHEX(255, 4)", "00FF"},
    {"INTTOHEX(-1, 2)", "FFFFFFFFFFFFFFFF"},
    {"INTTOHEX(2.5, 1)", "2"},
    {"INTTOHEX(3.5, 1)", "4"},
    {"HEXTOINT('ff')", "255"},
    {"HEXTOINT('FFFFFFFF')", "-1"},
    {"HEXTOINT('xyz')", "!'$xyz' is not a valid integer value"},
    {"DECODEBASE64('not base64!')", ""},
    {"EAN13CHECKSUM('590123412345')", "7"},
    {"EAN13CHECKSUM('')", "0"},
    {"EAN13CHECKSUM('12a')", ""},
    {"EAN13VARCHECKSUM('14685')", "6"},
    {"EAN13VARCHECKSUM('01234')", "1"},
    {"EAN13VARCHECKSUM('12345678901')", ""},
    {"MODULO43CHECKSUM('CODE39')", "W"},
};
// The prefix has to differ from those of the other tables, since they instantiate the same suite.
// The formula text supplies the name of each case.
INSTANTIATE_TEST_SUITE_P(ValuesAndMaths, Builtins, ::testing::ValuesIn(kValuesAndMaths),
                         TestNames::ByText(kValuesAndMaths, &TBuiltinCase::formula));

// Text positions count from 1 and tokens from 0. CHR keeps the low byte, so 321 - 256 = 65 gives
// A. MIDSTR treats a start of 0 as 1 and cuts a length that runs past the end. A blank outside
// quotes separates tokens just as the delimiter does, so 'a b;c' has three; #39 is the single
// quote, and a doubled quote inside a quoted token stands for one. STRREPLACE goes from left to
// right without rereading its output: 'aaa' becomes 'ba'.
const TBuiltinCase kTexts[] = {
    {"CHR(65)", "A"},
    {"CHR(321)", "A"},
    {"CHR(138)", "Š"},  // the ANSI code page (Windows-1250)
    {"LENGTH('zażółć')", "6"},
    {"TRIM(#9' a b '#13)", "a b"},
    {"TRIMLEFT('  a ')", "a "},
    {"TRIMRIGHT('  a ')", "  a"},
    {"UPPERCASE('zażółć')", "ZAŻÓŁĆ"},
    {"LOWERCASE('ABC')", "abc"},
    {"MIDSTR('abcdef', 0, 2)", "ab"},
    {"MIDSTR('abcdef', 3, 100)", "cdef"},
    {"MIDSTR('abcdef', 7, 1)", ""},
    {"RIGHTSTR('abc', 5)", "abc"},
    {"RIGHTSTR('abc', 2)", "bc"},
    {"LEFTSTR('abc', -1)", ""},
    {"LEFTSTR('abc', 2)", "ab"},
    {"POS('B', 'abc')", "0"},
    {"POS('c', 'abc')", "3"},
    {"CODE('Ab')", "65"},
    {"CODE('')", "!CODE of an empty text"},
    {"STRINGOFCHAR('xy', 3)", "xxx"},
    {"STRINGOFCHAR('x', 0)", ""},
    {"STRINGOFCHAR('', 2)", "!STRINGOFCHAR of an empty text"},
    {"STRINGOFCHAR('x', 1E9)", "!Text too long"},
    {"CRLF", "\r\n"},
    {"TOKEN(';', #39, 1, 'a b;c')", "b"},
    {"TOKEN(';', #39, 2, 'a b;c')", "c"},
    {"TOKEN(';', #39, 5, 'a b;c')", ""},
    {"TOKEN(';', '\"', 0, '\"x;\"\"y\"\"\";z')", "x;\"y\""},
    {"TOKEN(';', #39, -1, 'a')", "!List index out of bounds (-1)"},
    {"TOKEN('', #39, 0, 'a')", "!The delimiter and the quote character must not be empty"},
    {"NUMTOKEN(';', #39, 'a;;b')", "3"},
    {"NUMTOKEN(';', #39, 'a;')", "2"},
    {"NUMTOKEN(';', #39, '')", "0"},
    {"STRREPLACE('a-b-c', '-', '+')", "a+b+c"},
    {"STRREPLACE('aaa', 'aa', 'b')", "ba"},
    {"STRREPLACE('aAa', 'a', '')", "A"},
    {"STRREPLACE('abc', '', 'x')", "abc"},
};
INSTANTIATE_TEST_SUITE_P(Texts, Builtins, ::testing::ValuesIn(kTexts),
                         TestNames::ByText(kTexts, &TBuiltinCase::formula));

// Sections of a picture serve positive, negative and zero values in that order. The negative one
// supplies its own sign, so -1.5 prints as (1.50), and 0.001 uses the zero section because it
// rounds to 0.00. The precision of %e counts significant digits, not decimals: %.3e gives
// -1.23E-004. In dates, mm means minutes after an hour and months elsewhere, and the slash prints
// the date separator, here a hyphen. FORMATF takes floating point values, so %d is refused, as is
// a second %f with no argument.
const TBuiltinCase kFormats[] = {
    {"FORMAT('0.00', 3.14159)", "3.14"},
    {"FORMAT('0.00', 2.675)", "2.68"},  // halves away from zero on the decimal digits
    {"FORMAT('0', 2.5)", "3"},
    {"FORMAT('#,##0.00', 1234567.891)", "1,234,567.89"},
    {"FORMAT('000', 7)", "007"},
    {"FORMAT('#.##', 0.5)", ".5"},
    {"FORMAT('0.##', 1)", "1"},
    {"FORMAT('0.0#', 1.256)", "1.26"},
    {"FORMAT('0.00E+00', 1234)", "1.23E+03"},
    {"FORMAT('0.0E-0', 0.00123)", "1.2E-3"},
    {"FORMAT('0.00;(0.00);zero', -1.5)", "(1.50)"},
    {"FORMAT('0.00;(0.00);zero', 0)", "zero"},
    {"FORMAT('0.00;;zero', 0.001)", "zero"},
    {"FORMAT('0.0', -0.04)", "0.0"},
    {"FORMAT('0.0', -1.25)", "-1.3"},
    {"FORMAT('\"No. \"000', 42)", "No. 042"},
    {"FORMAT('', 1.5)", "1.5"},
    {"FORMAT('##-##', 1234)", "12-34"},
    {"FORMAT('#', 0)", ""},
    {"FORMATF('%.2f', 3.14159)", "3.14"},
    {"FORMATF('%8.3f|', -2.5)", "  -2.500|"},
    {"FORMATF('%-6.1f|', 2.25)", "2.3   |"},
    {"FORMATF('%e', 1234.5)", "1.23450000000000E+003"},
    {"FORMATF('%.3e', -0.000123)", "-1.23E-004"},
    {"FORMATF('%g', 0.5)", "0.5"},
    {"FORMATF('%g', 1E20)", "1E20"},
    {"FORMATF('%n', 1234567.5)", "1,234,567.50"},
    {"FORMATF('%.0n', 999.5)", "1,000"},
    {"FORMATF('%m', -12.5)", "-$12.50"},
    {"FORMATF('%m', 3)", "$3.00"},
    {"FORMATF('100%% of %.1f', 2)", "100% of 2.0"},
    {"FORMATF('%d', 1)", "!Format '%d' invalid or incompatible with argument"},
    {"FORMATF('%f %f', 1)", "!Format '%f %f' invalid or incompatible with argument"},
    {"FORMATDATE('yyyy-mm-dd hh:nn', ENCODEDATE(2024, 3, 5) + 0.5)", "2024-03-05 12:00"},
    {"FORMATDATE('dddd d mmmm yy', ENCODEDATE(2024, 3, 5))", "Tuesday 5 March 24"},
    {"FORMATDATE('h:mm am/pm', ENCODEDATE(2024, 3, 5) + 0.75)", "6:00 pm"},
    {"FORMATDATE('\"week\" dd/mm', ENCODEDATE(2024, 3, 5))", "week 05-03"},
};
INSTANTIATE_TEST_SUITE_P(Formats, Builtins, ::testing::ValuesIn(kFormats),
                         TestNames::ByText(kFormats, &TBuiltinCase::formula));

// Dates are day numbers with the time as a fraction: 2024-03-05 is 45356 and 06:00 adds 0.25. A
// time alone has day 0, so 12:00 is 0.5. Weekdays count from Monday as 1, and 1 January 2021, a
// Friday, still belongs to week 53 of the year before. Days the calendar lacks are errors and do
// not roll over into the next month.
const TBuiltinCase kDates[] = {
    {"DAYOFWEEK(ENCODEDATE(2024, 1, 1))", "1"},
    {"WEEKOFTHEYEAR(ENCODEDATE(2021, 1, 1))", "53"},
    {"ENCODEDATE(2023, 2, 29)", "!Invalid argument to date encode"},
    {"DATE('2024-03-05')", "45356"},
    {"DATE('2024-03-05 06:00')", "45356.25"},
    {"DATE('2024-3-5 18:00:00')", "45356.75"},
    {"DATE('12:00')", "0.5"},
    {"DATE('yesterday')", "!'yesterday' is not a valid date and time"},
    {"DATE('2024-02-30')", "!'2024-02-30' is not a valid date and time"},
    {"TOMORROW - YESTERDAY", "2"},
    {"STARTOFTHEDAY(NOW) = INT(NOW)", "1"},
    {"NOW - INT(NOW) < 1", "1"},
    {"YEAR(1E12)", "!Invalid date and time value: 1000000000000"},
};
INSTANTIATE_TEST_SUITE_P(Dates, Builtins, ::testing::ValuesIn(kDates),
                         TestNames::ByText(kDates, &TBuiltinCase::formula));

// A function added in the middle would shift the later indexes and make stored programs call the
// wrong one. The size is asserted first, so reading t[152] below stays inside the table.
TEST(FormulaBuiltinsTest, TableHasEveryFunctionInItsStoredOrder) {
  const auto& t = FormulaBuiltins();
  ASSERT_EQ(t.size(), 153u);
  // Indexes are stored in compiled programs; spot-check the order and the names kept
  // as the label files spell them.
  EXPECT_EQ(t[0].name, QStringLiteral("SET"));
  EXPECT_EQ(t[75].name, QStringLiteral("GETCOMPVAL"));
  EXPECT_EQ(t[119].name, QStringLiteral("CSVPREVRECOED"));
  EXPECT_EQ(t[128].name, QStringLiteral("MODULO43CHECKSUM"));
  EXPECT_EQ(t[152].name, QStringLiteral("DECODEBASE64"));
  // Looking up by name gives the same index that a program stores.
  EXPECT_EQ(FindFormulaBuiltin(QStringLiteral("SQLFIELDBYPOS")), 145);
}

// The point and comma in a picture only mark places; the characters printed come from the
// settings. So '#,##0.00' turns 1234.5 into 1.234,50, while the number inside the formula is still
// written with a point.
TEST(FormulaBuiltinsTest, UserDecimalSeparatorInPictures) {
  TArtFormula f;
  TFormulaSettings s = TFormulaSettings::Fixed();
  // The decimal separator lives in the nested Fs and the thousand separator in the settings
  // themselves. Both are changed before SetSettings hands them to the evaluator.
  s.Fs.DecimalSeparator = QChar(',');
  s.ThousandSeparator = QChar('.');
  f.SetSettings(s);
  EXPECT_EQ(Eval(f, QStringLiteral("FORMAT('#,##0.00', 1234.5)")), QStringLiteral("1.234,50"));
  EXPECT_EQ(Eval(f, QStringLiteral("FORMATF('%.1f', 2.25)")), QStringLiteral("2,3"));
}

}  // namespace
