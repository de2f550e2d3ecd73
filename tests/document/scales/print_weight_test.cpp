// A label bound to a scale printed with a weight: the thresholds decide what prints and what the
// user is told, refused weights leave no trace, totals and the operator's series count only what
// printed, and the weight file is written only where it may be.
#include "document/scales/print_weight.h"

#include "../print_run/print_run_support.h"

#include <QDate>

namespace PrintRunTest {

namespace {

// A record of one call to the label's message box, filled by the procedure that OpenScaleLabel
// installs. The tests look at these records after PrintWeight returns, so nothing waits for a
// user.
struct TMessage {
  QString Caption, Text;
  int Style;
};

class PrintWeightTest : public PrintRunFixture {
 protected:
  // The weight object is put first, so it is both ThModels()[0] and the first data field that
  // PrintedWeights reads. The price of 2.50 is what the price totals add up. The message procedure
  // keeps a pointer to the fixture, so the label must not outlive the test.
  std::unique_ptr<TTableLabel> OpenScaleLabel() {
    auto label = Open(LabelXml({Text(0, "WAGA", "0"), Text(1, "Cena", "2.50")}));
    label->SetProcMessageBox([this](const QString& caption, const QString& text, int style) {
      Messages.push_back({caption, text, style});
      return 1;
    });
    label->FWeighingConfig.FWeighing = true;
    return label;
  }
  // The weights the jobs on the port carry, in order.
  QStringList PrintedWeights() {
    QStringList weights;
    // A format without any data gives an empty entry here, which fails the comparison instead of
    // reading past the end.
    for (const TFormat& f : Formats(ReadBytes(Port))) weights << f.Data.value(0);
    return weights;
  }
  std::vector<TMessage> Messages;
};

struct TThresholdCase {
  const char* Weight;
  bool PrintAfterCheck;
  bool Prints;
  const char* Told;  // the start of the message, empty when none
  int Style;
};

// The limits are 1.0 and 2.0. A weight equal to a limit is neither too low nor too high, yet it
// does not print: 1.000 and 2.000 pass in silence when printing follows the check, and are
// reported as within the limits when only checking. Unreadable and negative weights are refused
// with a message of their own. A new row that prints must weigh 1.5, because the test compares the
// total with that number.
const TThresholdCase kThresholds[] = {
    {"0.999", true, false, "Weight too low: 0.999.", 48},
    {"1.000", true, false, "", 0},
    {"1.500", true, true, "", 0},
    {"2.000", true, false, "", 0},
    {"2.001", true, false, "Weight too high: 2.001.", 48},
    {"0.999", false, false, "Weight too low: 0.999.", 48},
    {"1.000", false, false, "Weight within the limits: 1.000.", 64},
    {"2.000", false, false, "Weight within the limits: 2.000.", 64},
    {"abc", true, false, "The weight from the scale is not a number", 48},
    {"-1.250", true, false, "The weight from the scale is negative", 48},
};

TEST_F(PrintWeightTest, ThresholdsDecideThePrintAndTheMessage) {
  for (const TThresholdCase& c : kThresholds) {
    SCOPED_TRACE(std::string(c.Weight) + (c.PrintAfterCheck ? " print after check" : " check only"));
    // A weight that is refused writes no job, so the file of the case before would still be there
    // and be taken for this one's print.
    QFile::remove(Port);
    Messages.clear();
    auto label = OpenScaleLabel();
    TWeighingConfig& config = label->FWeighingConfig;
    config.FCheckThresholds = true;
    config.FLowerThreshold = 1.0;
    config.FUpperThreshold = 2.0;
    config.FPrintAfterCheck = c.PrintAfterCheck;
    const TWeightOutcome outcome = PrintWeight(*label, QString::fromLatin1(c.Weight), QString());
    EXPECT_EQ(outcome == TWeightOutcome::Printed, c.Prints);
    EXPECT_EQ(PrintedWeights(), c.Prints ? QStringList{QString::fromLatin1(c.Weight)} : QStringList{});
    // An empty text stands for no message at all; otherwise exactly one message is expected, so a
    // second box for the same weight fails the case.
    if (*c.Told) {
      ASSERT_EQ(Messages.size(), 1u);
      EXPECT_TRUE(Messages[0].Text.startsWith(QString::fromUtf8(c.Told))) << Messages[0].Text.toStdString();
      EXPECT_EQ(Messages[0].Style, c.Style);
    } else {
      EXPECT_TRUE(Messages.empty());
    }
    EXPECT_EQ(label->FSumWeight, c.Prints ? 1.5 : 0.0);
  }
  // The captions name the threshold passed, with the weight's decimals.
  QFile::remove(Port);
  Messages.clear();
  auto label = OpenScaleLabel();
  label->FWeighingConfig.FCheckThresholds = true;
  label->FWeighingConfig.FLowerThreshold = 1.0;
  label->FWeighingConfig.FUpperThreshold = 2.0;
  // The comma is read as a decimal separator, giving 0.5, which is below 1.0. The weight has one
  // decimal, so the caption shows the threshold as 1.0 and not 1.000.
  PrintWeight(*label, "0,5", QString());
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Caption, QStringLiteral("Lower threshold passed (1.0)"));
}

TEST_F(PrintWeightTest, RefusedWeightsTouchNeitherObjectsNorFileNorTotals) {
  auto label = OpenScaleLabel();
  label->FWeighingConfig.FWeightToFile = true;
  label->FWeighingConfig.FFilenameAuto = false;
  label->FWeighingConfig.FWeightFilename = Folder + "/weights.dat";
  // One label takes all four weights and is checked after the last, so a trace left by any of them
  // shows up below.
  for (const char* weight : {"abc", "-1.250", "", "1.2.3"}) {
    EXPECT_EQ(PrintWeight(*label, QString::fromLatin1(weight), QString()), TWeightOutcome::Refused) << weight;
  }
  EXPECT_EQ(label->ThModels()[0]->GetText(), QStringLiteral("0"));
  EXPECT_FALSE(QFile::exists(Folder + "/weights.dat"));
  EXPECT_FALSE(QFile::exists(Port));
  EXPECT_EQ(label->FSumWeight, 0.0);
}

TEST_F(PrintWeightTest, AWeightWithACommaPrintsAsWrittenAndCountsItsDecimals) {
  auto label = OpenScaleLabel();
  label->FWeighingConfig.FWeightToFile = true;
  label->FWeighingConfig.FFilenameAuto = false;
  label->FWeighingConfig.FWeightFilename = Folder + "/weights.dat";
  EXPECT_EQ(PrintWeight(*label, "1,250", QString()), TWeightOutcome::Printed);
  // The decimals and the job are checked before the second weight, whose port session starts the
  // file afresh.
  EXPECT_EQ(label->FWeightFractionDigits, 3);
  EXPECT_EQ(PrintedWeights(), QStringList{"1,250"});
  EXPECT_EQ(PrintWeight(*label, "12.5", QString()), TWeightOutcome::Printed);
  // The label keeps the comma as written, while the file gets a point. The second weight is added
  // after the first, each on a line of its own.
  EXPECT_EQ(ReadBytes(Folder + "/weights.dat"), QByteArray("1.250\r\n12.5\r\n"));
  // 1.25 and 12.5 make 13.75. The price of 2.50 counts once per printed weight and is not
  // multiplied by it, hence 5.0 after two prints.
  EXPECT_DOUBLE_EQ(label->FSumWeight, 13.75);
  EXPECT_DOUBLE_EQ(label->FLastWeight, 12.5);
  EXPECT_DOUBLE_EQ(label->FSumPrice, 5.0);
  EXPECT_DOUBLE_EQ(label->FLastPrice, 2.5);
}

TEST_F(PrintWeightTest, TheThirdWeightOfAnOperatorsSeriesOfThreeEndsIt) {
  auto label = OpenScaleLabel();
  label->FPanelOperator = true;
  label->FWeighingConfig.FLabelsNumber = 3;
  label->FWeighingConfig.FLabelCopies = 2;
  QByteArray jobs;  // each weight's port session starts the file afresh
  for (int i = 1; i <= 3; ++i) {
    // Checked before each weight, the third included, so the flag has to rise during the third
    // call and not after the second.
    EXPECT_FALSE(label->FFinishWeighting) << i;
    PrintWeight(*label, "1.5", QString());
    jobs += ReadBytes(Port);
    EXPECT_EQ(label->FNoWeightingLabel, i);
  }
  EXPECT_TRUE(label->FFinishWeighting);
  // The series length is no quantity: each weight printed one label of its two copies.
  const std::vector<TFormat> formats = Formats(jobs);
  ASSERT_EQ(formats.size(), 3u) << jobs.constData();
  for (const TFormat& f : formats) EXPECT_EQ(f.Pq, QStringLiteral("2,0,2"));
}

TEST_F(PrintWeightTest, APrinterWithoutDriverRaisesAndCountsNothing) {
  auto label = OpenScaleLabel();
  label->SetThPrinter(nullptr);
  EXPECT_THROW(PrintWeight(*label, "1.5", QString()), EMyException);
  // The exception leaves PrintWeight before anything is counted, so a failed print adds neither to
  // the total nor to the operator's series.
  EXPECT_EQ(label->FSumWeight, 0.0);
  EXPECT_EQ(label->FNoWeightingLabel, 0);
}

TEST_F(PrintWeightTest, TheWeightFileIsARegularFileAndOutsideTheFoldersOnlyWithConsent) {
  auto label = OpenScaleLabel();
  TWeighingConfig& config = label->FWeighingConfig;
  config.FWeightToFile = true;
  config.FFilenameAuto = false;
  QStringList asked;
  bool allow = false;
  label->SetPortFileConsent([&](const QString& path, TPortFileEffect) {
    asked << path;
    return allow;
  });
  // A folder is no weight file.
  config.FWeightFilename = Folder;
  EXPECT_THROW(PrintWeight(*label, "1.5", QString()), EMyException);
  // Outside the label's and the program's folders: asked, and refused.
  const QString outside = TestEnv::FreshFolder("weights_elsewhere") + "/weights.dat";
  config.FWeightFilename = outside;
  EXPECT_THROW(PrintWeight(*label, "1.5", QString()), EMyException);
  // Only the outside path is listed, so the folder was refused without a question.
  EXPECT_EQ(asked, QStringList{outside});
  EXPECT_FALSE(QFile::exists(outside));
  // Neither refusal reached the printer: the weight file is settled before the port is opened, and
  // no label goes out whose weight could not be stored.
  EXPECT_FALSE(QFile::exists(Port));
  allow = true;
  EXPECT_EQ(PrintWeight(*label, "1.5", QString()), TWeightOutcome::Printed);
  EXPECT_EQ(ReadBytes(outside), QByteArray("1.5\r\n"));
  // The automatic name goes beside the program, unasked.
  asked.clear();
  // FWeightFilename still holds the outside path here; the automatic name takes precedence over
  // it.
  config.FFilenameAuto = true;
  PrintWeight(*label, "2.25", QString());
  EXPECT_TRUE(asked.isEmpty());
  const QString automatic =
      Folders::WritableProgramFolder() + WeightFilenameFromDate(QDate::currentDate()) + QStringLiteral(".dat");
  // Only the end is compared, because the file lies in the program's folder and may already hold
  // weights of the same day.
  EXPECT_TRUE(ReadBytes(automatic).endsWith("2.25\r\n"));
  QFile::remove(automatic);
  // Day, month and year without separators, with zeros in front: 7 March 2024 gives 07032024.
  EXPECT_EQ(WeightFilenameFromDate(QDate(2024, 3, 7)), QStringLiteral("07032024"));
}

}  // namespace

}  // namespace PrintRunTest
