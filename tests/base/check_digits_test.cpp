#include "base/check_digits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/my_exception.h"
#include "app/text_utility_cases.h"

// EAN/UPC and Luhn from python-stdnum; the others from the script's own arithmetic.
TEST(CheckDigits, AgreeWithIndependentCalculations) {
  const std::map<std::string, std::function<QString(const QString&)>> routines = {
      {"EAN", CalcEANCheckDigit},           {"Luhn5", CalcLuhnCheckDigit5}, {"Price", CalcPriceCheckDigit},
      {"Quenvale", CalcQuenvaleCheckDigit}, {"Morsk", CalcMorskCheckDigit}, {"Code39", SetCode39CheckChar}};
  for (const auto& c : TextUtilityCases::kCheckDigits)
    EXPECT_EQ(routines.at(c.Routine)(QString::fromLatin1(c.Text)), QString::fromLatin1(c.Expected))
        << c.Routine << " " << c.Text;
}

TEST(CheckDigits, HandWorkedExamplesAndRefusals) {
  EXPECT_EQ(CalcEANCheckDigit("123"), "6");
  EXPECT_EQ(CalcEANCheckDigit("400638133393"), "1");
  EXPECT_EQ(CalcEANCheckDigit("12X"), "");
  EXPECT_EQ(CalcEANCheckDigit(" 123"), "");

  EXPECT_EQ(CalcPriceCheckDigit("01234"), CalcPriceCheckDigit("000000001234"));
  EXPECT_EQ(CalcPriceCheckDigit("12345678901"), "");
  EXPECT_EQ(CalcPriceCheckDigit("1234"), "");
  EXPECT_EQ(CalcPriceCheckDigit("0000000A1234"), "");

  EXPECT_EQ(CalcLuhnCheckDigit5("12345"), "-5");
  EXPECT_EQ(CalcLuhnCheckDigit5("1234"), "");
  EXPECT_EQ(CalcLuhnCheckDigit5("123456"), "");
  EXPECT_EQ(CalcLuhnCheckDigit5("1234a"), "");

  EXPECT_EQ(CalcQuenvaleCheckDigit("12345678901234"), "");
  EXPECT_EQ(CalcQuenvaleCheckDigit("1234567890123X5"), "");
  EXPECT_EQ(CalcMorskCheckDigit("12a"), "");

  EXPECT_EQ(SetCode39CheckChar("*CODE39?*"), "*CODE39W*");
  EXPECT_EQ(SetCode39CheckChar("CODE39?"), "CODE39W");
  EXPECT_EQ(SetCode39CheckChar("*"), "*0*");
}

TEST(CheckDigits, Code128CheckValue) {
  EXPECT_EQ(Code128CheckValue(QString()), 0);
  // Start B (104), then "PJJ123C" as subset B values.
  const QString values =
      QString(QChar(104)) + QChar(48) + QChar(42) + QChar(42) + QChar(17) + QChar(18) + QChar(19) + QChar(35);
  EXPECT_EQ(Code128CheckValue(values), 879 % 103);
}

TEST(BarcodeTexts, ITF14HumanReadableLine) {
  EXPECT_EQ(FormatITF14Text("12345678901234"), "1   2 3   4 5 6 7 8   9 0 1 2 3   4");
  EXPECT_EQ(FormatITF14Text("123456789012345"), "1   2 3   4 5 6 7 8   9 0 1 2 3   4");
}

TEST(BarcodeTexts, RightToLeftCharacters) {
  EXPECT_FALSE(HasRightToLeftChars("abc ąę"));
  EXPECT_TRUE(HasRightToLeftChars(QString("x") + QChar(0x05D0)));
  EXPECT_TRUE(HasRightToLeftChars(QString(QChar(0x0627))));
  EXPECT_FALSE(HasRightToLeftChars(QString(QChar(0x0590)) + QChar(0x05F5) + QChar(0x0700)));
}

TEST(BarcodeTexts, HexadecimalTexts) {
  EXPECT_EQ(AnsiToHex(QByteArray("AB\r\xFF", 4)), "41420DFF");
  EXPECT_EQ(MnemonicsToHex("A<#CR>ą"), "410DB9");  // ą is B9 in the default code page 1250
  EXPECT_EQ(HexTextToAnsi("41420d"), QByteArray("AB\r"));
  EXPECT_EQ(HexTextToAnsi("414"), QByteArray("A"));
  EXPECT_THROW(HexTextToAnsi("4G"), EMyException);
  EXPECT_EQ(HexToMnemonicText("41420D"), QByteArray("AB<#CR>"));
  EXPECT_EQ(HexToMnemonicText("1"), QByteArray("<#SOH>"));
  EXPECT_EQ(HexToMnemonicText("00091F7F"), QByteArray("<#NUL><#TAB><#US>\x7F"));
  EXPECT_THROW(HexToMnemonicText("ZZ"), EMyException);
}

TEST(BarcodeTexts, RFIDLockStateCodes) {
  EXPECT_EQ(RFIDLockStateCode(lsDontChange), "");
  EXPECT_EQ(RFIDLockStateCode(lsUnlocked), "U");
  EXPECT_EQ(RFIDLockStateCode(lsLocked), "L");
  EXPECT_EQ(RFIDLockStateCode(lsPermLocked), "P");
  EXPECT_EQ(RFIDLockStateCode(lsPermUnlocked), "O");
}
