// The rules of a print run apart from its bytes: when a label must go one by one, the running
// SSCC, the record walk over the ranges, the label formula's quantity, and two labels
// printed at once on two threads.
#include "print_run_support.h"

#include <latch>
#include <thread>

#include "app/my_ini_file.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "barcodes/linear/barcode_kinds.h"
#include "document/data_sources/label_data_set.h"
#include "app/global_tables.h"
#include "app/vlo_string_list.h"
#include "document/print_run/parse_globals.h"
#include "document/print_run/pre_print_checks.h"
#include "printers/th_printer_info.h"
#include "document/print_run/print_counters.h"
#include "document/print_run/record_walk.h"
#include "model/barcode_model.h"
#include "support/test_names.h"

namespace PrintRunTest {
namespace {

// One row of the one-by-one decision: the label's layout, printer and object name, and the
// FSendSingle value they must lead to. Name becomes the suffix of the generated test name, so it
// has to be unique and fit for an identifier.
struct TSingleCase {
  const char* Name;
  int Columns, Copies;
  TPrinters Printer;
  const char* ObjectName;
  bool Single;
};

// The first rows show the column rule: two copies do not divide three columns evenly (2 + 1), so
// that label goes singly, while four columns hold them as 2 + 2. A single column does not force
// it, even with five copies. The marker rows need the whole marker somewhere in the object name,
// in any letter case.
const TSingleCase SingleCases[] = {
    {"ThreeColumnsTwoCopies", 3, 2, pmZeb105SL200, "Text", true},
    {"FourColumnsTwoCopies", 4, 2, pmZeb105SL200, "Text", false},
    {"OneColumnFiveCopies", 1, 5, pmZeb105SL200, "Text", false},
    {"DispatchNumberInAnyCase", 1, 1, pmZeb105SL200, "xNumerNadaniaX", true},
    {"ControlSumInAnyCase", 1, 1, pmZeb105SL200, "sumaKontrolna", true},
    // Only the upper case turns the long s into an S: a name that is not ASCII is always
    // upper-cased before it is searched.
    {"ControlSumThroughTheUpperCaseOfALongS", 1, 1, pmZeb105SL200, "\u017Fumakontrolna", true},
    {"PartOfAMarkerIsNone", 1, 1, pmZeb105SL200, "umaKontrolna", false},
    {"WindowsDriverPrinter", 1, 1, pmDriver, "Text", true},
};

// WithParamInterface adds only the parameter, because PrintRunFixture already brings the test base
// class; TestWithParam would bring a second one.
class SendSingle : public PrintRunFixture, public ::testing::WithParamInterface<TSingleCase> {};

TEST_P(SendSingle, CheckSomeThingsDecidesOneByOne) {
  const TSingleCase& c = GetParam();
  auto label = Open(LabelXml({Text(0, c.ObjectName, "A")}, c.Columns));
  label->FPrintCopies = c.Copies;
  // Open has already bound a ZPL driver, so this changes only the model that the check reads;
  // nothing is printed here.
  label->FPrinter = c.Printer;
  CheckSomeThings(*label);
  EXPECT_EQ(label->FSendSingle, c.Single);
}
INSTANTIATE_TEST_SUITE_P(Cases, SendSingle, ::testing::ValuesIn(SingleCases),
                         TestNames::ByText(SingleCases, &TSingleCase::Name));

TEST_F(PrintRunFixture, LengthAndFilledChecksNameTheFirstObjectThatFails) {
  auto label = Open(LabelXml({Text(0, "Exact", "abcd", "<LengthControl>1</LengthControl><TextLength>4</TextLength>"),
                              Text(1, "Blank", " ", "<CannotBeEmpty>1</CannotBeEmpty>"),
                              Text(2, "Two", "  ", "<CannotBeEmpty>1</CannotBeEmpty>")}));
  // Starting at 9 proves that the check itself writes the 0 that stands for no failure.
  int length = 9;
  QString name;
  CheckValuesLength(*label, length, name, false);
  EXPECT_EQ(length, 0);
  // Five characters against a TextLength of 4, so the check now reports 1 and the object's name.
  label->GetModel("Exact")->SetText("abcde");
  CheckValuesLength(*label, length, name, false);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(name, "Exact");
  bool filled = true;
  CheckFilledValues(*label, filled, name, false);
  EXPECT_FALSE(filled);
  EXPECT_EQ(name, "Blank");  // a single blank is empty; two blanks are a value
  // With the first object filled, only the two-blank text could still fail. filled is false from
  // the call before, so the check must set it back to true.
  label->GetModel("Blank")->SetText("x");
  CheckFilledValues(*label, filled, name, false);
  EXPECT_TRUE(filled);
}

TEST_F(PrintRunFixture, RunningSsccAsksForANewValueInsteadOfWrappingToZero) {
  auto label = Open(LabelXml({}));
  auto barcode = std::make_unique<TBarcodeModel>(label.get());
  barcode->SetKind(bcEAN128);
  barcode->SetObjectName("Pallet");
  TIZRecord& sscc = barcode->GetEAN128()[0];
  sscc.Enabled = true;
  // Seventeen digits plus a check digit make the 18 of an SSCC. The body ends in 9999, so one more
  // step would turn its last four digits into 0000.
  sscc.Value = AppendCheckDigit(QStringLiteral("00345678901239999"), 18);  // the running part is at its end
  // Moving the unique_ptr hands over ownership but leaves the object where it is, so this pointer,
  // and the sscc reference used again below, still reach the model inside the label.
  TBarcodeModel* model = barcode.get();
  label->AddModel(std::move(barcode));
  label->GetIniFile()->WriteString("EAN128", "IncrementSSCC", "1");
  int asked = 0;
  // Returning false means that no new value was supplied, so IncrementCounters must fail and leave
  // the old body in place.
  label->SetProcIncrementCountersAskValue([&](IThObjectModel* which) {
    ++asked;
    EXPECT_EQ(which, model);
    return false;
  });
  EXPECT_FALSE(IncrementCounters(*label, ciAll, 1));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(model->GetEAN128()[0].Value.left(17), "00345678901239999");  // never a body ending in 0000

  // Away from the end of the range the step needs no question: 1234 becomes 1235, the check digit
  // is worked out again for the new body, and the result is also kept in the label's ini as
  // LastSSCC.
  sscc.Value = AppendCheckDigit(QStringLiteral("00345678901231234"), 18);
  EXPECT_TRUE(IncrementCounters(*label, ciAll, 1));
  EXPECT_EQ(model->GetEAN128()[0].Value, AppendCheckDigit(QStringLiteral("00345678901231235"), 18));
  EXPECT_EQ(model->GetEAN128()[0].Value, label->GetIniFile()->ReadString("EAN128", "LastSSCC", {}));
  CheckSomeThings(*label);
  EXPECT_TRUE(label->FSendSingle);  // an SSCC always goes one label at a time
}

TEST_F(PrintRunFixture, RecordWalkOverTheRanges) {
  auto label = Open(LabelXml({Text(0, "Name", "")}));
  const QString csv = Folder + QStringLiteral("/five.csv");
  WriteText(csv, "Name\r\na\r\nb\r\nc\r\nd\r\ne\r\n");
  ASSERT_TRUE(label->Bind(csv, QStringLiteral("five.csv")));
  TLabelDataSet& table = *label->Table();

  // The walk is taken by value, so whatever a pass changes in it, such as the remaining
  // RangeToPrint, does not leak into the next case. The table's position is shared, however, and
  // stays where the pass ended.
  auto visit = [&](TRecordWalk walk) {
    QList<int> records;
    GoToFirstRecord(*label, walk);
    records << table.RecNo();
    while (GoToNextRecord(*label, walk, false)) records << table.RecNo();
    return records;
  };
  TRecordWalk walk;
  walk.Table = &table;
  walk.Range = rrChosen;
  walk.SelectedRows = {1, 3, 5};
  EXPECT_EQ(visit(walk), QList<int>({1, 3, 5}));
  walk.Range = rrAll;
  EXPECT_EQ(visit(walk), QList<int>({1, 2, 3, 4, 5}));
  walk.Range = rrRange;
  walk.RecFrom = 2;
  // RangeToPrint counts the steps after the first record, not the records: starting at 2 with two
  // steps visits 2, 3 and 4.
  walk.RangeToPrint = 2;
  EXPECT_EQ(visit(walk), QList<int>({2, 3, 4}));
  walk.RecFrom = 9;  // beyond the last record: the last one
  EXPECT_EQ(visit(walk), QList<int>({5}));

  table.SetRecNo(2);
  walk.Range = rrFromCurrentQty;
  walk.RangeToPrint = 2;
  // With the last argument true the call only tells whether another record follows; the two checks
  // below confirm that neither the table nor the remaining count has moved.
  EXPECT_TRUE(GoToNextRecord(*label, walk, true));  // asking moves nothing
  EXPECT_EQ(table.RecNo(), 2);
  EXPECT_EQ(walk.RangeToPrint, 2);
  EXPECT_EQ(visit(walk), QList<int>({2, 3, 4}));
  // The pass before ended on record 4, so that is the current record here; reordering these cases
  // would change the expected list.
  walk.Range = rrCurrent;
  EXPECT_EQ(visit(walk), QList<int>({4}));
}

TEST_F(PrintRunFixture, LabelFormulaSettingTheQuantityPrintsThatMany) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  label->FParser = true;
  // The formula's 7 must win over the 5 in the request. The seven labels come out as seven
  // separate formats, which is why formats are counted below.
  label->FValueDefinition = QStringLiteral("SETLABVAL('%QUANTITY', 7)");
  EXPECT_EQ(Print(*label, Request(5)), prDone);
  EXPECT_EQ(Formats(ReadBytes(Port)).size(), 7u);
  EXPECT_EQ(label->GetParseValue("%quantity"), "1");  // the values go back to one after the run
}

TEST_F(PrintRunFixture, TwoLabelsPrintedOnTwoThreadsGiveWhatEachGivesAlone) {
  // The labels differ in start number, texts and column count, so any state that leaks between the
  // threads shows up in the bytes.
  const QByteArray xml[2] = {
      LabelXml({Counter(0, "Serial", "0001", false), Text(1, "Name", "left"), Code128(2, "Code", "L-1")}, 2),
      LabelXml({Counter(0, "Serial", "0500", false), Text(1, "Name", "right"), Code128(2, "Code", "R-2")}, 1)};
  // Builds its own label, run, label file and port file for each call. The fixture's Print will
  // not do here, since it writes Port, Questions and LogErrors, which both threads would share.
  // The port is closed before its file is read back.
  auto printOnce = [&](int which, const QString& tag) {
    const QString file = Folder + QStringLiteral("/%1%2.xml").arg(which).arg(tag);
    const QString port = Folder + QStringLiteral("/%1%2.prn").arg(which).arg(tag);
    WriteText(file, xml[which]);
    TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    LoadLabel(label, file, TLoadOptions{});
    BindPrinter(label, port);
    label.FAskBeforeEachLabel = which == 0;  // one label one by one, the other in one job
    TPrintRun run(label);
    run.CheckSomeThings();
    label.ThPrinter()->OpenPort();
    run.Print(Request(6));
    label.ThPrinter()->ClosePort();
    return ReadBytes(port);
  };
  const QByteArray alone[2] = {printOnce(0, "alone"), printOnce(1, "alone")};
  // Without these two checks, runs that print nothing would compare equal and pass.
  ASSERT_FALSE(alone[0].isEmpty());
  ASSERT_FALSE(alone[1].isEmpty());
  // Each thread fills only its own row, and the rows are read after both joins, so no lock is
  // needed.
  QByteArray together[2][3];
  std::latch go(2);
  auto run = [&](int which) {
    // Holds each thread until the other has arrived, so that the printing overlaps instead of
    // running one after the other.
    go.arrive_and_wait();
    // The round number keeps the file names apart: label 1 in round 0 uses 10.xml and 10.prn,
    // label 0 in round 1 uses 01.xml and 01.prn.
    for (int round = 0; round < 3; ++round) together[which][round] = printOnce(which, QString::number(round));
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();
  for (int which = 0; which < 2; ++which)
    for (int round = 0; round < 3; ++round) EXPECT_EQ(together[which][round], alone[which]) << which << "/" << round;
}

}  // namespace
}  // namespace PrintRunTest

