// Whole ZPL II jobs, captured byte for byte from a file port and from a TCP listener.

#include <gtest/gtest.h>

#include <functional>

#include "app/my_ini_file.h"
#include "model/date_time_txt_model.h"
#include "model/line_model.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "model/rectangle_model.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/factory_printers.h"
#include "zpl_test_support.h"
#include "printers/support/driver_test_folder.h"

namespace ZplTest {

namespace {

using TSetup = std::function<void(TRig&)>;

// Each row runs twice, into a file and over TCP, and Expected has to match both times. Setup is
// called once per run on a newly made rig, so it sets only what differs from the rig's defaults
// and must not carry state between calls.
struct TCase {
  const char* Name;
  TSetup Setup;
  TJob Job;
  QByteArray Expected;
  int Connections = 1;  // a cutter job reconnects to a network printer after the format
};

// The heat travels in a small format of its own ahead of the label. Rows that set NoHeadHeat leave
// it out, and the row with another heat spells out its own.
const QByteArray Heat15 = "^XA\r\n~SD15\r\n^XZ\r\n";

// Width is in dots at 8 per millimetre, so 400 is a 50 mm label. The media argument may hold
// several commands and therefore brings its own line ends, while the orientation gets one here.
QByteArray Format(int width, const QByteArray& media = "^MNY\r\n", const QByteArray& orientation = "^PON") {
  return "^XA\r\n^SL1^FS\r\n^LRN\r\n" + orientation + "\r\n^PW" + QByteArray::number(width) + "\r\n^LH0,0\r\n" + media;
}

// The pq text holds the ^PQ parameters: total labels, labels between cuts, copies of each serial
// number and the pause override. Cutter rows pass "^MMC", which replaces ^XB along with the
// tear-off mode.
QByteArray End(const QByteArray& pq, const QByteArray& mode = "^MMT^XB") {
  return mode + "\r\n^PR3,3,3\r\n^PQ" + pq + "\r\n^XZ\r\n";
}

// Bounds are in tenths of a millimetre. The default 100, 50 is 10 mm and 5 mm, which the rows
// below expect as ^FO80,40. The model is returned so that a caller can turn it into a counter.
TNumeratorModel& AddText(TRig& rig, const QString& text, int left = 100, int top = 50) {
  TNumeratorModel& m = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
  m.SetBoundsMM(left, top, 300, 40);
  m.SetPrinterFont(pf0);
  m.SetFontHeight(30);
  m.SetText(text);
  return m;
}

// The row name also becomes the name of the output file, so names must stay distinct and usable as
// file names.
std::vector<TCase> Cases() {
  std::vector<TCase> c;
  c.push_back({"EmptyLabel", [](TRig&) {}, {}, Heat15 + Format(400) + End("1,0,1,Y")});
  // Both columns and the gap between them count towards the width: 2 x 400 dots plus 16 dots for 2
  // mm gives 816.
  c.push_back({"TwoColumnsOf50mmWith2mmGap",
               [](TRig& r) {
                 r.Label.ColumnCount = 2;
                 r.Label.Gap = 20;
               },
               {},
               Heat15 + Format(816) + End("1,0,1,Y")});
  // Continuous media has no gap to mark the end of a label, so the length is sent too: ^LL240 is
  // 30 mm. A one-digit heat is padded to two digits.
  c.push_back({"HeadHeat5AndContinuousMedia",
               [](TRig& r) {
                 r.Label.Heat = 5;
                 r.Label.Paper = 1;
               },
               {},
               "^XA\r\n~SD05\r\n^XZ\r\n" + Format(400, "^MNN\r\n^LL240\r\n") + End("1,0,1,Y")});
  c.push_back({"NoHeadHeatBlackMarkDirectThermal",
               [](TRig& r) {
                 r.Label.NoHeadHeat = true;
                 r.Label.Paper = 2;
                 r.Driver.PrintMode = pmDirectThermal;
               },
               {},
               Format(400, "^MNM\r\n^MTD\r\n") + End("1,0,1,Y")});
  c.push_back({"HolesAndThermalTransfer",
               [](TRig& r) {
                 r.Label.Paper = -1;
                 r.Driver.PrintMode = pmThermalTransfer;
               },
               {},
               Heat15 + Format(400, "^MNY\r\n^MTT\r\n") + End("1,0,1,Y")});
  // The cutter takes effect here as the label's active object, so Active is set besides its own
  // fields. For 25 labels the ^PQ then reads 25,10: a cut after every tenth.
  c.push_back({"CutterAfterTenLabels",
               [](TRig& r) {
                 r.Label.Cutter.WhenToCut = cutAfterLabels;
                 r.Label.Cutter.CutNumber = 10;
                 r.Label.Active = &r.Label.Cutter;
               },
               {25, 1},
               Heat15 + Format(400) + End("25,10,1,Y", "^MMC"),
               2});
  // Three labels in two copies make 6 in total. The cut interval is that same 6, which puts the
  // only cut after the last label, and the third parameter keeps the 2 copies per serial number.
  c.push_back({"CutterAfterJobCountsQuantityTimesCopies",
               [](TRig& r) {
                 r.Label.Cutter.WhenToCut = cutAfterJob;
                 r.Label.Active = &r.Label.Cutter;
               },
               {3, 2},
               Heat15 + Format(400) + End("6,6,2,Y", "^MMC"),
               2});
  // The deletion is a complete format placed before the label's own. Sent after an upload, it
  // would wipe the graphics the label is about to recall.
  c.push_back({"GraphicsInRamClearedBeforeAnUploadJob",
               [](TRig& r) { r.Driver.JobOptions().SendBitmaps = true; },
               {},
               Heat15 + "^XA\r\n^IDR:*.*^FS\r\n^XZ\r\n" + Format(400) + End("1,0,1,Y")});
  c.push_back({"GraphicsInRamKeptWhenTheUserSaysSo",
               [](TRig& r) {
                 r.Driver.JobOptions().SendBitmaps = true;
                 r.Driver.JobOptions().DontClearPrinterMemory = true;
               },
               {},
               Heat15 + Format(400) + End("1,0,1,Y")});
  // The third job field stores the format instead of printing it: ^DF takes the place of ^PQ, so
  // no quantity is sent.
  c.push_back({"FormatKeptInRamWithoutPrinting",
               [](TRig&) {},
               {1, 1, true},
               Heat15 + Format(400) + "^MMT^XB\r\n^PR3,3,3\r\n^DFR:1.zpl^FS~JX^XZ\r\n"});
  c.push_back({"PrinterFontText",
               [](TRig& r) { AddText(r, QStringLiteral("Hello")); },
               {},
               Heat15 + Format(400) + "^FO80,40\r\n^A0N,30,24\r\n^FDHello^FS\r\n" + End("1,0,1,Y")});
  // One format serves all three labels. ^SN stands where ^FD would and gives the start value, the
  // step and Y for leading zeros, while ^PQ3 makes the printer repeat and count.
  c.push_back({"CounterCountedByThePrinterOverThreeLabels",
               [](TRig& r) {
                 TNumeratorModel& counter = AddText(r, QStringLiteral("0001"));
                 counter.SetIsCounter(true);
                 counter.SetStep(1);
                 counter.SetFillingZero(QStringLiteral("0"));
               },
               {3, 1},
               Heat15 + Format(400) + "^FO80,40\r\n^A0N,30,24\r\n^SN0001,1,Y^FS\r\n" + End("3,0,1,Y")});
  // ^FH_ makes the underscore introduce a hexadecimal code, so ^ becomes _5E and ~ becomes _7E.
  // The underscore in the text must then be coded as well, as _5F, or it would be read as an
  // escape.
  c.push_back({"ValueThatWouldEndTheFormatIsEscaped",
               [](TRig& r) { AddText(r, QStringLiteral("A^XZ_B~JA")); },
               {},
               Heat15 + Format(400) + "^FO80,40\r\n^A0N,30,24\r\n^FH_^FDA_5EXZ_5FB_7EJA^FS\r\n" + End("1,0,1,Y")});
  // The 0.5 mm frame comes out as 4 dots. The line is 0.4 mm high, 3.2 dots rounded to 3, and goes
  // as a box of height 0 whose thickness carries those 3 dots.
  c.push_back({"BoxAndHorizontalLine",
               [](TRig& r) {
                 TRectangleModel& box = r.Label.Add<TRectangleModel>(QStringLiteral("Box"));
                 box.SetBoundsMM(100, 100, 300, 150);
                 box.SetLineSizeMM(5);
                 TLineModel& line = r.Label.Add<TLineModel>(QStringLiteral("Line"));
                 line.SetBoundsMM(100, 200, 500, 4);
               },
               {},
               Heat15 + Format(400) + "^FO80,80\r\n^GB240,120,4,B,0^FS\r\n^FO80,160\r\n^GB400,0,3,B,0^FS\r\n" +
                   End("1,0,1,Y")});
  c.push_back({"SidewaysLabelTurnsFieldsAndLines",
               [](TRig& r) {
                 r.Label.Direction = pdLeftRight;
                 AddText(r, QStringLiteral("Up"));
                 TLineModel& line = r.Label.Add<TLineModel>(QStringLiteral("Line"));
                 line.SetBoundsMM(100, 200, 500, 4);
               },
               {},
               Heat15 + Format(240) + "^FO170,80\r\n^A0R,30,24\r\n^FDUp^FS\r\n^FO77,80\r\n^GB0,400,3,B,0^FS\r\n" +
                   End("1,0,1,Y")});
  // The first text belongs just inside the format, so mid(5) drops the "^XA" and its line end from
  // Format and the row writes them itself. The second text goes in before ^XZ and the third
  // follows it, with <#CR> turned into a carriage return ahead of the usual line end.
  c.push_back({"UserTextsAroundTheFormat",
               [](TRig& r) {
                 r.Driver.SendBeforeLabel = QStringLiteral("^CI28");
                 r.Driver.SendAfterLabel = QStringLiteral("^FX after");
                 r.Driver.SendAfterPrint = QStringLiteral("~JR<#CR>");
               },
               {},
               Heat15 + "^XA\r\n^CI28\r\n" + Format(400).mid(5) +
                   "^MMT^XB\r\n^PR3,3,3\r\n^PQ1,0,1,Y\r\n^FX after\r\n^XZ\r\n~JR\r\r\n"});
  return c;
}

class ZebraJobTest : public DriverTest::TDriverFolderTest {};

TEST_F(ZebraJobTest, GoldenJobsFromAFilePortAndATcpListener) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const QString file = Folder + "/" + c.Name + ".prn";
    {
      // The rig has a block of its own so that the TCP run starts from a fresh label. A job
      // advances its counters, and a reused label would send a different start value the second
      // time.
      TRig rig(file);
      c.Setup(rig);
      RunJob(rig.Driver, rig.Label, c.Job);
    }
    EXPECT_EQ(ReadFile(file), c.Expected);

