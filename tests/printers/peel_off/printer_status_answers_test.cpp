// What a printer's status answer says about the label it printed last.

#include <gtest/gtest.h>

#include "printers/peel_off/printer_status_answers.h"
#include "support/test_names.h"

namespace {

// A host status line 2 with the label-waiting flag and the labels remaining in the batch where
// the printer puts them (STX, then "mmm,n,o,p,q,r,s,t,uuuuuuuu,...").
QByteArray Line2(char waiting, const char* remaining) {
  return QByteArray(
             "\x02"
             "000,0,0,0,0,0,0,") +
         waiting + ',' + remaining + ",0,000\x03\r";
}
// Line 1 with the pause flag at its 23rd character.
QByteArray Line1(char paused) {
  return QByteArray(
             "\x02"
             "030,0,0,0245,000,0,0,") +
         paused + ",000,0,0,0\x03\r";
}

struct TZplCase {
  const char* Name;
  QByteArray First, Second;
  TPrinters Model;
  TPeelOffVerdict Verdict;
};

const TZplCase ZplCases[] = {
    {"TakenWhenNothingWaitsAndTheBatchIsDone", Line1('0'), Line2('0', "00000000"), pmZebZM400, TPeelOffVerdict::Taken},
    {"WaitingFlagKeepsWaiting", Line1('0'), Line2('1', "00000000"), pmZebZM400, TPeelOffVerdict::Waiting},
    {"LabelsLeftInTheBatchKeepWaiting", Line1('0'), Line2('0', "00000003"), pmZebZM400, TPeelOffVerdict::Waiting},
    {"PausedPrinter", Line1('1'), Line2('0', "00000000"), pmZebZM400, TPeelOffVerdict::Paused},
    {"EmptyAnswerIsUnreadable", "", "", pmZebZM400, TPeelOffVerdict::Unreadable},
    {"GarbledCountIsUnreadable", Line1('0'), Line2('0', "00x00000"), pmZebZM400, TPeelOffVerdict::Unreadable},
    {"ShortSecondLineIsUnreadable", Line1('0'),
     "\x02"
     "000,0,0,0,0,0,0,0,000",
     pmZebZM400, TPeelOffVerdict::Unreadable},
    {"ShortFirstLineIsNoPause",
     "\x02"
     "030",
     Line2('0', "00000000"), pmZebZM400, TPeelOffVerdict::Taken},
    {"EngineWithoutWaitingFlagLooksAtTheCountOnly", Line1('0'), Line2('1', "00000000"), pmZebR110PAX4,
     TPeelOffVerdict::Taken},
    {"EngineWithoutWaitingFlagWaitsForTheCount", Line1('0'), Line2('0', "00000001"), pmZebR110PAX4,
     TPeelOffVerdict::Waiting},
};

class ZplHostStatus : public ::testing::TestWithParam<TZplCase> {};

TEST_P(ZplHostStatus, Verdict) {
  const TZplCase& c = GetParam();
  EXPECT_EQ(ZplHostStatusVerdict(c.First, c.Second, c.Model), c.Verdict);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZplHostStatus, ::testing::ValuesIn(ZplCases),
                         TestNames::ByText(ZplCases, &TZplCase::Name));

TEST(PrinterStatusAnswers, DplAndTsplAnswers) {
  EXPECT_EQ(DplStatusVerdict("\x02"
                             "0NNNNNNNN0"),
            TPeelOffVerdict::Taken);
  EXPECT_EQ(DplStatusVerdict("NNNNYNNN"), TPeelOffVerdict::Waiting);
  EXPECT_EQ(DplStatusVerdict(""), TPeelOffVerdict::Unreadable);
  // The answer is eight flags "Y" or "N": without eight in a row it says nothing.
  EXPECT_EQ(DplStatusVerdict("garbage, not flags"), TPeelOffVerdict::Unreadable);
  EXPECT_EQ(DplStatusVerdict("NNYNNNN"), TPeelOffVerdict::Unreadable);
  EXPECT_EQ(DplStatusVerdict(QByteArray(5000, 'Y')), TPeelOffVerdict::Waiting);
  EXPECT_EQ(TsplStatusVerdict("@@@@"), TPeelOffVerdict::Taken);
  EXPECT_EQ(TsplStatusVerdict("@@@A"), TPeelOffVerdict::Waiting);
  EXPECT_EQ(TsplStatusVerdict(""), TPeelOffVerdict::Unreadable);
}

TEST(PrinterStatusAnswers, EachFamilyIsAskedInItsOwnLanguage) {
  EXPECT_EQ(StatusLanguageOf(pmZebZM400), TStatusLanguage::ZplHostStatus);
  EXPECT_EQ(StatusLanguageOf(pmCLP621), TStatusLanguage::DplStatus);
  EXPECT_EQ(StatusLanguageOf(pmTSCTE210), TStatusLanguage::TsplStatus);
  EXPECT_EQ(StatusLanguageOf(pmDmaxTitan), TStatusLanguage::None);
  EXPECT_EQ(StatusLanguageOf(pmDriver), TStatusLanguage::None);
}

}  // namespace
