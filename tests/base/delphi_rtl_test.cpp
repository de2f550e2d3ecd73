#include "base/delphi_rtl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/my_exception.h"

using namespace Delphi;

TEST(DelphiRound, HalvesGoToTheEvenNeighbour) {
  const struct {
    double in;
    int64_t out;
  } cases[] = {{0.5, 0},
               {1.5, 2},
               {2.5, 2},
               {3.5, 4},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {2.4999999, 2},
               {2.5000001, 3},
               {-2.5000001, -3},
               {1e15 + 0.5, 1000000000000000},
               {4503599627370497.0, 4503599627370497},
               {-0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(DelphiRound, TruncGoesTowardZero) {
  EXPECT_EQ(Trunc(2.9), 2);
  EXPECT_EQ(Trunc(-2.9), -2);
  EXPECT_EQ(Trunc(-9.2e18), -9200000000000000000);
}

TEST(DelphiRound, ValuesWithoutAnIntegerThrow) {
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 9.3e18, -9.3e18}) {
    EXPECT_THROW(Round(v), EMyException) << v;
    EXPECT_THROW(Trunc(v), EMyException) << v;
  }
}

TEST(DelphiDivMod, TowardZeroAndSignOfTheDividend) {
  EXPECT_EQ(Div(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 2), -1);
  EXPECT_EQ(Div(7, -2), -3);
  EXPECT_EQ(Mod(7, -2), 1);
  EXPECT_EQ(Mod(std::numeric_limits<int64_t>::min(), -1), 0);
  EXPECT_THROW(Div(1, 0), EMyException);
  EXPECT_THROW(Mod(1, 0), EMyException);
  EXPECT_THROW(Div(std::numeric_limits<int64_t>::min(), -1), EMyException);
}

TEST(DelphiFloatToStr, FifteenDigitsAndTheSwitchToExponents) {
  const struct {
    double in;
    const char* out;
  } cases[] = {
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {1e15, "1E15"},
      {123456789012345.0, "123456789012345"},
      {999999999999999.9, "1E15"},  // rounding carries into a sixteenth integer digit
      {123456789012345678.0, "1.23456789012346E17"},
      {1e20, "1E20"},
      {1e308, "1E308"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-5"},
      {1.5e-10, "1.5E-10"},
      {-0.0, "0"},
      {0.0, "0"},
      {100.0, "100"},
      {-2.25, "-2.25"},
      {-0.00001, "-1E-5"},
      {5e-324, "4.94065645841247E-324"},
      {std::nan(""), "NAN"},
      {HUGE_VAL, "INF"},
      {-HUGE_VAL, "-INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.in), QString::fromLatin1(c.out)) << c.out;
  EXPECT_EQ(FloatToStr(12345.678, QChar(',')), "12345,678");
  EXPECT_EQ(FloatToStr(1.5e-10, QChar(',')), "1,5E-10");
}

TEST(DelphiTryStrToFloat, AcceptsOnlyTheGivenSeparator) {
  const struct {
    const char* text;
    char separator;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", '.', true, 1.5},      {" -2 ", '.', true, -2.0},  {"1,5", ',', true, 1.5},  {"1,5", '.', false, 0},
      {"1.5", ',', false, 0},       {"1e3", '.', true, 1000.0}, {"+.5", '.', true, 0.5},  {"5.", '.', true, 5.0},
      {"2.5E-2", '.', true, 0.025}, {"", '.', false, 0},        {"abc", '.', false, 0},   {"1e400", '.', false, 0},
      {"+-1", '.', false, 0},       {"1.2.3", '.', false, 0},   {"1 000", '.', false, 0}, {"e5", '.', false, 0},
      {"0x10", '.', false, 0},      {"1.e5", '.', true, 1e5},   {".", '.', false, 0},     {"-", '.', false, 0},
      {"1e", '.', false, 0},        {"1e+", '.', false, 0},     {"-,5", ',', true, -0.5}};
  for (const auto& c : cases) {
    double value = -99.0;
    EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), value, QChar(c.separator)), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99.0) << c.text;
  }
}

TEST(DelphiStrings, CopyAndPosAreOneBasedWithPascalEdges) {
  const QString s = QStringLiteral("Hello");
  EXPECT_EQ(Copy(s, 1, 3), "Hel");
  EXPECT_EQ(Copy(s, 0, 2), "He");  // an index below 1 counts as 1, the count is kept
  EXPECT_EQ(Copy(s, -5, 2), "He");
  EXPECT_EQ(Copy(s, 4, 10), "lo");
  EXPECT_EQ(Copy(s, 5, 1), "o");
  EXPECT_EQ(Copy(s, 6, 1), "");
  EXPECT_EQ(Copy(s, 2, 0), "");
  EXPECT_EQ(Copy(s, 2, -1), "");
  EXPECT_EQ(Copy(s, 1, std::numeric_limits<int>::max()), "Hello");
  EXPECT_EQ(Copy(QString(), 1, 1), "");
  EXPECT_EQ(Pos("l", s), 3);
  EXPECT_EQ(Pos("lo", s), 4);
  EXPECT_EQ(Pos("H", s), 1);
  EXPECT_EQ(Pos("x", s), 0);
  EXPECT_EQ(Pos("", s), 0);
  EXPECT_EQ(Pos("Hello!", s), 0);
}

TEST(DelphiDateTime, DaysSince1899WithTimeAsFraction) {
  const struct {
    QDateTime value;
    double days;
  } cases[] = {
      {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
      {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
      {QDateTime(QDate(2024, 3, 5), QTime(12, 0)), 45356.5},
      {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},  // negative day, time still forward
      {QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75},
      {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), 0.25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(DateTimeToDouble(c.value), c.days) << c.days;
    EXPECT_EQ(DoubleToDateTime(c.days), c.value) << c.days;
  }
  // The time of -0.25 is read forward from day zero, as the RTL does.
  EXPECT_EQ(DoubleToDateTime(-0.25), QDateTime(QDate(1899, 12, 30), QTime(6, 0)));
}

TEST(DelphiDateTime, MillisecondsRoundAndCarryIntoTheNextDay) {
  const double oneMs = 1.0 / 86400000.0;
  EXPECT_EQ(DoubleToDateTime(45356.0 + 1234 * oneMs + oneMs * 0.4).time(), QTime(0, 0, 1, 234));
  EXPECT_EQ(DoubleToDateTime(45356.0 + 1.0 - oneMs * 0.2), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
  EXPECT_EQ(DoubleToDateTime(-1.0 - (1.0 - oneMs * 0.2)), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  EXPECT_THROW(DoubleToDateTime(std::nan("")), EMyException);
  EXPECT_THROW(DoubleToDateTime(1e300), EMyException);
}