    TcpCapture listener;
    {
      TRig rig(listener.PortName());
      c.Setup(rig);
      RunJob(rig.Driver, rig.Label, c.Job);
    }
    const QList<QByteArray> connections = listener.Connections(c.Connections);
    // This has to stop the test on a mismatch, because the first connection is indexed below.
    ASSERT_EQ(connections.size(), c.Connections);
    // However the job is split over connections, the joined bytes must equal what the file
    // received.
    EXPECT_EQ(connections.join(), c.Expected);
    if (c.Connections == 2) {
      EXPECT_TRUE(connections[0].endsWith("^XZ\r\n"));  // the cut count went with the first
    }
  }
}

// With one copy the printer's step is the counter step times the columns, 1 x 3. With four copies
// the plain step 1 is sent. The model's own text moves on by the columns alone in both cases, from
// 0007 to 0010, and copies do not add to it.
TEST_F(ZebraJobTest, CounterStepsByColumnsPerCopyAndAdvancesOnce) {
  struct Step {
    int Columns, Copies;
    const char* Sn;
  };
  for (const Step& s : {Step{3, 1, "^SN0007,3,N^FS"}, Step{3, 4, "^SN0007,1,N^FS"}}) {
    const QString file = Folder + QStringLiteral("/c%1.prn").arg(s.Copies);
    TRig rig(file);
    rig.Label.ColumnCount = s.Columns;
    TNumeratorModel& counter = AddText(rig, QStringLiteral("0007"));
    counter.SetIsCounter(true);
    counter.SetStep(1);
    counter.SetFillingZero(QStringLiteral(" "));  // no leading zeros: "N"
    RunJob(rig.Driver, rig.Label, {1, s.Copies});
    EXPECT_TRUE(ReadFile(file).contains(s.Sn)) << ReadFile(file).toStdString();
    EXPECT_EQ(counter.GetText(), QStringLiteral("%1").arg(7 + s.Columns, 4, 10, QLatin1Char('0')));
  }
}

