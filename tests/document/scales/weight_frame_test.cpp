// A scale's frame turned into its weight text, and weight texts into numbers: the frames scales
// send, the position rules, and frames no scale should send.
#include "document/scales/weight_frame.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

namespace {

struct TFrameCase {
  const char* Name;
  QString Frame;
  TWeightFrameRules Rules;
  std::optional<QString> Weight;
  bool Logged = false;  // no weight, and a reason for the log
};

const TWeightFrameRules kDefaults;
TWeightFrameRules Must(const QString& text) { return {0, 0, text}; }
TWeightFrameRules Positions(int first, int last) { return {first, last, QStringLiteral("g")}; }

class WeightFrame : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(WeightFrame, GivesTheWeightOrNone) {
  const TFrameCase& c = GetParam();
  const TWeightFrameResult result = ParseWeightFrame(c.Frame, c.Rules);
  EXPECT_EQ(result.Weight, c.Weight);
  EXPECT_EQ(!result.Problem.isEmpty(), c.Logged) << result.Problem.toStdString();
}

const TFrameCase kFrames[] = {
    TFrameCase{"StatusPrefixBlanksAndGrams", "ST,GS,   12.50 g\r\n", kDefaults, QStringLiteral("12.50")},
    TFrameCase{"KilogramsWithG", "12.5 kg", kDefaults, QStringLiteral("12.5")},
    TFrameCase{"KilogramsWithKg", "   1.250 kg", Must("kg"), QStringLiteral("1.250")},
    TFrameCase{"WithoutRequiredTextTheWholeFrame", "12.5 kg", Must(""), QStringLiteral("12.5 kg")},
    TFrameCase{"FrameWithoutTheRequiredText", "12.50 lb", kDefaults, std::nullopt},
    TFrameCase{"FourCharactersAreNoFrame", "1 kg", kDefaults, std::nullopt},
    // The comma is a decimal separator too: the whole number, not what follows it.
    TFrameCase{"CommaSeparator", "1,250 kg", kDefaults, QStringLiteral("1,250")},
    TFrameCase{"MinusRightBeforeTheNumberIsKept", "-1.250 kg", kDefaults, QStringLiteral("-1.250")},
    TFrameCase{"MinusAwayFromTheNumberIsNot", "- 1.250 kg", kDefaults, QStringLiteral("1.250")},
    TFrameCase{"SeparatorNeverEndsTheNumber", "W:.5. kg", kDefaults, QStringLiteral("5")},
    TFrameCase{"NoDigitBeforeTheUnit", "weight: kg", kDefaults, std::nullopt, true},
    // A stray byte inside the number: what follows it is not the weight.
    TFrameCase{"NumberRunIntoALetter", "ST,GS,   1x2.50 kg", kDefaults, std::nullopt, true},
    TFrameCase{"NumberRunIntoAByteBeyondAscii",
               QString::fromLatin1("ST,GS,   1\xf0"
                                   "2.50 kg"),
               kDefaults, std::nullopt, true},
    TFrameCase{"ControlBytesAroundTheNumber", QString::fromLatin1("\x02\x01 0012.50\x7f\x03g\x00", 14), kDefaults,
               QStringLiteral("0012.50")},
    // Positions count from the end of the frame.
    TFrameCase{"FirstNineLastFiveOfTwelve", "abc12.50 g  ", Positions(9, 5), QStringLiteral("12.50")},
    TFrameCase{"FirstNineLastThreeOfTen", "+0012.50kg", Positions(9, 3), QStringLiteral("0012.50")},
    TFrameCase{"FirstCharBeyondTheFrame", "+0012.50kg", Positions(20, 3), std::nullopt, true},
    TFrameCase{"PartRunningPastTheEndIsCut", "+0012.50kg", Positions(3, 10), QStringLiteral("0kg")},
};

INSTANTIATE_TEST_SUITE_P(Scales, WeightFrame, ::testing::ValuesIn(kFrames),
                         TestNames::ByText(kFrames, &TFrameCase::Name));

TEST(WeightValue, ReadsEitherSeparatorAndRefusesTheRest) {
  EXPECT_EQ(WeightValue("12.50"), 12.5);
  EXPECT_EQ(WeightValue(" 1,250 "), 1.25);
  EXPECT_EQ(WeightValue("-1.250"), -1.25);
  EXPECT_EQ(WeightValue("7"), 7.0);
  for (const char* bad : {"", "abc", "1.2.3", "1,2.3", "12 kg", "-", ".", "1e3"})
    EXPECT_FALSE(WeightValue(QString::fromLatin1(bad))) << bad;
}

TEST(WeightValue, DecimalsCountAfterTheLastSeparator) {
  EXPECT_EQ(WeightFractionDigits("1.250"), 3);
  EXPECT_EQ(WeightFractionDigits("1,250"), 3);
  EXPECT_EQ(WeightFractionDigits("12.5"), 1);
  EXPECT_EQ(WeightFractionDigits("12"), 0);
}

}  // namespace
