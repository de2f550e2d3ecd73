#include "base/text_numbers.h"

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "app/text_utility_cases.h"

// Expected values from Python's int(s, 16) / int(s, 36) / int(s) arithmetic on the same
// digits, taken modulo the base to the number of digits.
TEST(IncrementTextNumber, AgreesWithIndependentArithmetic) {
  for (const auto& c : TextUtilityCases::kIncrement)
    EXPECT_EQ(IncrementTextNumber(QString::fromLatin1(c.Text), c.Value, c.Hex, c.Base36),
              QString::fromLatin1(c.Expected))
        << c.Text << " + " << c.Value
        << (c.Hex      ? " hex"
            : c.Base36 ? " base36"
                       : "");
}

TEST(IncrementTextNumber, WorksOnTheDecodedText) {
  EXPECT_EQ(IncrementTextNumber("A<#GS>19", 1), QString("A") + QChar(29) + "20");
  EXPECT_EQ(IncrementTextNumber("~d06519", 1), "A20");  // "~d065" is the letter A
  EXPECT_EQ(IncrementTextNumber("<#CR>", 1), QString(QChar(13)));
}

TEST(IncrementTextNumber, WidthLimitsPerBase) {
  // Digits beyond the width keep their value; the carry stops at the limit.
  EXPECT_EQ(IncrementTextNumber("1999999999", 1), "1000000000");
  EXPECT_EQ(IncrementTextNumber("1FFFFFFFFFFFFFFF", 1, true), "1000000000000000");
  EXPECT_EQ(IncrementTextNumber("1ZZZZZZZZZZZZ", 1, false, true), "1000000000000");
}

TEST(TextDigits, ClassesAndValues) {
  const struct {
    char16_t c;
    bool digit, hex, alnum;
    int value;
  } cases[] = {
      {u'0', true, true, true, 0},    {u'9', true, true, true, 9},         {u'A', false, true, true, 10},
      {u'f', false, true, true, 15},  {u'G', false, false, true, 16},      {u'z', false, false, true, 35},
      {u'-', false, false, false, 0}, {u'\u0661', false, false, false, 0}, {u'\uFF10', false, false, false, 0}};
  for (const auto& c : cases) {
    const QChar ch(c.c);
    EXPECT_EQ(IsDigit(ch), c.digit) << int(c.c);
    EXPECT_EQ(IsHexDigit(ch), c.hex) << int(c.c);
    EXPECT_EQ(IsAsciiAlnum(ch), c.alnum) << int(c.c);
    EXPECT_EQ(DigitValueOfChar(ch), c.value) << int(c.c);
  }
  EXPECT_EQ(DigitCharOfValue(9), QChar('9'));
  EXPECT_EQ(DigitCharOfValue(10), QChar('A'));
  EXPECT_EQ(DigitCharOfValue(35), QChar('Z'));
}

TEST(TextDigits, CounterAlphabetLeavesOutIAndO) {
  const QString alphabet = BuildCounterAlphabetSet(36, "IO");
  EXPECT_EQ(alphabet, "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
  EXPECT_EQ(BuildCounterAlphabetSet(12, "B"), "0123456789A");
}

TEST(TextDigits, Base36TextAndPowers) {
  EXPECT_EQ(Int64ToBase36Text(4, 36), "0010");
  EXPECT_EQ(Int64ToBase36Text(3, 46655), "ZZZ");
  EXPECT_EQ(Int64ToBase36Text(2, 36 * 36 + 1), "01");  // higher digits dropped
  EXPECT_EQ(Int64ToBase36Text(0, 5), "");
  EXPECT_EQ(PowerInt64(0, 7), 1);
  EXPECT_EQ(PowerInt64(-3, 7), 1);
  EXPECT_EQ(PowerInt64(12, 36), 4738381338321616896LL);
  EXPECT_EQ(PowerInt64(3, -2), -8);
  EXPECT_DOUBLE_EQ(static_cast<double>(PowerExt(20, 10)), 1e20);
}

TEST(TextDigits, KeepDigitsOfBase) {
  EXPECT_EQ(KeepDigitsOfBase("a1-F2 z3", 10), "123");
  EXPECT_EQ(KeepDigitsOfBase("a1-F2 z3", 16), "a1F23");
  EXPECT_EQ(KeepDigitsOfBase("a1-F2 z3", 36), "a1F2z3");
  EXPECT_EQ(KeepDigitsOfBase("a1-F2 z3", 8), "");
}

TEST(TextDigits, DigitsValueDifference) {
  EXPECT_EQ(DigitsValueDifference("A-10", "B-2/5"), 15);
  EXPECT_EQ(DigitsValueDifference("2147483647", "0"), -2147483647);
  EXPECT_THROW(DigitsValueDifference("abc", "12"), EMyException);
  EXPECT_THROW(DigitsValueDifference("12", ""), EMyException);
  EXPECT_THROW(DigitsValueDifference("1", "2147483648"), EMyException);
}

TEST(TextDigits, StrToFloatAnySep) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"1 234,5", 1234.5}, {"1234.5", 1234.5}, {"abc", 0}, {"", 0},      {"  ", 0},
               {"-0,25", -0.25},    {"1.234,5", 0},     {"7", 7},   {"1e3", 1000}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloatAnySep(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(TextDigits, ReplaceLeadingZeros) {
  EXPECT_EQ(ReplaceLeadingZeros("0012", '*'), "**12");
  EXPECT_EQ(ReplaceLeadingZeros("000", QChar()), "  0");
  EXPECT_EQ(ReplaceLeadingZeros("1000", '*'), "1000");
  EXPECT_EQ(ReplaceLeadingZeros("", '*'), "");
  EXPECT_EQ(ReplaceLeadingZeros("0", '*'), "0");
}

TEST(TextDigits, CompareVersionTexts) {
  const struct {
    const char *a, *b;
    int expected;
  } cases[] = {{"3.7.0.122", "3.7.1", -1},
               {"3.10", "3.9", 1},
               {"1.0", "1", 0},
               {"1.0.0.1", "1", 1},
               {"", "0.0", 0},
               {"2", "10", -1},
               {"007.1", "7.1", 0},
               {"99999999999999999999.1", "99999999999999999998.9", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CompareVersionTexts(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(CompareVersionTexts(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(TextDigits, ColorToIndex16) {
  EXPECT_EQ(ColorToIndex16(0x000000), 1);   // black
  EXPECT_EQ(ColorToIndex16(0x000080), 2);   // maroon
  EXPECT_EQ(ColorToIndex16(0x0000FF), 10);  // red
  EXPECT_EQ(ColorToIndex16(0xFF0000), 13);  // blue
  EXPECT_EQ(ColorToIndex16(0xFFFFFF), 16);  // white
  EXPECT_EQ(ColorToIndex16(0x123456), 0);
  EXPECT_EQ(ColorToIndex16(-1), 0);
}