TEST_F(ZebraJobTest, EpsonModelsSetUpThePageWithTheirOwnCommandsAndPlaceEachColumnAsOnePicture) {
  const QString file = Folder + "/epson.prn";
  {
    TRig rig(file, pmEpsonC4000);
    rig.Label.ColumnCount = 2;
    rig.Label.Gap = 20;
    TRectangleModel& box = rig.Label.Add<TRectangleModel>(QStringLiteral("Box"));
    box.SetBoundsMM(0, 0, 500, 300);
    box.SetLineSizeMM(10);
    RunJob(rig.Driver, rig.Label, {2, 1, false, true});
  }
  const QByteArray job = ReadFile(file);
  // The second picture starts after the first column and the gap, 400 + 16 = 416 dots. Each
  // picture is uploaded by ~DY and recalled by name with ^IM.
  for (const char* expected : {"^S(CLS,P,816\r\n", "^S(CLM,D,W\r\n^S(CLM,F,DL\r\n^S(CLS,L,240\r\n",
                               "^FO0,0^IMR:IMGCOL1.PNG^FS\r\n", "^FO416,0^IMR:IMGCOL2.PNG^FS\r\n", "^S(CMP,S,3\r\n",
                               "^PQ2,0,1,Y\r\n", "~DYR:IMGCOL1,B,P,", "~DYR:IMGCOL2,B,P,"})
    EXPECT_TRUE(job.contains(expected)) << expected;
  for (const char* never : {"^PW", "^MN", "^PR", "~DG"}) EXPECT_FALSE(job.contains(never)) << never;
  // The picture is a PNG of the whole label: 400 x 240 dots with the box's frame dark.
  const qsizetype at = job.indexOf("~DYR:IMGCOL1,B,P,") + 17;
  // The upload header goes on with the data size and a 0, then the PNG bytes. The size decides how
  // much to cut out, since binary data can contain any byte and has no end mark to search for.
  const qsizetype comma = job.indexOf(',', at);
  const int size = job.mid(at, comma - at).toInt();
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(job.mid(job.indexOf(",0,", comma) + 3, size), "PNG"));
  EXPECT_EQ(picture.size(), QSize(400, 240));
  // The frame is 1 mm, or 8 dots, thick, so x = 2 lies inside its left side and (200, 120) is the
  // empty centre.
  EXPECT_EQ(qGray(picture.pixel(2, 120)), 0);
  EXPECT_EQ(qGray(picture.pixel(200, 120)), 255);
}