namespace PrintRunTest {
namespace {

TEST_F(PrintRunFixture, ObjectsThatGoAsGraphicsAreUploadedForEveryColumnOfTheJob) {
  auto label = Open(LabelXml(
      {Text(0, "Name", "A"), QStringLiteral("<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM>"
                                            "<WidthMM>300</WidthMM><HeightMM>120</HeightMM><ObjectName>Upc</ObjectName>"
                                            "<Kind>25</Kind><Text>0123456</Text><ThinBar>2</ThinBar></Component>")},
      2));
  // This run only answers whether a graphics pass is needed; Print below creates a run of its own.
  TPrintRun run(*label);
  run.CheckSomeThings();
  EXPECT_TRUE(run.SendGraphicsPerLabel());  // UPC-E has no ZPL II command: it goes as a graphic
  const QString before = label->GetModel("Upc")->GetText();
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  const QByteArray job = ReadBytes(Port);
  // Two columns give two ~DG downloads and two ^XG recalls, one pair for each column. The text is
  // compared afterwards because printing must leave the object's value as it was.
  EXPECT_EQ(job.count("~DG"), 2) << job.left(400).toStdString();
  EXPECT_EQ(job.count("^XG"), 2);
  EXPECT_EQ(label->GetModel("Upc")->GetText(), before);
}

}  // namespace
}  // namespace PrintRunTest

