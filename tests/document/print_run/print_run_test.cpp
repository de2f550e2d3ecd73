// The print run through the ZPL II driver to a file port: the jobs of the fast and the
// one-by-one run, read back from the captured bytes.
#include "print_run_support.h"

#include "app/user_messages.h"
#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "support/file_size_limit.h"
#include "support/test_names.h"

#include <QDir>
#include <QFileInfo>

namespace PrintRunTest {
namespace {

struct TFastCase {
  const char* Name;
  int Quantity, Copies, Columns;
  bool SaveValue;
  std::vector<QStringList> Fields;  // the counter's value in each field, per printed format
  QStringList Pq;                   // the ^PQ of each format: quantity x copies, cuts, copies
  QStringList Modes;                // how each format ends: the cutter only after the last job
  QString After;                    // the counter's value after the run
};

class FastRun : public PrintRunFixture, public ::testing::WithParamInterface<TFastCase> {};

TEST_P(FastRun, SendsRowsAndAddsWhatThePrinterRepeated) {
  const TFastCase& c = GetParam();
  auto label = Open(LabelXml({Counter(0, "Serial", "0009", c.SaveValue)}, c.Columns));
  label->CutterOffset().WhenToCut = cutAfterJob;
  label->SetActivePrinterOffset(addCutter);
  EXPECT_EQ(Print(*label, Request(c.Quantity, c.Copies)), prDone);

  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), c.Fields.size()) << ReadBytes(Port).toStdString();
  for (size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(formats[i].Data, c.Fields[i]) << "format " << i;
    EXPECT_EQ(formats[i].Pq, c.Pq[int(i)]) << "format " << i;
    EXPECT_EQ(formats[i].Mode, c.Modes[int(i)]) << "format " << i;
  }
  EXPECT_EQ(label->GetModel("Serial")->GetText(), c.After);
  EXPECT_EQ(label->ActiveAddOn(), addCutter);  // the frozen cutter is back after the run
  EXPECT_TRUE(Questions.isEmpty());
}

const TFastCase FastCases[] = {
    // One job for the first row (the printer prints it once), then the last row of two;
    // only the last job cuts.
    TFastCase{"Quantity5Columns3",
              5,
              1,
              3,
              true,
              {{"0009", "0010", "0011"}, {"0012", "0013"}},
              {"1,0,1", "1,1,1"},
              {"T", "C"},
              "0014"},
    // The row holds copies 4 and 3 of the first label; the printer repeats it.
    TFastCase{"Quantity10Copies4Columns2", 10, 4, 2, true, {{"0009", "0009"}}, {"20,20,2"}, {"C"}, "0019"},
    // Fewer labels than columns: only the last row goes.
    TFastCase{"Quantity2Columns3", 2, 1, 3, true, {{"0009", "0010"}}, {"1,1,1"}, {"C"}, "0011"},
    // The printer counts the five labels; the counter keeps the advance or starts again.
    TFastCase{"SaveValueOn", 5, 1, 1, true, {{"0009"}}, {"5,5,1"}, {"C"}, "0014"},
    TFastCase{"SaveValueOff", 5, 1, 1, false, {{"0009"}}, {"5,5,1"}, {"C"}, "0009"},
    TFastCase{"Quantity0", 0, 1, 1, true, {}, {}, {}, "0009"}};

INSTANTIATE_TEST_SUITE_P(Cases, FastRun, ::testing::ValuesIn(FastCases),
                         TestNames::ByText(FastCases, &TFastCase::Name));

// A countdown job starts at its highest value and the printer counts down by the step; the
// counter then stands one step past the highest value, its step counting up again.
TEST_F(PrintRunFixture, ACountdownCounterCountsDownFromItsHighestValue) {
  auto label = Open(LabelXml({Counter(0, "Serial", "0010", true, QStringLiteral("<PrintReversed>1</PrintReversed>"))}));
  ASSERT_TRUE(label->GetModel("Serial")->GetPrintReversed());
  EXPECT_EQ(Print(*label, Request(5)), prDone);
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 1u) << ReadBytes(Port).toStdString();
  EXPECT_EQ(formats[0].Data, QStringList{"0014"});
  EXPECT_EQ(formats[0].Steps, QList<qint64>{-1});
  EXPECT_TRUE(formats[0].Pq.startsWith(QLatin1String("5,"))) << formats[0].Pq.toStdString();
  EXPECT_EQ(label->GetModel("Serial")->GetText(), "0015");
  EXPECT_EQ(label->GetModel("Serial")->GetStep(), 1);

  // The next job counts down from its own highest value.
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  EXPECT_EQ(Formats(ReadBytes(Port)).at(0).Data, QStringList{"0016"});
  EXPECT_EQ(label->GetModel("Serial")->GetText(), "0017");
}