TEST_F(ZebraJobTest, CutterJobToAFileKeepsTheWholeJobInOneFile) {
  const QString file = Folder + "/cut.prn";
  {
    TRig rig(file);
    rig.Label.Cutter.WhenToCut = cutAfterLabels;
    rig.Label.Cutter.CutNumber = 2;
    rig.Label.Active = &rig.Label.Cutter;
    // This gives the driver something to send after the format, the point at which a network
    // cutter job reconnects.
    rig.Driver.SendAfterPrint = QStringLiteral("~PS");
    RunJob(rig.Driver, rig.Label, {4, 1});
  }
  // Reopening would have started the file afresh and kept only the after-print text.
  const QByteArray job = ReadFile(file);
  EXPECT_TRUE(job.startsWith(Heat15)) << job.toStdString();
  EXPECT_TRUE(job.endsWith("^PQ4,2,1,Y\r\n^XZ\r\n~PS\r\n")) << job.toStdString();
}

TEST_F(ZebraJobTest, ARefusedConnectionRaisesBeforeAnythingCountsAsPrinted) {
  TRig rig(QStringLiteral("TCP_127.0.0.1:%1").arg(TestEnv::UnusedLoopbackPort()));
  AddText(rig, QStringLiteral("x"));
  EXPECT_THROW(RunJob(rig.Driver, rig.Label, {}), EMyException);
  // A count still at 0 after the exception shows that no command was counted as sent before the
  // connection stood.
  EXPECT_EQ(rig.Driver.BytesSent(), 0);
}

