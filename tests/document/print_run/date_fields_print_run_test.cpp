// Date and time fields through the print run on the languages without a clock field of their
// own: each prints the text the object shows, computed when the label is printed, as a
// printer-font text of the language, read back by the language's own structure.

#include "print_run_support.h"

#include "app/date_codes.h"
#include "printers/astromed/astromed_test_support.h"
#include "printers/epl2_easyplug/job_parsers.h"
#include "printers/sbpl/sbpl_test_support.h"
#include "printers/tpcl/tpcl_test_support.h"
#include "printers/tspl/tspl_test_support.h"

#include <functional>

namespace PrintRunTest {
namespace {

// The texts the job's printer-font fields carry, in order, read by the language's parser.
using TDateJobTexts = std::function<QStringList(const QByteArray& job)>;

QString DateFieldLastQuoted(const QByteArray& line) {
  const qsizetype close = line.lastIndexOf('"');
  const qsizetype open = line.lastIndexOf('"', close - 1);
  return QString::fromLatin1(line.mid(open + 1, close - open - 1));
}

QStringList DateFieldTecTexts(const QByteArray& job) {
  QStringList texts;
  for (const TpclTest::TTpclCommand& command : TpclTest::SplitJob(job))
    if (command.Text.startsWith("RC")) texts << QString::fromLatin1(command.Text.mid(command.Text.indexOf(';') + 1));
  return texts;
}

QStringList DateFieldIntermecTexts(const QByteArray& job) {
  QStringList texts;
  for (const TpclTest::TTpclCommand& command : TpclTest::SplitJob(job))
    if (command.Text.startsWith("PC")) texts << QString::fromLatin1(command.Text.mid(command.Text.indexOf('=') + 1));
  return texts;
}

QStringList DateFieldSbplTexts(const QByteArray& job) {
  QStringList texts;
  for (const SbplTest::TSbplCommand& command : SbplTest::SplitJob(job))
    if (command.Text.startsWith("XM")) texts << QString::fromLatin1(command.Text.mid(2));  // the font of Font 2
  return texts;
}

QStringList DateFieldAstromedTexts(const QByteArray& job) {
  QStringList texts;
  for (const AstromedTest::TAstromedCommand& command : AstromedTest::SplitJob(job))
    if (command.Text.startsWith("FB")) texts << QString::fromLatin1(command.Text.mid(2));
  return texts;
}

QStringList DateFieldTsplTexts(const QByteArray& job) {
  QStringList texts;
  for (const TsplTest::TTsplLine& line : TsplTest::SplitJob(job))
    if (line.Text.startsWith("TEXT ")) texts << DateFieldLastQuoted(line.Text);
  return texts;
}

QStringList DateFieldEpl2Texts(const QByteArray& job) {
  QStringList texts;
  for (const Epl2EasyPlugTest::TEpl2Command& command : Epl2EasyPlugTest::SplitEpl2Job(job))
    if (command.Line.startsWith('A')) texts << DateFieldLastQuoted(command.Line);
  return texts;
}

QStringList DateFieldEasyPlugTexts(const QByteArray& job) {
  QStringList texts;
  for (const QByteArray& command : Epl2EasyPlugTest::SplitEasyPlugJob(job))
    if (command.startsWith("YT")) texts << QString::fromLatin1(command.mid(command.lastIndexOf('/') + 1));
  return texts;
}

struct TDateFieldLanguage {
  const char* Name;
  TPrinters Model;
  std::function<std::unique_ptr<TThermalPrinter>(const QString& port, TThermalLabel* label)> MakeDriver;
  TDateJobTexts Texts;
};

template <class TDriver>
std::unique_ptr<TThermalPrinter> MakeDateFieldDriver(const QString& port, TThermalLabel* label) {
  return std::make_unique<TDriver>(port, label);
}

const TDateFieldLanguage DateFieldLanguages[] = {
    {"Tec", pmTecBSX4T, MakeDateFieldDriver<TTecPrinter>, DateFieldTecTexts},
    {"Intermec", pmIntermec3400A, MakeDateFieldDriver<TIntermecsPrinters>, DateFieldIntermecTexts},
    {"Sbpl", pmSatoCX200, MakeDateFieldDriver<TSatosPrinters>, DateFieldSbplTexts},
    {"Astromed", pmAstromed, MakeDateFieldDriver<TAstromedsPrinters>, DateFieldAstromedTexts},
    {"Tspl", pmTSCTTP243, MakeDateFieldDriver<TTSCPrinter>, DateFieldTsplTexts},
    {"Epl2", pmAveryAP24, MakeDateFieldDriver<TAveryEltronsPrinters>, DateFieldEpl2Texts},
    {"EasyPlug", pmAveryAP7t200, MakeDateFieldDriver<TAverysPrinters>, DateFieldEasyPlugTexts},
};

// A date/time field of a label file: the printer-font text of Text, with its date settings.
QString DateFieldComponent(int id, const QString& name, const QString& text, const QString& dateSettings = {}) {
  return Text(id, name, text, dateSettings).replace(QLatin1String("<Type>3</Type>"), QLatin1String("<Type>6</Type>"));
}

class DateFieldsPrintRun : public PrintRunFixture, public ::testing::WithParamInterface<TDateFieldLanguage> {
 protected:
  void SetUp() override {
    PrintRunFixture::SetUp();
    FPreviousClock = SetDateClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
  }
  void TearDown() override { SetDateClock(FPreviousClock); }