// A Code 128 text in a label file starts with its code set letter (A, B or C; any other
// character stands for B) and the value follows. A barcode counter counts from the value as
// a printer-font counter of the same value does; a text written without the letter gives its
// first character to the letter.
TEST_F(PrintRunFixture, ACode128CounterCountsFromTheValueAfterItsCodeSetLetter) {
  const QString counting = QStringLiteral("<IsCounter>1</IsCounter><Step>1</Step><FillingZero>0</FillingZero>");
  for (const auto& [stored, sent] : {std::pair{"C000001", "000001"}, std::pair{"B000001", "000001"},
                                     std::pair{"A000001", "000001"}, std::pair{"000001", "00001"}}) {
    SCOPED_TRACE(stored);
    auto label = Open(LabelXml({Counter(0, "Serial", "000001", false), Code128(1, "Code", stored, counting)}));
    EXPECT_EQ(label->GetModel("Code")->GetText(), sent);
    EXPECT_EQ(Print(*label, Request(2)), prDone);
    const std::vector<TFormat> formats = Formats(ReadBytes(Port));
    ASSERT_EQ(formats.size(), 1u) << ReadBytes(Port).toStdString();
    EXPECT_EQ(formats[0].Data, QStringList({"000001", sent}));
  }
}

TEST_F(PrintRunFixture, LastRowAsksAboutAnEmptyRequiredValueAndAGivenUpPeelOffSendsNothing) {
  auto label = Open(LabelXml({Text(0, "Name", "", "<CannotBeEmpty>1</CannotBeEmpty>")}, 3));
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  ASSERT_EQ(Questions.size(), 1);
  EXPECT_EQ(Questions[0], "Wartość jest pusta - komponent: Name");
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_TRUE(formats[0].WithoutPrint);  // the job was closed without printing

  Answers = {2};
  Questions.clear();
  EXPECT_EQ(Print(*label, Request(2)), prAborted);

  // The peel-off wait given up before the last row: nothing of it goes out.
  auto waiting = Open(LabelXml({Text(0, "Name", "A")}, 3), "waiting.xml");
  waiting->FWaitForPeelOff = true;
  const TPeelOffWaitHandler previous = SetPeelOffWaitHandler([](TThermalPrinter&, int) { return false; });
  TPrintRun run(*waiting);
  int numLines = 0;
  waiting->ThPrinter()->OpenPort();
  EXPECT_EQ(run.FastPrint(2, 1, numLines, false, {}, false, true, AllColours), prAborted);
  waiting->ThPrinter()->ClosePort();
  EXPECT_TRUE(Formats(ReadBytes(Port)).empty()) << ReadBytes(Port).toStdString();
  // The same through the whole run: the caller learns of the abort.
  EXPECT_EQ(Print(*waiting, Request(2)), prAborted);
  SetPeelOffWaitHandler(previous);
  EXPECT_TRUE(Formats(ReadBytes(Port)).empty()) << ReadBytes(Port).toStdString();
}

TEST_F(PrintRunFixture, AbortAfterAFailedCounterSaveSendsNothingAndSaysSo) {
  auto label =
      Open(LabelXml({Counter(0, "Serial", "0001", true, "<CounterSaveBeforePrint>1</CounterSaveBeforePrint>")}));
  int boxes = 0;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const TMessageBoxRequest& r) {
    ++boxes;
    EXPECT_EQ(r.Buttons, mbAbortRetryIgnore);
    return mrAbort;
  });
  int result = prDone;
  {
    // A disk too full for the label file: the save cannot succeed.
    TestEnv::TFileSizeLimit full(64);
    result = Print(*label, Request(3));
  }
  SetMessageBoxHandler(previous);
  EXPECT_EQ(result, prAborted);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Formats(ReadBytes(Port)).empty());
  EXPECT_EQ(label->GetModel("Serial")->GetText(), "0001");
}

// Two windows (or workstations) that opened the same label before either printed: a counter
// saved before each print is read afresh from the file, so the second goes on after the first.
TEST_F(PrintRunFixture, ACounterSavedBeforePrintContinuesWhereAnotherDocumentLeftTheFile) {
  const QByteArray xml =
      LabelXml({Counter(0, "Serial", "1", true, "<CounterSaveBeforePrint>1</CounterSaveBeforePrint>")});
  auto first = Open(xml);
  auto second = std::make_unique<TTableLabel>();
  ASSERT_TRUE(LoadLabel(*second, first->FName, TLoadOptions{}));
  BindPrinter(*second, Port);

  ASSERT_EQ(Print(*first, Request(3)), prDone);
  ASSERT_EQ(Print(*second, Request(2)), prDone);
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));  // the second's job only
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.front().Data.value(0), "4") << ReadBytes(Port).toStdString();
  EXPECT_TRUE(ReadBytes(first->FName).contains("<Text>6</Text>")) << ReadBytes(first->FName).toStdString();
  EXPECT_FALSE(QFileInfo::exists(first->FName + ".lock"));  // let go after the save
}

