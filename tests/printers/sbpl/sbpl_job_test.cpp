// SBPL jobs: one table of golden jobs (commands as the command manual writes them, read back
// by a structural parser), the values and labels a job must refuse or still get right, and a
// job over a loopback connection.

#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "model/line_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "printers/support/whole_label_fixture.h"
#include "sbpl_test_support.h"
#include "printers/support/golden_jobs.h"
#include "support/fake_program_settings.h"

namespace SbplTest {

namespace {

class SbplJobTest : public DriverTest::TDriverFolderTest {};

using DriverTest::AddBarcode;
using DriverTest::AddText;
using DriverTest::Tenths;
using TGoldenCase = DriverTest::TGoldenCaseOf<TSatosPrinters>;

TLineModel& AddLine(TFakePrinterLabel& label, int width, int height) {
  TLineModel& m = label.Add<TLineModel>(QStringLiteral("Line"));
  m.SetBoundsMM(Tenths(100), Tenths(200), Tenths(width), Tenths(height));
  return m;
}

// The job's commands joined by "|", to find runs of commands.
QByteArray Joined(const QByteArray& job) { return "|" + CommandTexts(job).join('|') + "|"; }

QByteArray RunGolden(const TGoldenCase& c, const QString& port) {
  return DriverTest::RunGoldenJob(c, port, pmSatoCX200);
}

TEST_F(SbplJobTest, GoldenJobs) {
  const auto none = [](TFakePrinterLabel&, TSatosPrinters&) {};
  const QList<TGoldenCase> cases = {
      {"HeaderOfA100mmLabel",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Width = 1000;
         l.Heat = 4;
       },
       {},
       {"|A|*X|Z|A|PM0|Z|A|A3H0056V0001|CS3|#E4|"},
       {}},
      {"PrintModeOfTheAddOn",
       [](TFakePrinterLabel& l, TSatosPrinters&) { l.Active = &l.Peeler; },
       {},
       {"|A|PM8|Z|"},
       {}},
      {"StartPositionHalvedOnTheCT400",
       [](TFakePrinterLabel& l, TSatosPrinters& d) {
         l.Width = 1000;
         d.SetModel(pmSatoCT400);
       },
       {},
       {"A3H0028V0001"},
       {}},
      // 120 mm leaves no paper: the field keeps 0 instead of a sign it cannot hold.
      {"StartPositionOfAWideLabelIsZero",
       [](TFakePrinterLabel& l, TSatosPrinters&) { l.Width = 1200; },
       {},
       {"A3H0000V0001"},
       {}},
      {"NoColumnsCountsAsOne",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Width = 1000;
         l.ColumnCount = 0;
       },
       {},
       {"A3H0056V0001"},
       {}},
      {"QuantityTimesCopies", none, {3, 2}, {"|Q6|Z|"}, {}},
      {"TextTurnedAQuarterOnAnUprightLabel",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         TNumeratorModel& m = AddText(l, "T", "Hi");
         m.SetOrientation(fo90);
         m.SetBoundsMM(Tenths(100), Tenths(50), Tenths(40), Tenths(300));
       },
       {},
       {"|%3|V0050|H0140|RDB00,P10,P10,Hi|"},
       {}},
      {"UprightTextOnASidewaysLabel",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Direction = pdLeftRight;
         AddText(l, "T", "Hi");
       },
       {},
       {"|%3|V0100|H0350|RDB00,P10,P10,Hi|"},
       {}},
      {"UpsideDownLabel",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Direction = pdDownTop;
         AddText(l, "T", "Hi");
       },
       {},
       {"|%2|V0350|H0700|RDB00,P10,P10,Hi|"},
       {}},
      {"PrinterFontTable",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         AddText(l, "A", "a").SetPrinterFont(pf3);
         AddText(l, "B", "b").SetPrinterFont(pf6);
         TNumeratorModel& serif = AddText(l, "C", "c");
         serif.SetPrinterFont(pfSerif);
         serif.SetFontHeight(8);
       },
       {},
       {"|PS|L0202|XMa|", "|PR|L0202|XBb|", "|RDA00,P08,P08,c|"},
       {}},
      {"CounterCountsInThePrinterForEachCopy",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Copies = 2;
         TNumeratorModel& m = AddText(l, "N", "000100");
         m.SetIsCounter(true);
         m.SetStep(1);
       },
       {1, 2},
       {"|F0002+0001,06|RDB00,P10,P10,000100|"},
       {}},
      {"CounterCountingDown",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         TNumeratorModel& m = AddText(l, "N", "99");
         m.SetIsCounter(true);
         m.SetStep(-3);
       },
       {},
       {"|F0001-0003,02|"},
       {}},
      {"Lines",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         AddLine(l, 400, 4);
         AddLine(l, 4, 400);
         AddLine(l, 40, 50);
       },
       {},
       {"|%0|V0200|H0100|FW04H400|", "|FW04V400|", "|FW50H40|"},
       {}},
      {"LinesOfASidewaysLabelRunOnTheOtherAxis",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         l.Direction = pdLeftRight;
         AddLine(l, 400, 4);
       },
       {},
       {"|%0|V0100|H0196|FW04V400|"},
       {}},
      {"BlackBox",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(Tenths(100), Tenths(50), Tenths(300), Tenths(200));
         box.SetLineSizeMM(5);
       },
       {},
       {"|%0|V0050|H0100|FW0404V0200H0300|"},
       {}},
      {"BlueBoxAndBlueLineSendNothing",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(100, 100, 200, 100);
         box.SetColor(0xFF0000);
         AddLine(l, 400, 4).SetColor(0xFF0000);
       },
       {},
       {},
       {"FW", "%0"}},
      {"Code39",
       [](TFakePrinterLabel& l, TSatosPrinters&) { AddBarcode(l, bc3of9, "ABC"); },
       {},
       {"|%0|V0050|H0100|B103120ABC|"},
       {}},
      {"Interleaved2of5",
       [](TFakePrinterLabel& l, TSatosPrinters&) { AddBarcode(l, bc2of5, "1234"); },
       {},
       {"|B2031201234|"},
       {}},
      {"Code128",
       [](TFakePrinterLabel& l, TSatosPrinters&) { AddBarcode(l, bc128, "AB-1"); },
       {},
       {"|BG03120AB-1|"},
       {}},
      {"EAN13WithItsTextTakesTwelveDigits",
       [](TFakePrinterLabel& l, TSatosPrinters&) { AddBarcode(l, bcEAN13, "5012345678900").SetHumanReadable(true); },
       {},
       {"|BD303100501234567890|"},
       {}},
      {"EAN8TakesSevenDigits",
       [](TFakePrinterLabel& l, TSatosPrinters&) { AddBarcode(l, bcEAN8, "12345670"); },
       {},
       {"|B4031201234567|"},
       {}},
      {"BarcodeTurnedTakesItsWidthAsHeight",
       [](TFakePrinterLabel& l, TSatosPrinters&) {
         TBarcodeModel& m = AddBarcode(l, bc128, "X");
         m.SetOrientation(fo270);
         m.SetBoundsMM(Tenths(100), Tenths(50), Tenths(120), Tenths(400));
       },
       {},
       {"|%1|V0450|H0100|BG03120X|"},
       {}},
  };
  for (const TGoldenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray job = RunGolden(c, Port(c.Name));
    const QByteArray joined = Joined(job);
    for (const QByteArray& present : c.Present)
      EXPECT_TRUE(present.startsWith('|') ? joined.contains(present) : CommandTexts(job).contains(present))
          << present.toStdString() << " not in " << Printable(job);
    for (const QByteArray& absent : c.Absent)
      for (const QByteArray& text : CommandTexts(job))
        EXPECT_FALSE(text.startsWith(absent)) << absent.toStdString() << " in " << Printable(job);
    EXPECT_TRUE(joined.endsWith("|Z|")) << "the job ends its frame";
  }
}