  std::unique_ptr<TTableLabel> OpenForLanguage(const QByteArray& xml) {
    auto label = Open(xml);
    label->FPrinter = GetParam().Model;
    auto driver = GetParam().MakeDriver(Port, label.get());
    driver->SetModel(GetParam().Model);
    label->SetThPrinter(std::move(driver));
    return label;
  }

 private:
  TDateClock FPreviousClock;
};

TEST_P(DateFieldsPrintRun, DatesPrintAsTheTextTheFieldShowsWhenPrinted) {
  auto label = OpenForLanguage(LabelXml({
      // The printer's clock pattern, filled in with the moment of printing.
      DateFieldComponent(0, "Clock", "PQ.EF.RSTU VW:Za"),
      // The same pattern as a label made for a Zebra printer keeps it.
      DateFieldComponent(1, "ZebraClock", "%d.%m.%Y"),
      // A date kept as it was stored.
      DateFieldComponent(2, "Stored", "24.12.2023",
                         "<IsDate>1</IsDate><DateFormat>dd.mm.yyyy</DateFormat><DateDontUpdate>1</DateDontUpdate>"),
      // A date a day after the moment of printing.
      DateFieldComponent(3, "Tomorrow", "x",
                         "<IsDate>1</IsDate><DateFormat>dd.mm.yyyy</DateFormat><DateOffset>1</DateOffset>"
                         "<DateOffsetKind>d</DateOffsetKind>"),
  }));
  ASSERT_EQ(Print(*label, Request(1)), prDone);
  const QByteArray job = ReadBytes(Port);
  EXPECT_EQ(GetParam().Texts(job), (QStringList{"05.03.2024 14:07", "05.03.2024", "24.12.2023", "06.03.2024"}))
      << job.toStdString();
}

TEST_P(DateFieldsPrintRun, EachJobTakesTheMomentItPrintsAt) {
  auto label = OpenForLanguage(LabelXml({DateFieldComponent(0, "Clock", "RSTU-EF-PQ XY:Za bc")}));
  ASSERT_EQ(Print(*label, Request(1)), prDone);
  EXPECT_EQ(GetParam().Texts(ReadBytes(Port)), QStringList{"2024-03-05 02:07 PM"});
  SetDateClock([] { return QDateTime(QDate(2025, 1, 2), QTime(0, 30)); });
  ASSERT_EQ(Print(*label, Request(1)), prDone);
  EXPECT_EQ(GetParam().Texts(ReadBytes(Port)), QStringList{"2025-01-02 12:30 AM"});
}

INSTANTIATE_TEST_SUITE_P(Languages, DateFieldsPrintRun, ::testing::ValuesIn(DateFieldLanguages),
                         [](const ::testing::TestParamInfo<TDateFieldLanguage>& info) { return info.param.Name; });

}  // namespace
}  // namespace PrintRunTest
