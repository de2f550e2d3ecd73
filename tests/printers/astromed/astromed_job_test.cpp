// Astro-Med jobs: one table of golden jobs (commands as the command manual writes them, read
// back by a structural parser), bitmap names, the values a job must refuse, the print log and
// a job over a loopback connection.

#include <gtest/gtest.h>

#include "app/date_codes.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "model/line_model.h"
#include "model/rectangle_model.h"
#include "model/truetype/text_tt_model.h"
#include "astromed_test_support.h"
#include "printers/support/golden_jobs.h"
#include "support/fake_program_settings.h"

namespace AstromedTest {

namespace {

// Most tests here send a whole label job to the file that Port names, then read it back and
// compare its commands. The loopback test takes the same bytes from a network connection instead.
class AstromedJobTest : public DriverTest::TDriverFolderTest {};

using DriverTest::AddBarcode;
using DriverTest::AddText;
using DriverTest::Tenths;
using TGoldenCase = DriverTest::TGoldenCaseOf<TAstromedsPrinters>;

// Puts a bar on both sides of every command, so that a pattern such as |PT2| matches a whole
// command, and a pattern of several commands also demands that they follow each other directly.
QByteArray Joined(const QByteArray& job) { return "|" + CommandTexts(job).join('|') + "|"; }

// The returned bytes serve the tests that print to a file; the loopback test ignores them and asks
// its capture instead.
QByteArray RunGolden(const TGoldenCase& c, const QString& port) {
  return DriverTest::RunGoldenJob(c, port, pmAstromed);
}

TEST_F(AstromedJobTest, GoldenJobs) {
  // For cases that check what the default label and driver settings produce.
  const auto none = [](TFakePrinterLabel&, TAstromedsPrinters&) {};
  // Each case gives a name, a setup step, the issue counts, command runs that must appear and
  // command beginnings that must not. In the EAN13 case twelve digits go in and thirteen come out:
  // 5+1+3+5+7+9 is 30, three times 0+2+4+6+8+0 is 60, and the total of 90 needs a check digit of
  // 0. Its readable text also lowers the bars from 120 to 84.
  const QList<TGoldenCase> cases = {
      {"Frame", none, {}, {"|KW0|EX|PS3|PI15|PT2|LB|KB0|PB1,1,1,N|LE|"}, {}},
      {"KeepPrinterMemory",
       [](TFakePrinterLabel&, TAstromedsPrinters& d) { d.JobOptions().DontClearPrinterMemory = true; },
       {},
       {"|KW0|PS3|"},
       {"EX"}},
      {"DensityTwiceOnTheQLS2001",
       [](TFakePrinterLabel& l, TAstromedsPrinters& d) {
         // This model gets the heat value twice, as PI9,9, where the Frame case has a single PI15.
         d.SetModel(pmQLS2001);
         l.Heat = 9;
       },
       {},
       {"|PI9,9|"},
       {}},
      {"Offsets",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // Offsets are left out unless DontSend is cleared: in the Frame case PT2 follows PI15
         // directly. The values are scaled by 0.8, so 25 becomes 20 and -30 becomes -24.
         l.PrintOut.DontSend = false;
         l.PrintOut.Value = 25;
         l.Cutter.DontSend = false;
         l.Cutter.Value = -30;
         l.Active = &l.Cutter;
       },
       {},
       {"|PO20|PC-24|PT2|"},
       {}},
      {"OffsetsNotSentWithoutAfterPrintSettings",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The offset is enabled here as in the case before, so its absence can only come from
         // NoAfterPrintSettings.
         l.PrintOut.DontSend = false;
         l.PrintOut.Value = 25;
         l.NoAfterPrintSettings = true;
       },
       {},
       {},
       {"PO"}},
      {"ContinuousPaper", [](TFakePrinterLabel& l, TAstromedsPrinters&) { l.Paper = 1; }, {}, {"|PT1|LL0400|"}, {}},
      {"ContinuousSidewaysPaper",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The same paper gives LL0400 upright and LL0800 sideways, so the direction decides which
         // side counts as the length. Paper 1 sends PT1, 2 sends PT3, -1 sends no PT at all, and
         // the default gives PT2.
         l.Paper = 1;
         l.Direction = pdRightLeft;
       },
       {},
       {"|PT1|LL0800|"},
       {}},
      {"BlackMark", [](TFakePrinterLabel& l, TAstromedsPrinters&) { l.Paper = 2; }, {}, {"|PT3|"}, {}},
      {"Holes", [](TFakePrinterLabel& l, TAstromedsPrinters&) { l.Paper = -1; }, {}, {}, {"PT"}},
      {"TextSizeAndAngle",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // Turning the text moves its starting point to the other side of its box: left 100 plus
         // width 40 plus the shift of 24 seen in the other cases gives 164.
         TNumeratorModel& m = AddText(l, "T", "Hi");
         m.SetOrientation(fo90);
         m.SetBoundsMM(Tenths(100), Tenths(50), Tenths(40), Tenths(300));
       },
       {},
       {"|FL164,50|FC1|AF5,270,42,42,1|FBHi|FE|"},
       {}},
      {"FrontAndBackSide",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // Both texts start from the same position on the label; the back one is sent 465 further
         // right and with FC8 in place of FC1.
         l.Width = Tenths(1000);
         AddText(l, "Front", "F");
         AddText(l, "Back", "B").SetSide(sdBack);
       },
       {},
       {"|FL124,50|FC1|AF5,0,42,42,1|FBF|", "|FL589,50|FC8|AF5,0,42,42,1|FBB|"},
       {}},
      {"NoMarginNorBackShiftOnTheQLS2001",
       [](TFakePrinterLabel& l, TAstromedsPrinters& d) {
         // Here left 100 stays 100, without the 24 added on the default model, and the back side
         // is marked by FC2 without being moved.
         d.SetModel(pmQLS2001);
         AddText(l, "Back", "B").SetSide(sdBack);
       },
       {},
       {"|FL100,50|FC2|"},
       {}},
      {"SidewaysText",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The axes change places: the left edge 100 becomes the second coordinate, and the first
         // is counted from the far side, 400 - 50 + 24 = 374.
         l.Direction = pdLeftRight;
         AddText(l, "T", "S");
       },
       {},
       {"|FL374,100|FC1|AF5,270,42,42,1|FBS|"},
       {}},
      {"SerifText",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The serif font selects AF2 instead of AF5, and height 8 comes out as 34 where the
         // default text has 42.
         TNumeratorModel& t = AddText(l, "T", "s");
         t.SetPrinterFont(pfSerif);
         t.SetFontHeight(8);
       },
       {},
       {"|AF2,0,34,34,1|"},
       {}},
      {"CutterIssue",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { l.Active = &l.Cutter; },
       {5, 2},
       {"|KB1|PB5,2,10,N|LE|"},
       {}},
      {"IssueWithoutAfterPrintSettings",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The third PB value is normally the product of the first two, 5 * 2 = 10. With this
         // setting it stays empty, though its comma remains, and KB is not sent.
         l.Active = &l.Cutter;
         l.NoAfterPrintSettings = true;
       },
       {5, 2},
       {"|LB|PB5,2,,N|LE|"},
       {"KB"}},
      {"CounterOfColumnThree",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // Each column gets a field of its own, starting one step after the previous, and each
         // then advances by step times columns, 1 * 3 = 3, so that no number is printed twice.
         l.ColumnCount = 3;
         TNumeratorModel& m = AddText(l, "N", "001");
         m.SetIsCounter(true);
         m.SetStep(1);
       },
       {},
       {"|FS001,3|FE|", "|FS002,3|FE|", "|FS003,3|FE|"},
       {}},
      {"BoxOfAnyColour",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The colour does not reach the job: the box is sent with FC1 like the front texts. A
         // line size of 5 becomes 4, the same 0.8 as for the offsets.
         TRectangleModel& box = l.Add<TRectangleModel>(QStringLiteral("Box"));
         box.SetBoundsMM(Tenths(100), Tenths(50), Tenths(300), Tenths(200));
         box.SetLineSizeMM(5);
         box.SetColor(0xFF0000);
       },
       {},
       {"|FL124,50|FC1|GF300,200,4|"},
       {}},
      {"Lines",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // The longer side becomes the length and the shorter one the thickness, with 0 for the
         // other direction: 400 by 4 gives GF400,0,4 and 40 by 50 gives GF0,50,40.
         l.Add<TLineModel>(QStringLiteral("Long")).SetBoundsMM(Tenths(100), Tenths(200), Tenths(400), Tenths(4));
         l.Add<TLineModel>(QStringLiteral("Short")).SetBoundsMM(Tenths(100), Tenths(200), Tenths(40), Tenths(50));
       },
       {},
       {"|FL124,200|FC1|GF400,0,4|", "|FL124,200|FC1|GF0,50,40|"},
       {}},
      {"Code128",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddBarcode(l, bc128, "AB-1"); },
       {},
       {"|FL124,50|FC1|BF8,0,120,3,N,N,N,1,N,N,36,36,Y|FBAB-1|FE|"},
       {}},
      {"EAN13WithItsText",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddBarcode(l, bcEAN13, "501234567890").SetHumanReadable(true); },
       {},
       {"|BF2,0,84,3,Y,N,Y,Y|FB5012345678900|FE|"},
       {}},
      {"UPCA",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddBarcode(l, bcUPCA, "01234567890"); },
       {},
       {"|BF0,0,120,3,N,N,N,Y|"},
       {}},
      {"Interleaved2of5",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddBarcode(l, bc2of5, "1234"); },
       {},
       {"|BF5,0,120,5,13,N,Y,Y,1,N,N,36,36|FB1234|FE|"},
       {}},
      {"PDF417",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddBarcode(l, bcPDF417, "P"); },
       {},
       {"|BF15,0,12,2,1,2,0,0,0|FBP|"},
       {}},
      {"BarcodeCounter",
       [](TFakePrinterLabel& l, TAstromedsPrinters&) {
         // With a single column the advance is the plain step of 2, and the counter is sent with
         // FS where fixed data uses FB.
         TBarcodeModel& m = AddBarcode(l, bc128, "100");
         m.SetIsCounter(true);
         m.SetStep(2);
       },
       {},
       {"|FS100,2|FE|"},
       {}},
  };
  for (const TGoldenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case name also names the output file, so names must be unique within the table.
    const QByteArray job = RunGolden(c, Port(c.Name));
    const QByteArray joined = Joined(job);
    for (const QByteArray& present : c.Present)
      EXPECT_TRUE(joined.contains(present)) << present.toStdString() << " not in " << Printable(job);
    // Absent entries are compared with the start of each command, so KB rules out both KB0 and KB1
    // without tripping over the same letters inside field data.
    for (const QByteArray& absent : c.Absent)
      for (const QByteArray& text : CommandTexts(job))
        EXPECT_FALSE(text.startsWith(absent)) << absent.toStdString() << " in " << Printable(job);
    EXPECT_TRUE(joined.endsWith("|LE|")) << Printable(job);
  }
}

