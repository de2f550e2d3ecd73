/*
 * Pins three kinds of counter text: box numbers that count up from digits into a leading letter,
 * QV numerators whose faults are told in a message box, and short codes whose two middle letters
 * are replaced by check letters. Bad box numbers and short codes throw EMyException, while a bad
 * numerator returns false after one message.
 */
#include "app/customer_counters.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "base/my_exception.h"
#include "app/user_messages.h"

// Six digits run up to 999999, then a letter takes the first place with five digits after it:
// A99999 goes to B00000, and Z99999 starts again at 000000. A shorter number is filled with zeros,
// so "41" gives "000042".
TEST(BoxNumber, Sequence) {
  const struct {
    const char *text, *next;
  } cases[] = {{"999999", "A00000"}, {"999998", "999999"}, {"000041", "000042"},
               {"41", "000042"},     {"A00000", "A00001"}, {"A99999", "B00000"},
               {"Y99999", "Z00000"}, {"Z99999", "000000"}, {"B12345", "B12346"}};
  for (const auto& c : cases) EXPECT_EQ(IncrementBoxNumber(c.text), c.next) << c.text;
}

// Letters after digits, a sign in front, a letter among the digits and a letter without digits are
// refused, and so is the empty text.
TEST(BoxNumber, TextsThatAreNoBoxNumberAreErrors) {
  for (const char* text : {"", "12a", "#00001", "A12x45", "A"})
    EXPECT_THROW(IncrementBoxNumber(text), EMyException) << text;
}

TEST(QVCounter, EachTestGivesItsMessage) {
  QStringList shown;
  // The handler stands in for the message box and collects the texts. It holds a reference to the
  // local list, so the previous handler must be back before the test returns.
  auto previous = SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
    EXPECT_EQ(r.Caption, "Numerator QV");
    shown << r.Text;
    return mrOk;
  });
  const struct {
    QString text;
    bool allowEmpty;
    bool valid;
    QString message;
  } cases[] = {
      {"", true, true, ""},
      {"", false, false, "Wartość numeratora jest pusta!"},
      {"105AB1234", false, false, "Wpisano niepełną wartość numeratora - powinien zawierać 10 znaków!"},
      {"105AB 1234", false, false, "Wartość numeratora zawiera spacje!"},
      {"X05AB12345", false, false, "Na początku musi być cyfra, a jest: X"},
      {"113AB12345", false, false, "Niewłaściwy numer miesiąca: 13"},
      {"100AB12345", false, false, "Niewłaściwy numer miesiąca: 00"},
      {"105Ab12345", false, false,
       "Pole literowe musi zawierać duże litery (A-Z)\rbez znaków narodowych, a zawiera: Ab"},
      {"105ĄB12345", false, false,
       "Pole literowe musi zawierać duże litery (A-Z)\rbez znaków narodowych, a zawiera: ĄB"},
      {"105AB00000", false, false, "Ostatnie pięć znaków musi być cyframi, a jest: 00000"},
      {"105AB1234X", false, false, "Ostatnie pięć znaków musi być cyframi, a jest: 1234X"},
      {"112ZZ00001", false, true, ""},
  };
  // Comparing the whole list also proves that a bad text shows one message and a good one none.
  // "105AB 1234" has ten characters, so it passes the length test and is caught by its space; five
  // digits of 00000 are refused too.
  for (const auto& c : cases) {
    shown.clear();
    EXPECT_EQ(CheckQVCounterText(c.text, c.allowEmpty), c.valid) << c.text.toStdString();
    EXPECT_EQ(shown, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text.toStdString();
  }
  SetMessageBoxHandler(previous);
}

TEST(ShortCode, CheckLettersReplaceTheMiddle) {
  // Printed labels carry these letters: the tables behind them must never change.
  EXPECT_EQ(GetShortCodeNumber("105AB12345"), "105IS12345");
  // The digits around the letters stay as they were: 999 and 99999 are kept while ZZ becomes JH.
  EXPECT_EQ(GetShortCodeNumber("999ZZ99999"), "999JH99999");
  const QString a = GetShortCodeNumber("105AB12345");
  const QString b = GetShortCodeNumber("105CD12345");
  EXPECT_EQ(a.at(3), b.at(3));  // the first letter depends on the digits only
  // Seven characters are too few, and a letter in the place of a digit is refused at either end.
  for (const char* text : {"1234567", "12XAB1234Y", "1a3AB12345"})
    EXPECT_THROW(GetShortCodeNumber(text), EMyException) << text;
}