TEST_F(ZebraJobTest, FactoryMakesTheZplDriverForEveryModelOfTheFamily) {
  // The drivers have to be registered before the factory is asked for one.
  RegisterPrinterDrivers();
  for (TPrinters model : {pmZeb105SL200, pmZebZT410, pmEpsonC6500, pmCLS700Z}) {
    auto printer = FactoryPrinters().CreateThermalPrinter(model, QStringLiteral("/dev/null"), nullptr);
    EXPECT_NE(dynamic_cast<TZebraPrinter*>(printer.get()), nullptr);
    EXPECT_EQ(printer->Model(), model);
  }
}

TEST_F(ZebraJobTest, SmallOperations) {
  TRig rig(Folder + "/small.prn", pmZebZT410);
  QStringList options;
  rig.Driver.GetOptions(options);
  EXPECT_EQ(options.last(), GetLangText(QStringLiteral("strRewinder")));
  TRig epson(Folder + "/small2.prn", pmEpsonC6000);
  epson.Driver.GetOptions(options);
  EXPECT_FALSE(options.contains(GetLangText(QStringLiteral("strPeeler"))));
  // Names are cut to fit: four characters for the base of a bitmap name and sixteen for a label
  // name.
  EXPECT_EQ(rig.Driver.GetBaseBitmapName(QStringLiteral("SHIPPING")), "SHIP");
  EXPECT_EQ(rig.Driver.GetPrinterLabelName(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(rig.Driver.MMtoPrinterUnits(254), "203");
  // These commands are sent outside a job, so the test opens and closes the port itself.
  rig.Driver.OpenPort();
  // All three offsets are 2.5 mm, or 20 dots. ^LS shifts to the left for positive values, so the
  // column offset changes sign, while ^LT keeps it and ~TA is padded to three digits.
  rig.Driver.SendColumnOffset(25);
  rig.Driver.SendPrintOutOffset(-25);
  rig.Driver.SendAfterPrintOffset(25);
  // Unlike the clearing before an upload job, which deletes from R: alone, this also empties E:
  // and B:.
  rig.Driver.ClearMemory();
  rig.Driver.PrintEmptyLabel(0);
  rig.Driver.ClosePort();
  EXPECT_EQ(ReadFile(Folder + "/small.prn"),
            "^LS-20\r\n^LT-20\r\n~TA020\r\n^XA\r\n^IDR:*.*^FS\r\n^IDE:*.*^FS\r\n^IDB:*.*^FS\r\n^XZ\r\n^XA^PH^XZ\r\n");
}

// ZPL II has no reset of its own to wait for: "Reset before print" sends nothing and does not
// wait its duration (the base's reset and its wait go together); clearing old jobs is ~JA.
TEST_F(ZebraJobTest, PrinterResetSendsOnlyTheJobClear) {
  struct Case {
    bool ResetBeforePrint, ResetPrintJobs;
    QByteArray Expected;
  };
  // All four combinations are listed to show that ResetPrintJobs alone decides the output. The ~JA
  // goes out without a line end.
  const Case cases[] = {{true, false, ""}, {true, true, "~JA"}, {false, true, "~JA"}, {false, false, ""}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(run);
    TMyIniFile ini(Folder + "/reset.ini");
    ini.SetAutoSave(false);
    ini.WriteBool("Settings", "ResetBeforePrint", c.ResetBeforePrint);
    // The duration is large enough for a real wait to show up as a stalled test.
    ini.WriteInteger("Settings", "ResetDuration", 3600);
    ini.WriteBool("Settings", "ResetPrintJobs", c.ResetPrintJobs);
    const QString file = Folder + QStringLiteral("/reset%1.prn").arg(++run);
    TRig rig(file);
    // The label only points to the settings, so they are declared before the rig and outlive it.
    rig.Label.Ini = &ini;
    rig.Driver.DoPrinterReset();
    EXPECT_EQ(ReadFile(file), c.Expected);
  }
}

}  // namespace

}  // namespace ZplTest