TEST_F(SbplJobTest, DontSendSatoPrintModeLeavesOnlyTheFirstFrameBeforeTheFields) {
  TMyIniFile ini(Folder + QStringLiteral("/program.ini"));
  ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("DontSendSatoPrintMode"), true);
  const TGoldenCase c{"NoPrintMode", [&](TFakePrinterLabel& l, TSatosPrinters&) { l.Ini = &ini; }, {}, {}, {}};
  const QByteArray job = RunGolden(c, Port("nopm"));
  EXPECT_TRUE(Joined(job).startsWith("|A|*X|Z|A|A3H")) << Printable(job);
  EXPECT_FALSE(job.contains("PM"));
}

// Bad input and the settings that must not change what an SBPL job holds.
TEST_F(SbplJobTest, InputTheJobMustRefuseOrStillGetRight) {
  // FastDatabasePrinting keeps formats in DPL printers; SBPL keeps none, so lines, boxes and
  // the placement of every graphic still go on every label.
  {
    TMyIniFile ini(Folder + QStringLiteral("/fast.ini"));
    ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("FastDatabasePrinting"), true);
    TFakeProgramSettings settings;
    settings.FastDatabase = true;
    settings.Ini = &ini;
    const TGoldenCase c{"Fast",
                        [&](TFakePrinterLabel& l, TSatosPrinters&) {
                          l.Ini = &ini;
                          l.ProgramSettings = &settings;
                          AddLine(l, 400, 4);
                          TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
                          box.SetBoundsMM(Tenths(100), Tenths(50), Tenths(300), Tenths(200));
                          box.SetLineSizeMM(5);
                        },
                        {},
                        {},
                        {}};
    const QByteArray joined = Joined(RunGolden(c, Port("fast")));
    EXPECT_TRUE(joined.contains("|%0|V0200|H0100|FW04H400|")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("|%0|V0050|H0100|FW0404V0200H0300|")) << joined.toStdString();
  }
  // A value holding ESC would end its command early: refused with the object named, and the
  // job gets no Q, so nothing half-made prints and the print log has no printed label.
  {
    TSatoRig rig(Port("esc"), pmSatoCX200);
    rig.Label.LogEnabled = true;
    AddText(rig.Label, "Good", "fine");
    AddText(rig.Label, "Broken",
            QStringLiteral("a\x1b"
                           "Q9"));
    QString error;
    try {
      DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    } catch (const EMyException& e) {
      error = QString::fromUtf8(e.what());
      rig.Driver.ClosePort();
    }
    EXPECT_TRUE(error.contains(QLatin1String("Broken"))) << error.toStdString();
    const QList<QByteArray> texts = CommandTexts(ReadFile(Port("esc")));
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const QByteArray& t) { return t.startsWith("Q"); }));
    EXPECT_FALSE(rig.Label.Logged.contains(QStringLiteral("LogPrintResult=1")));
  }
  // A graphic wider than a PCX header can describe is refused, naming the object, before any
  // byte of it goes out; the job gets no Q.
  {
    TSatoRig rig(Port("wide"), pmSatoCX200);
    TTextTTModel& wide = rig.Label.Add<TTextTTModel>(QStringLiteral("Banner"));
    wide.SetBoundsMM(0, 0, Tenths(70000), Tenths(40));
    wide.SetText(QStringLiteral("wide"));
    QString error;
    try {
      DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    } catch (const EMyException& e) {
      error = QString::fromUtf8(e.what());
      rig.Driver.ClosePort();
    }
    EXPECT_TRUE(error.contains(QLatin1String("Banner"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("too large for a PCX"))) << error.toStdString();
    const QByteArray job = ReadFile(Port("wide"));
    EXPECT_FALSE(job.contains("\x1bGP")) << Printable(job);
    EXPECT_FALSE(Joined(job).contains("|Q")) << Printable(job);
  }
  // Other control characters pass unchanged.
  {
    TSatoRig rig(Port("tab"), pmSatoCX200);
    AddText(rig.Label, "T", QStringLiteral("a\tb\x1d"));
    DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    EXPECT_TRUE(Joined(ReadFile(Port("tab"))).contains("|RDB00,P10,P10,a\tb\x1d|"));
  }
  // A sideways label of two columns: the columns lie a label height (plus the gap) apart
  // across the printer, as the header counts them, and the start position counts heights.
  {
    TSatoRig rig(Port("sideways"), pmSatoCX200);
    rig.Label.Width = Tenths(800);
    rig.Label.Height = Tenths(240);
    rig.Label.Direction = pdLeftRight;
    rig.Label.ColumnCount = 2;
    rig.Label.Gap = Tenths(16);
    AddLine(rig.Label, 400, 4);
    DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    const QByteArray joined = Joined(ReadFile(Port("sideways")));
    // Column 1 at H 240 − 200 − 4 = 36, column 2 one height and one gap further.
    EXPECT_TRUE(joined.contains("|%0|V0100|H0036|FW04V400|")) << joined.toStdString();
    EXPECT_TRUE(joined.contains("|%0|V0100|H0292|FW04V400|")) << joined.toStdString();
    const int start = int(203.0 / 25.4 * (1070 - 2 * Tenths(240) - Tenths(16)) / 10 + 0.5);
    EXPECT_TRUE(joined.contains(QString::asprintf("|A3H%.4dV0001|", start).toLatin1())) << joined.toStdString();
  }
}