namespace PrintRunTest {
namespace {

class ParseValues : public PrintRunFixture {
 protected:
  // This hides the base version, so it has to call it. The model list outlives the suite, hence it
  // is loaded only when still empty, also when tests are repeated in one process.
  static void SetUpTestSuite() {
    PrintRunFixture::SetUpTestSuite();
    if (PrinterModelList().IsEmpty()) LoadPrinterModels(PrinterModelList());
  }
};

TEST_F(ParseValues, FormulasSetHeatAndSpeedOnlyWithinWhatThePrinterOffers) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  const TThPrinterInfo* info = GetPrinterModelInfo(pmZeb105SL200);
  // Stops the test here if the model is unknown, before info is dereferenced below.
  ASSERT_TRUE(info && !info->DPIandSpeedsList.empty());
  SetGlobalParseValue(*label, 5, 1);
  // Out-of-range heat is pulled to the nearest limit: 99 becomes the printer's TempRange and -5
  // becomes 1. Names match in any letter case.
  label->SetParseValue("%printtemp", "99");
  EXPECT_EQ(label->GetParseValue("%PRINTTEMP"), QString::number(info->TempRange));
  label->SetParseValue("%PRINTTEMP", "-5");
  EXPECT_EQ(label->GetParseValue("%PRINTTEMP"), "1");