// A barcode fed by a date field prints the date of the moment it is sent, whatever date its
// text held before.
TEST_F(AstromedJobTest, DateBarcodeTakesTheCurrentDate) {
  // SetDateClock hands back the clock it replaces, which is kept so that it can be restored.
  const TDateClock before = SetDateClock([] { return QDateTime(QDate(2031, 5, 17), QTime(9, 30)); });
  TAstromedRig rig(Port("date"), pmAstromed);
  TBarcodeModel& date = AddBarcode(rig.Label, bc128, "19990101");
  date.SetDateFormat(QStringLiteral("yyyymmdd"));
  date.SetIsDate(true);
  // Turning the date on leaves the old text in place, so the 20310517 expected below can only come
  // from sending the job.
  ASSERT_EQ(date.GetText(), QStringLiteral("19990101"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  // The fixed clock has to stay in force until the job has run, because the date is taken while
  // sending.
  SetDateClock(before);
  const QByteArray job = ReadFile(Port("date"));
  EXPECT_TRUE(Joined(job).contains("|BF8,0,120,3,N,N,N,1,N,N,36,36,Y|FB20310517|FE|")) << Printable(job);
}

TEST_F(AstromedJobTest, BitmapNames) {
  TAstromedRig rig(Port("names"), pmAstromed);
  TFakeProgramSettings settings;
  rig.Label.ProgramSettings = &settings;
  // Seven texts take the places 0 to 6, so the variable picture is number 7 and the constant one
  // number 8. The name $BM$0071 is then 007 followed by the 1 passed in.
  for (int i = 0; i < 7; ++i) AddText(rig.Label, QStringLiteral("T%1").arg(i), QStringLiteral("t"));
  TTextTTModel& variable = rig.Label.Add<TTextTTModel>(QStringLiteral("Variable"));
  TTextTTModel& constant = rig.Label.Add<TTextTTModel>(QStringLiteral("ConstantLogo"));
  constant.SetConstant(true);
  EXPECT_EQ(rig.Driver.GetPrinterBitmapName(1, variable), QStringLiteral("$BM$0071.PCX"));
  EXPECT_EQ(rig.Driver.GetPrinterBitmapName(1, constant), QStringLiteral("008$BMP$.PCX"));
  rig.Label.AutomaticNames = false;
  // Without automatic names a constant picture uses its own name cut to eight characters, while
  // the variable one below keeps its generated name.
  EXPECT_EQ(rig.Driver.GetPrinterBitmapName(1, constant), QStringLiteral("Constant.PCX"));
  settings.Flash = true;
  EXPECT_EQ(rig.Driver.GetPrinterBitmapName(1, variable), QStringLiteral("R:$BM$0071.PCX"));

  // The upload and the field that recalls it use the one name.
  variable.SetBoundsMM(Tenths(100), Tenths(100), Tenths(200), Tenths(60));
  variable.SetText(QStringLiteral("TT"));
  // Hiding the constant picture leaves the variable one as the only picture to print.
  constant.SetInvisible(true);
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {1, 1, false, true}, QString());
  const QList<QByteArray> texts = CommandTexts(ReadFile(Port("names")));
  // DP carries the upload and XF the recall; both must include the R: prefix, or the field would
  // ask for a picture under a name that was never stored.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const QByteArray& t) { return t.startsWith("DP") && t.endsWith(",R:$BM$0071.PCX"); }));
  EXPECT_TRUE(texts.contains("XFR:$BM$0071.PCX,1"));
}

TEST_F(AstromedJobTest, ControlCharactersThatEndACommandAreRefused) {
  // The literals are split because b is a hexadecimal digit: written in one piece, \x02b would be
  // read as a single escape.
  for (const char* bad : {"a\x02"
                          "b",
                          "a\x01"
                          "b",
                          "a\rb", "a\nb"}) {
    SCOPED_TRACE(QByteArray(bad).toHex().toStdString());
    TAstromedRig rig(Port("bad"), pmAstromed);
    rig.Label.LogEnabled = true;
    // A good field goes first, so the refusal comes from the second field and the message has to
    // name that one.
    AddText(rig.Label, "Good", "fine");
    AddText(rig.Label, "Broken", QString::fromLatin1(bad));
    QString error;
    try {
      DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
    } catch (const EMyException& e) {
      error = QString::fromUtf8(e.what());
      // The exception cut the job short, so the port is closed here before its file is read.
      rig.Driver.ClosePort();
    }
    EXPECT_TRUE(error.contains(QLatin1String("Broken"))) << error.toStdString();
    const QList<QByteArray> texts = CommandTexts(ReadFile(Port("bad")));
    // Without PB the printer is never told to print the unfinished label.
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const QByteArray& t) { return t.startsWith("PB"); }));
    EXPECT_FALSE(texts.contains("FBa")) << "nothing of the refused field is sent";
    EXPECT_FALSE(rig.Label.Logged.contains(QStringLiteral("LogPrintResult=1")));
  }
  // Other control characters are ordinary data: a tab and 1D pass through unchanged.
  TAstromedRig rig(Port("tab"), pmAstromed);
  AddText(rig.Label, "T", QStringLiteral("a\tb\x1d"));
  DriverTest::RunLabelJob(rig.Driver, rig.Label, {}, QString());
  EXPECT_TRUE(Joined(ReadFile(Port("tab"))).contains("|FBa\tb\x1d|FE|"));
}