// A CSV file of three records in the test's folder.
QString ThreeRecords(const QString& folder, const QByteArray& rows) {
  const QString file = folder + QStringLiteral("/items.csv");
  WriteText(file, rows);
  return file;
}

TEST_F(PrintRunFixture, OneByOneOverThreeRecordsSendsARowPerRecordAndCutsAfterTheLast) {
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>")}, 2));
  ASSERT_TRUE(label->Bind(ThreeRecords(Folder, "Name,Qty\r\nalpha,2\r\nbeta,2\r\ngamma,2\r\n"), "items.csv"));
  label->CutterOffset().WhenToCut = cutAfterJob;
  label->SetActivePrinterOffset(addCutter);
  EXPECT_EQ(Print(*label, Request(2, 1, rrAll)), prDone);

  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 3u) << ReadBytes(Port).toStdString();
  const QStringList names{"alpha", "beta", "gamma"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(formats[size_t(i)].Data, QStringList({names[i], names[i]}));
    EXPECT_EQ(formats[size_t(i)].Pq, i < 2 ? "1,0,1" : "1,1,1");
    EXPECT_EQ(formats[size_t(i)].Mode, i < 2 ? "T" : "C");
  }
}

TEST_F(PrintRunFixture, QuantityAndCopiesPerRecordComeFromItsFields) {
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>")}));
  ASSERT_TRUE(label->Bind(ThreeRecords(Folder, "Name,Qty\r\nalpha,1\r\nbeta,3\r\ngamma,0\r\n"), "items.csv"));
  label->FQuantityFromDatabase = true;
  label->FQuantityField = "Qty";
  EXPECT_EQ(Print(*label, Request(9, 1, rrAll)), prDone);
  // A record of three labels in one column goes as one job the printer repeats; a record of
  // none prints nothing.
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 2u) << ReadBytes(Port).toStdString();
  EXPECT_EQ(formats[0].Data, QStringList{"alpha"});
  EXPECT_EQ(formats[0].Pq, "1,0,1");
  EXPECT_EQ(formats[1].Data, QStringList{"beta"});
  EXPECT_EQ(formats[1].Pq, "3,0,1");
}

TEST_F(PrintRunFixture, CurrentRecordPrintsItsValuesInOneJob) {
  auto label = Open(
      LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>"), Code128(1, "Code", "000", "<Field>Code</Field>")}));
  ASSERT_TRUE(
      label->Bind(ThreeRecords(Folder, "Name,Code,Qty\r\nalpha,A-1,1\r\nbeta,B-2,4\r\ngamma,C-3,1\r\n"), "items.csv"));
  label->Table()->Next();  // the current record is the second one
  label->FQuantityFromDatabase = true;
  label->FQuantityField = "Qty";
  EXPECT_EQ(Print(*label, Request(1, 1, rrCurrent)), prDone);
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 1u) << ReadBytes(Port).toStdString();
  ASSERT_EQ(formats[0].Data.size(), 2);
  EXPECT_EQ(formats[0].Data[0], "beta");
  EXPECT_TRUE(formats[0].Data[1].contains("B-2")) << formats[0].Data[1].toStdString();
  EXPECT_EQ(formats[0].Pq, "4,0,1");
  EXPECT_EQ(label->Table()->RecNo(), 2);
}

TEST_F(PrintRunFixture, ASkippedLabelGivesItsUniqueValueBack) {
  TSharedNumbering ownStore(Folder);  // the values of an earlier run of the test are not in it
  auto label = Open(LabelXml({Text(0, "Code", "", "<Field>Code</Field><MustHaveUniqueValue>1</MustHaveUniqueValue>"),
                              Text(1, "Name", "", "<Field>Name</Field><CannotBeEmpty>1</CannotBeEmpty>")}),
                    "unique1.xml");
  ASSERT_TRUE(
      label->Bind(ThreeRecords(Folder, "Code,Name\r\nc1,alpha\r\nc2,\r\nc3,gamma\r\nc1,again\r\n"), "items.csv"));
  Answers = {1, 1};  // skip the label with the empty name, skip the repeated value
  EXPECT_EQ(Print(*label, Request(1, 1, rrAll)), prDone);
  EXPECT_EQ(Questions,
            QStringList({"Wartość jest pusta - komponent: Name", "Wartość powtórzona - komponent: Code, wartość: c1"}));
  QStringList printed;
  for (const TFormat& f : Formats(ReadBytes(Port)))
    if (!f.WithoutPrint) printed << f.Data;
  EXPECT_EQ(printed, QStringList({"c1", "alpha", "c3", "gamma"}));
  auto* code = dynamic_cast<TThObjectModel*>(label->GetModel("Code"));
  const QString store = QString::fromLatin1(ReadBytes(code->GetUniqueValuesFileName()));
  EXPECT_EQ(store, "c1\r\nc3\r\n");  // c2 was never printed, so it is still free
}