// A colour pass and "don't print if empty" choose among the objects that carry a value
// (printer-font texts, counters, barcodes, TrueType texts); lines and boxes go in every pass,
// empty or not.
TEST_F(SbplJobTest, ColourAndEmptyTestsChooseOnlyAmongObjectsWithAValue) {
  TSatoRig rig(Port("colour"), pmSatoCX200);
  TLineModel& line = AddLine(rig.Label, 400, 4);
  line.SetColorIndex(3);
  line.SetDontPrintIfEmpty(true);
  TRectangleModel& box = rig.Label.Add<TRectangleModel>(QStringLiteral("Box"));
  box.SetBoundsMM(Tenths(100), Tenths(50), Tenths(300), Tenths(200));
  box.SetLineSizeMM(5);
  box.SetColorIndex(3);
  AddText(rig.Label, "Own", "own").SetColorIndex(1);
  AddText(rig.Label, "Other", "other").SetColorIndex(3);
  TNumeratorModel& empty = AddText(rig.Label, "Empty", QString());
  empty.SetColorIndex(1);
  empty.SetDontPrintIfEmpty(true);
  AddBarcode(rig.Label, bc128, "OTHER").SetColorIndex(3);
  TTextTTModel& tt = rig.Label.Add<TTextTTModel>(QStringLiteral("TrueType"));
  tt.SetBoundsMM(Tenths(100), Tenths(300), Tenths(200), Tenths(40));
  tt.SetColorIndex(1);
  tt.SetDontPrintIfEmpty(true);
  rig.Driver.OpenPort();
  rig.Driver.SendLabelElements(1, 1, 1, 1);  // the pass of colour 1
  rig.Driver.ClosePort();
  const QByteArray job = ReadFile(Port("colour"));
  const QByteArray joined = Joined(job);
  EXPECT_TRUE(joined.contains("|%0|V0200|H0100|FW04H400|")) << Printable(job);
  EXPECT_TRUE(joined.contains("|%0|V0050|H0100|FW0404V0200H0300|")) << Printable(job);
  EXPECT_TRUE(joined.contains("|RDB00,P10,P10,own|")) << Printable(job);
  EXPECT_FALSE(job.contains("other")) << Printable(job);
  EXPECT_FALSE(job.contains("OTHER")) << Printable(job);
  EXPECT_FALSE(job.contains("\x1bGP")) << "an empty TrueType text draws nothing";
}

