// The bytes of the immediate printer commands, per family, against the printers' manuals.

#include <gtest/gtest.h>

#include <QFile>

#include "base/my_exception.h"
#include "app/language.h"
#include "printers/dpl_command_table.h"
#include "printers/printer_control.h"
#include "printers/thermal_printer.h"
#include "printers/support/fake_printer_label.h"
#include "support/test_env.h"
#include "support/test_names.h"

namespace {

using C = TPrinterControl;

// The control characters a driver frames its commands with.
enum class TFrameKind { Fresh, Rebuilt, AS400 };

struct TControlCase {
  // Googletest takes this as the test's name, so it must be unique and made of letters and digits.
  const char* Name;
  TPrinters Model;
  TPrinterControl Control;
  TFrameKind Frame;
  // Left empty, the call is made without label data. A Citizen test print then gives nothing, see
  // TestCitizenWithoutLabel.
  std::optional<TTestMedia> Media;
  // One entry per command, in sending order. An empty list means that the model has nothing to
  // send.
  QList<QByteArray> Expected;
};

// With size -1 the text ends at its first zero byte. The Tec commands end in a zero byte that
// belongs to them, so they pass their size: ESC, W, R, line feed and zero make 5. Literals are
// split after \x02 or \x01 where the next letter is a hex digit, which the compiler would
// otherwise read into the escape.
QByteArray B(const char* text, int size = -1) { return QByteArray(text, size); }

// The values are the media type, the print direction, the width and the height, with sizes in
// tenths of a millimetre. With gaps the Citizen test print sends length c0000, whatever the
// height.
const TTestMedia Gaps{0, pdTopDown, 500, 400};
// Continuous media sends its length in hundredths of an inch: 400 is 40 mm or 1.575 inch, giving
// c0157.
const TTestMedia Continuous40{1, pdTopDown, 500, 400};
// 1000 is 100 mm or 3.937 inch. The expected c0394 shows that the length is rounded, not cut off
// to 393.
const TTestMedia Continuous100{1, pdTopDown, 500, 1000};
// Printed sideways, the length is the width: 1000 gives c0394, where the height of 400 would give
// c0157.
const TTestMedia ContinuousSideways{1, pdLeftRight, 1000, 400};
// This direction selects neither side, so the c command is expected without digits.
const TTestMedia ContinuousNoDirection{1, pdDoNotUpdate, 500, 400};
// Black marks are announced by r, which takes the place of the c command with its length.
const TTestMedia BlackMark{2, pdTopDown, 500, 400};
// For holes no media command goes out, just the Z that ends each Citizen test print here.
const TTestMedia Holes{-1, pdTopDown, 500, 400};

// The lists are compared entry by entry, so order counts: a Citizen cut is V0, feed, V1, o. Line
// ends count too. Feed ends in a lone CR with a Fresh table and in CR LF with a Rebuilt one, while
// the feed inside a cut has CR LF even with a Fresh table. On continuous media pmCLP521 has a T
// before the Z that pmCLP621 lacks, hence its own row.
const TControlCase Cases[] = {
    // Reset
    {"ResetZebra", pmZeb105SL, C::Reset, TFrameKind::Fresh, {}, {B("~JR\r\n")}},
    {"ResetTec", pmTecBSX4T, C::Reset, TFrameKind::Fresh, {}, {B("\x1bWR\n\0", 5)}},
    {"ResetAvery", pmAveryAP7t200, C::Reset, TFrameKind::Fresh, {}, {B("#!CA")}},
    {"ResetAstromed", pmAstromed, C::Reset, TFrameKind::Fresh, {}, {B("\x01SR\r\n")}},
    {"ResetCitizen", pmCLP521, C::Reset, TFrameKind::Rebuilt, {}, {B("\x01#")}},
    {"ResetCitizenAS400", pmCLP521, C::Reset, TFrameKind::AS400, {}, {B("^#")}},
    {"ResetTSC", pmTSCTTP243, C::Reset, TFrameKind::Fresh, {}, {B("\x1b!R")}},
    {"ResetSato", pmSatoCL408e, C::Reset, TFrameKind::Fresh, {}, {}},
    {"ResetDatamax", pmDmaxTitan, C::Reset, TFrameKind::Fresh, {}, {}},
    // Pause
    {"PauseAstromed", pmQLS2001, C::Pause, TFrameKind::Fresh, {}, {B("\x01LP\r\n")}},
    {"PauseZebra", pmZeb105SL, C::Pause, TFrameKind::Fresh, {}, {B("~PP\r\n")}},
    {"PauseCitizen",
     pmCLP621,
     C::Pause,
     TFrameKind::Fresh,
     {},
     {B("\x01"
        "B")}},
    {"PauseTSC", pmTSCTTP243, C::Pause, TFrameKind::Fresh, {}, {B("\x1b!P")}},
    {"PauseTec", pmTecBSX4T, C::Pause, TFrameKind::Fresh, {}, {}},
    {"PauseAvery", pmAveryAP7t200, C::Pause, TFrameKind::Fresh, {}, {}},
    // Feed
    {"FeedAstromed", pmAstromed, C::Feed, TFrameKind::Fresh, {}, {B("\x01LP\r\n"), B("\x01SF\r\n"), B("\x01LP\r\n")}},
    {"FeedZebra", pmZeb105SL, C::Feed, TFrameKind::Fresh, {}, {B("~PH\r\n")}},
    {"FeedTec", pmTecBEX4T1, C::Feed, TFrameKind::Fresh, {}, {B("\x1bT20C51\n\0", 9)}},
    {"FeedCitizenFresh",
     pmCLP621,
     C::Feed,
     TFrameKind::Fresh,
     {},
     {B("\x02"
        "F\r")}},
    {"FeedCitizenRebuilt",
     pmCLP621,
     C::Feed,
     TFrameKind::Rebuilt,
     {},
     {B("\x02"
        "F\r\n")}},
    {"FeedCitizenAS400", pmCLP621, C::Feed, TFrameKind::AS400, {}, {B("~F\r\n")}},
    {"FeedTSC", pmTSCTTP243, C::Feed, TFrameKind::Fresh, {}, {B("\x1b!F")}},
    {"FeedSato", pmSatoCL408e, C::Feed, TFrameKind::Fresh, {}, {}},
    {"FeedAvery", pmAveryAP7t300, C::Feed, TFrameKind::Fresh, {}, {}},
    // Stop
    {"StopAstromed",
     pmAstromed,
     C::Stop,
     TFrameKind::Fresh,
     {},
     {B("\x01"
        "CB\r\n")}},
    {"StopZebra", pmZeb105SL, C::Stop, TFrameKind::Fresh, {}, {B("~JP\r\n")}},
    {"StopCitizen",
     pmCLP621,
     C::Stop,
     TFrameKind::Fresh,
     {},
     {B("\x01"
        "C")}},
    {"StopTSC", pmTSCTTP243, C::Stop, TFrameKind::Fresh, {}, {B("\x1b!.")}},
    {"StopTec", pmTecBSX4T, C::Stop, TFrameKind::Fresh, {}, {}},
    // Cut
    {"CutCitizen",
     pmCLP621,
     C::Cut,
     TFrameKind::Fresh,
     {},
     {B("\x02V0\r\n"),
      B("\x02"
        "F\r\n"),
      B("\x02V1\r\n"), B("\x02o\r\n")}},
    {"CutCitizenAS400",
     pmCLP621,
     C::Cut,
     TFrameKind::AS400,
     {},
     {B("~V0\r\n"), B("~F\r\n"), B("~V1\r\n"), B("~o\r\n")}},
    {"CutTSC", pmTSCTTP243, C::Cut, TFrameKind::Fresh, {}, {B("CUT")}},
    {"CutZebra", pmZeb105SL, C::Cut, TFrameKind::Fresh, {}, {}},
    {"CutAstromed", pmAstromed, C::Cut, TFrameKind::Fresh, {}, {}},
    {"CutTec", pmTecBSX4T, C::Cut, TFrameKind::Fresh, {}, {}},
    // Test
    {"TestZebra", pmZeb105SL, C::Test, TFrameKind::Fresh, {}, {B("~WC")}},
    {"TestTSC", pmTSCTTP243, C::Test, TFrameKind::Fresh, {}, {B("SELFTEST")}},
    {"TestTec", pmTecBSX4T, C::Test, TFrameKind::Fresh, Gaps, {}},
    {"TestAstromed", pmAstromed, C::Test, TFrameKind::Fresh, Gaps, {}},
    {"TestCitizenWithoutLabel", pmCLP621, C::Test, TFrameKind::Fresh, {}, {}},
    {"TestCitizenGaps",
     pmCLP621,
     C::Test,
     TFrameKind::Rebuilt,
     Gaps,
     {B("\x02"
        "e"),
      B("\x02"
        "c0000\r\n"),
      B("\x02Z")}},
    {"TestCitizenContinuous40",
     pmCLP621,
     C::Test,
     TFrameKind::Fresh,
     Continuous40,
     {B("\x02"
        "c0157\r\n"),
      B("\x02Z")}},
    {"TestCitizenContinuous100",
     pmCLP621,
     C::Test,
     TFrameKind::Fresh,
     Continuous100,
     {B("\x02"
        "c0394\r\n"),
      B("\x02Z")}},
    {"TestCLP521Continuous40",
     pmCLP521,
     C::Test,
     TFrameKind::Fresh,
     Continuous40,
     {B("\x02"
        "c0157\r\n"),
      B("\x02T"), B("\x02Z")}},
    {"TestCitizenSidewaysUsesWidth",
     pmCLP621,
     C::Test,
     TFrameKind::Fresh,
     ContinuousSideways,
     {B("\x02"
        "c0394\r\n"),
      B("\x02Z")}},
    {"TestCitizenNoDirection",
     pmCLP621,
     C::Test,
     TFrameKind::Fresh,
     ContinuousNoDirection,
     {B("\x02"
        "c\r\n"),
      B("\x02Z")}},
    {"TestCitizenBlackMark", pmCLP621, C::Test, TFrameKind::Rebuilt, BlackMark, {B("\x02r\r\n"), B("\x02Z")}},
    {"TestCitizenHoles", pmCLP621, C::Test, TFrameKind::Fresh, Holes, {B("\x02Z")}},
    {"TestCitizenAS400", pmCLP621, C::Test, TFrameKind::AS400, BlackMark, {B("~r\r\n"), B("~Z")}},
    // Double heat
    {"DoubleHeatOnCLP621Z",
     pmCLP621Z,
     C::DoubleHeatOn,
     TFrameKind::Fresh,
     {},
     {B("~!!\r\n\x02\x1b~A\r\nDOUBLE HEAT MENU:ON\r\nDOUBLE HEAT:ON\r\nEND\r\n")}},
    {"DoubleHeatOffCLP621Z",
     pmCLP621Z,
     C::DoubleHeatOff,
     TFrameKind::Fresh,
     {},
     {B("~!!\r\n\x02\x1b~A\r\nDOUBLE HEAT MENU:OFF\r\nDOUBLE HEAT:OFF\r\nEND\r\n")}},
    {"DoubleHeatZebra", pmZeb105SL, C::DoubleHeatOn, TFrameKind::Fresh, {}, {}},
};

class PrinterControlCommandsTest : public ::testing::TestWithParam<TControlCase> {};

TEST_P(PrinterControlCommandsTest, GivesTheFamilysBytesOrNothing) {
  const TControlCase& c = GetParam();
  // Table and frame are new for each row, so no framing carries over from the row before.
  TDPLCommandTable table;
  TControlFrame frame;
  // These are the same control characters that the Fresh rows expect; what the rebuild changes is
  // the end of the feed command, from CR to CR LF.
  if (c.Frame == TFrameKind::Rebuilt) table.Rebuild(1, 2);
  // The table and the frame get the same pair, so that each command of an AS400 row starts with ^
  // or ~ and none with a control byte.
  if (c.Frame == TFrameKind::AS400) {
    table.Rebuild('^', '~');
    frame.SOH = '^';
    frame.STX = '~';
  }
  // The frame keeps a pointer, so the table must live until the commands are built.
  frame.DPL = &table;
  EXPECT_EQ(PrinterControlCommands(c.Model, c.Control, frame, c.Media), c.Expected);
  // A button of the command is enabled exactly when there is something to send.
  if (c.Control != C::Test) {
    // Test is left out because its bytes also depend on the media: pmCLP621 offers it, yet gives
    // an empty list without a label.
    EXPECT_EQ(HasPrinterControl(c.Model, c.Control), !c.Expected.isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterControlCommandsTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Asked by model alone, without media, so a Citizen counts as having a test print.
TEST(PrinterControlTest, TestIsOfferedForTheFamiliesThatHaveOne) {
  for (const TPrinters model : {pmZeb105SL, pmTSCTTP243, pmCLP621}) EXPECT_TRUE(HasPrinterControl(model, C::Test));
  for (const TPrinters model : {pmTecBSX4T, pmAstromed, pmSatoCL408e, pmAveryAP7t200})
    EXPECT_FALSE(HasPrinterControl(model, C::Test));
}

// Here the frame comes from the printer object instead of being built by hand. Switching to the
// AS400 characters and back shows that the commands follow the latest rebuild: first ^#, then a
// feed with \x02 and CR LF.
TEST(PrinterControlTest, TheDriversOwnFramingIsUsed) {
  TThermalPrinter printer(QString(), nullptr);
  printer.SetModel(pmCLP621);
  printer.RebuildDPLCommands(true);
  EXPECT_EQ(PrinterControlCommands(printer, C::Reset), QList<QByteArray>{B("^#")});
  printer.RebuildDPLCommands(false);
  EXPECT_EQ(PrinterControlCommands(printer, C::Feed), QList<QByteArray>{B("\x02"
                                                                          "F\r\n")});
}

// The port is a plain file in a folder of the test's own, so the bytes sent can be read back. The
// English texts are loaded once for the suite, because the error message is compared with one of
// them.
class SendPrinterControlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // The marker keeps a file that cannot be opened apart from one that is empty.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QString Folder;
};

TEST_F(SendPrinterControlTest, NothingToSendLeavesThePortUntouched) {
  const QString file = Folder + "/port.prn";
  {
    // The inner scope closes the file, so its text is on disk before the printer uses the same
    // path.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("earlier job");
  }
  TThermalPrinter printer(file, nullptr);
  printer.SetModel(pmZeb105SL);
  // A Zebra has no cut command, so the list is empty: the result is false and the port is not
  // opened.
  EXPECT_FALSE(SendPrinterControl(printer, PrinterControlCommands(printer, C::Cut)));
  EXPECT_EQ(Read(file), QByteArray("earlier job"));
  EXPECT_TRUE(SendPrinterControl(printer, PrinterControlCommands(printer, C::Reset)));
  EXPECT_FALSE(printer.PortOpen());
  // The earlier text is gone, so opening the port replaces the file's content. That gives the
  // check after the cut its weight: an open there would have shown.
  EXPECT_EQ(Read(file), QByteArray("~JR\r\n"));
}

TEST_F(SendPrinterControlTest, APortThatCannotOpenRaisesAndTheNextCommandWorks) {
  // The folder does not exist, so the port's file cannot be created.
  TThermalPrinter printer(Folder + "/no/such/folder/port.prn", nullptr);
  printer.SetModel(pmZeb105SL);
  try {
    SendPrinterControl(printer, PrinterControlCommands(printer, C::Reset));
    FAIL() << "no error";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(GetLangText("strCannotOpenPort"))) << e.Message().toStdString();
  }
  // A failed open must not leave the port marked as open. The same printer object then gets a
  // usable path and sends its next command normally.
  EXPECT_FALSE(printer.PortOpen());
  printer.SetPortName(Folder + "/port.prn");
  EXPECT_TRUE(SendPrinterControl(printer, PrinterControlCommands(printer, C::Pause)));
  EXPECT_EQ(Read(Folder + "/port.prn"), QByteArray("~PP\r\n"));
}

}  // namespace