  const std::vector<TPrintSpeed>& speeds = info->DPIandSpeedsList[0].PrintSpeeds;
  ASSERT_GE(speeds.size(), 3u);
  // The 2 is a zero-based index into the speeds of the first resolution, not a speed, so it
  // selects the third entry; reading it back gives that speed's text.
  label->SetParseValue("%PRINTSPEED", "2");
  EXPECT_EQ(label->FPrintSpeed, speeds[2]);
  EXPECT_EQ(label->GetParseValue("%PRINTSPEED"), SpeedTexts[int(speeds[2])]);

  // A name without the leading percent sign is not stored and reads back empty, while an unknown
  // name with it becomes a new value.
  label->SetParseValue("NOPERCENT", "x");
  EXPECT_EQ(label->GetParseValue("NOPERCENT"), "");
  label->SetParseValue("%Mine", "x");
  EXPECT_EQ(label->GetParseValue("%MINE"), "x");

  // %ASK switched on by a formula stays off on a label that asks nothing.
  label->SetParseValue("%ASK", "1");
  int quantity = 5, mod = 0;
  UpdateGlobalFromParseValue(*label, quantity, mod);
  EXPECT_FALSE(label->FAskBeforeEachLabel);
  // The formula raises the quantity from 5 to 8, and mod receives the difference, 3.
  label->SetParseValue("%QUANTITY", "8");
  UpdateGlobalFromParseValue(*label, quantity, mod);
  EXPECT_EQ(quantity, 8);
  EXPECT_EQ(mod, 3);
  UpdateGlobalParseValue(*label, -1, 3);
  EXPECT_EQ(label->GetParseValue("%LABELNUMBER"), "0");
  EXPECT_EQ(label->GetParseValue("%COPYNUMBER"), "3");
}

}  // namespace
}  // namespace PrintRunTest

namespace PrintRunTest {
namespace {

TEST_F(PrintRunFixture, CuttingEveryThreeLabelsCutsAfterEveryThirdJob) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  label->FAskBeforeEachLabel = true;  // one label at a time
  label->CutterOffset().WhenToCut = cutAfterLabels;
  // With seven labels the cuts fall on jobs 3 and 6, the zero-based 2 and 5 below; the seventh
  // starts a new group and stays uncut.
  label->CutterOffset().CutNumber = 3;
  label->SetActivePrinterOffset(addCutter);
  EXPECT_EQ(Print(*label, Request(7)), prDone);
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 7u);
  for (size_t i = 0; i < formats.size(); ++i) {
    const bool cut = i == 2 || i == 5;
    EXPECT_EQ(formats[i].Mode, cut ? "C" : "T") << "job " << i + 1;
    // The second ^PQ number is the pause-and-cut interval: 1 cuts after the job's single label, 0
    // does not cut. Media mode C selects the cutter and T tear-off.
    EXPECT_EQ(formats[i].Pq, cut ? "1,1,1" : "1,0,1") << "job " << i + 1;
  }
  // Afterwards the cutter cuts after three labels again.
  EXPECT_EQ(label->ActiveAddOn(), addCutter);
  // The jobs switch between cutting and not cutting, so the label's own settings must be intact
  // afterwards for the next run.
  EXPECT_EQ(label->CutterOffset().WhenToCut, cutAfterLabels);
  EXPECT_EQ(label->CutterOffset().CutNumber, 3);
}

}  // namespace
}  // namespace PrintRunTest