// A counter the printer gets as a graphic is drawn anew with every label, so the element
// loop counts it as it counts the printer-font counters: each job's symbol holds the next
// number (read back by zxing-cpp).
TEST_F(SbplJobTest, CountersSentAsGraphicsCountWithEachLabel) {
  if (DriverTest::NetpbmMissing()) GTEST_SKIP() << "netpbm (pcxtoppm) is missing";
  TSatoRig rig(Port("graphic1"), pmSatoCX200);
  TBarcodeModel& qr = AddBarcode(rig.Label, bcQRCode, "0041");
  qr.SetThinBar(4);
  qr.SetIsCounter(true);
  qr.SetStep(1);
  TNumeratorModel& counter = AddText(rig.Label, "N", "007", 100, 300);
  counter.SetIsCounter(true);
  counter.SetStep(1);
  ASSERT_TRUE(qr.ShouldBeUpdatedAsBitmap());
  QStringList scanned;
  for (const char* port : {"graphic1", "graphic2"}) {
    rig.Driver.SetPortName(Port(port));
    DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    for (const TSbplCommand& command : SplitJob(ReadFile(Port(port))))
      if (command.Text.startsWith("GP")) scanned << DriverTest::ScanGraphic(DriverTest::Pcxtoppm(command.Pcx));
  }
  EXPECT_EQ(scanned, (QStringList{QStringLiteral("0041"), QStringLiteral("0042")}));
  EXPECT_EQ(qr.GetText(), QStringLiteral("0043"));
  EXPECT_EQ(counter.GetText(), QStringLiteral("009"));
}

TEST_F(SbplJobTest, PrintLogFollowsWhetherTheLabelCarriedARecord) {
  TSatoRig empty(Port("empty"), pmSatoCX200);
  empty.Label.LogEnabled = true;
  DriverTest::RunLabelJob(empty.Driver, empty.Label, {}, QString());
  EXPECT_EQ(empty.Label.Logged, QStringList{QStringLiteral("LogPrintResult=0")});

  TSatoRig full(Port("full"), pmSatoCX200);
  full.Label.LogEnabled = true;
  AddText(full.Label, "T", "x");
  DriverTest::RunLabelJob(full.Driver, full.Label, {}, QString());
  EXPECT_EQ(full.Label.Logged, QStringList{QStringLiteral("LogPrintResult=1")});
}

TEST_F(SbplJobTest, OneJobOverALoopbackConnection) {
  TcpCapture capture;
  const TGoldenCase c{"Tcp", [](TFakePrinterLabel& l, TSatosPrinters&) { AddText(l, "T", "net"); }, {2}, {}, {}};
  RunGolden(c, capture.PortName());
  const QList<QByteArray> connections = capture.Connections(1);
  ASSERT_EQ(connections.size(), 1);
  const QByteArray joined = Joined(connections.first());
  EXPECT_TRUE(joined.startsWith("|A|*X|Z|")) << joined.toStdString();
  EXPECT_TRUE(joined.contains("|RDB00,P10,P10,net|"));
  EXPECT_TRUE(joined.endsWith("|Q2|Z|"));
}

}  // namespace

}  // namespace SbplTest