TEST_F(PrintRunFixture, AnAbortedRunGivesBackTheValuesOfItsUnsentRow) {
  TSharedNumbering ownStore(Folder);  // the values of an earlier run of the test are not in it
  auto label = Open(LabelXml({Text(0, "Code", "", "<Field>Code</Field><MustHaveUniqueValue>1</MustHaveUniqueValue>"),
                              Text(1, "Name", "", "<Field>Name</Field><CannotBeEmpty>1</CannotBeEmpty>")},
                             2),
                    "unique2.xml");
  ASSERT_TRUE(label->Bind(ThreeRecords(Folder, "Code,Name\r\nc1,alpha\r\nc2,beta\r\nc3,\r\n"), "items.csv"));
  Answers = {2};  // abort at the empty name of the third label
  EXPECT_EQ(Print(*label, Request(1, 1, rrAll)), prAborted);
  auto* code = dynamic_cast<TThObjectModel*>(label->GetModel("Code"));
  EXPECT_EQ(QString::fromLatin1(ReadBytes(code->GetUniqueValuesFileName())), "c1\r\nc2\r\n");
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_FALSE(formats[0].WithoutPrint);
  EXPECT_TRUE(formats[1].WithoutPrint);  // the begun row is closed without printing
}

TEST_F(PrintRunFixture, FormulaSideEffectsOnlyWhilePrinting) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  bool during = false;
  label->SetProcShowAskFormBeforeEachLabel([&](int&, int&) {
    during = label->FormulaSideEffectsAllowed();
    return true;
  });
  label->FAskBeforeEachLabel = true;  // a question before each label: one by one
  EXPECT_FALSE(label->FormulaSideEffectsAllowed());
  EXPECT_EQ(Print(*label, Request(1)), prDone);
  EXPECT_TRUE(during);
  EXPECT_FALSE(label->FormulaSideEffectsAllowed());
}

TEST_F(PrintRunFixture, DecliningTheQuestionBeforeTheFirstLabelSendsNothing) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  label->FAskBeforeEachLabel = true;
  label->SetProcShowAskFormBeforeEachLabel([](int&, int&) { return false; });
  EXPECT_EQ(Print(*label, Request(3)), prDeclined);
  EXPECT_TRUE(ReadBytes(Port).isEmpty());
}

}  // namespace
}  // namespace PrintRunTest

namespace PrintRunTest {
namespace {

// A ZPL II printer whose port gives up at the closing write of a given job, as a printer
// unplugged in the middle of a run does.
class TFailingZebra : public TZebraPrinter {
 public:
  TFailingZebra(const QString& port, TThermalLabel* label, int failingJob)
      : TZebraPrinter(port, label), FFailingJob(failingJob) {}
  void FinishLabel(int quantity, int copies, bool toFlash, const QString& labelName, bool withoutPrint) override {
    if (++FJobs == FFailingJob) throw EMyException(QStringLiteral("write to the port failed"));
    TZebraPrinter::FinishLabel(quantity, copies, toFlash, labelName, withoutPrint);
  }

 private:
  const int FFailingJob;
  int FJobs = 0;
};

TEST_F(PrintRunFixture, APortFailingMidRunReportsItAndCountsOnlyWhatWasSent) {
  auto label = Open(LabelXml({Counter(0, "Serial", "0001", true)}));
  auto driver = std::make_unique<TFailingZebra>(Port, label.get(), 3);
  driver->SetModel(pmZeb105SL200);
  label->SetThPrinter(std::move(driver));
  label->FAskBeforeEachLabel = true;  // one label per job
  try {
    Print(*label, Request(5));
    ADD_FAILURE() << "the failure of the port was not reported";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), "write to the port failed");
  }
  label->ThPrinter()->ClosePort();
  QStringList sent;
  for (const TFormat& f : Formats(ReadBytes(Port))) sent << f.Data;
  EXPECT_EQ(sent, QStringList({"0001", "0002"}));
  EXPECT_EQ(label->GetModel("Serial")->GetText(), "0003");  // the next label takes the number that failed
  EXPECT_FALSE(label->FormulaSideEffectsAllowed());
}

}  // namespace
}  // namespace PrintRunTest