TEST_F(AstromedJobTest, DontSendAstromedCutterLeavesTheCutterChoiceOut) {
  TMyIniFile ini(Folder + QStringLiteral("/program.ini"));
  ini.WriteBool(QStringLiteral("Settings"), QStringLiteral("DontSendAstromedCutter"), true);
  const TGoldenCase c{"NoCutter",
                      [&](TFakePrinterLabel& l, TAstromedsPrinters&) {
                        l.Ini = &ini;
                        l.Active = &l.Cutter;
                      },
                      {5, 2},
                      {},
                      {}};
  const QByteArray joined = Joined(RunGolden(c, Port("nocut")));
  // LB followed directly by PB shows that neither KB0 nor KB1 was sent. Unlike with
  // NoAfterPrintSettings, the third value, 10, stays.
  EXPECT_TRUE(joined.contains("|LB|PB5,2,10,N|LE|")) << joined.toStdString();
}

// A job without any field still logs one line, with result 0; a single text is enough to make it
// 1.
TEST_F(AstromedJobTest, PrintLogFollowsWhetherTheLabelCarriedARecord) {
  TAstromedRig empty(Port("empty"), pmAstromed);
  empty.Label.LogEnabled = true;
  DriverTest::RunLabelJob(empty.Driver, empty.Label, {}, QString());
  EXPECT_EQ(empty.Label.Logged, QStringList{QStringLiteral("LogPrintResult=0")});

  TAstromedRig full(Port("full"), pmAstromed);
  full.Label.LogEnabled = true;
  AddText(full.Label, "T", "x");
  DriverTest::RunLabelJob(full.Driver, full.Label, {}, QString());
  EXPECT_EQ(full.Label.Logged, QStringList{QStringLiteral("LogPrintResult=1")});
}

TEST_F(AstromedJobTest, OneJobOverALoopbackConnection) {
  TcpCapture capture;
  const TGoldenCase c{"Tcp", [](TFakePrinterLabel& l, TAstromedsPrinters&) { AddText(l, "T", "net"); }, {2}, {}, {}};
  RunGolden(c, capture.PortName());
  const QList<QByteArray> connections = capture.Connections(1);
  // Stops the test here if nothing arrived, since first() needs a list that is not empty.
  ASSERT_EQ(connections.size(), 1);
  const QByteArray joined = Joined(connections.first());
  EXPECT_TRUE(joined.startsWith("|KW0|EX|")) << joined.toStdString();
  EXPECT_TRUE(joined.contains("|FBnet|FE|"));
  // Only the first count is given; the second falls back to 1, and 2 * 1 gives the third value, 2.
  EXPECT_TRUE(joined.endsWith("|PB2,1,2,N|LE|"));
}

}  // namespace

}  // namespace AstromedTest
