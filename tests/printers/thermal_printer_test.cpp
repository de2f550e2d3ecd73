#include "printers/thermal_printer.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "model/rectangle_model.h"
#include "model/text_model.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/support/fake_printer_label.h"
#include "support/fake_program_settings.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"
#include "support/test_files.h"

using PortTest::Payload;

namespace {

class ThermalPrinterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { LoadEnglishTexts(); }
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    OldRetry = SetNoPrinterConnectionHandler({});
  }
  void TearDown() override { SetNoPrinterConnectionHandler(OldRetry); }

  // Half the bytes as commands, the rest as one raw buffer: both paths share one writer.
  static void SendHalves(TThermalPrinter& printer, const QByteArray& data) {
    const int half = data.size() / 2;
    printer.SendCommand(data.left(half));
    printer.SendBuffer(data.constData() + half, data.size() - half);
  }

  QString Folder;
  TNoPrinterConnectionHandler OldRetry;
};

TEST_F(ThermalPrinterTest, CommandsAndBuffersReachFileAndTcpByteForByte) {
  const QByteArray data = Payload(100000);  // every byte value, and more than three write chunks
  {
    TThermalPrinter printer(Folder + "/job.prn", nullptr);
    printer.OpenPort();
    SendHalves(printer, data);
    printer.ClosePort();
    EXPECT_EQ(printer.BytesSent(), data.size());
  }
  EXPECT_EQ(ReadAll(Folder + "/job.prn"), data);

  TestEnv::TLoopbackListener listener;
  {
    TThermalPrinter printer(QStringLiteral("TCP_127.0.0.1:%1").arg(listener.Port), nullptr);
    printer.OpenPort();
    EXPECT_TRUE(printer.TCPPrinting());
    SendHalves(printer, data);
    printer.ClosePort();
    EXPECT_EQ(printer.BytesSent(), data.size());
  }
  EXPECT_EQ(listener.Received(), data);
}

TEST_F(ThermalPrinterTest, MissingDeviceIsRefusedAndNothingCountsAsSent) {
  for (const QString& name : {QStringLiteral("/dev/usb/lp97"), QStringLiteral("/dev/ttyS97")}) {
    SCOPED_TRACE(name.toStdString());
    TThermalPrinter printer(name, nullptr);
    try {
      printer.OpenPort();
      FAIL() << "opened a missing device";
    } catch (const EMyException& e) {
      EXPECT_EQ(e.Message(), "Cannot open port: " + name + "!");
    }
    EXPECT_FALSE(printer.PortOpen());
    EXPECT_THROW(printer.SendCommand(QByteArray("^XA")), EMyException);  // not silently dropped
    EXPECT_EQ(printer.BytesSent(), 0);
  }
}

// The label's INI sets the network printer's stall limit short ([Settings]).
TEST_F(ThermalPrinterTest, StalledPeerFailsTheWriteAndCountsOnlyWhatWentOut) {
  TestEnv::TLoopbackListener stalled({.Peer = TestEnv::TLoopbackListener::NeverReads, .ReceiveBuffer = 4096});
  TMyIniFile ini(Folder + "/program.ini");
  ini.SetAutoSave(false);
  ini.WriteInteger("Settings", "WriteTotalTimeoutConstant", 1000);
  TFakeProgramSettings settings;
  settings.Ini = &ini;
  TFakePrinterLabel label;
  label.ProgramSettings = &settings;
  TThermalPrinter printer(QStringLiteral("TCP_127.0.0.1:%1").arg(stalled.Port), &label);
  printer.OpenPort();
  const QByteArray data = Payload(16 * 1024 * 1024);
  try {
    printer.SendBuffer(data.constData(), data.size());
    FAIL() << "a stalled peer took the whole job";
  } catch (const EMyException& e) {
    // Its stack took what its buffer holds first.
    EXPECT_EQ(e.Message(), FillPlaceholders(GetLangText("strPrinterStoppedTakingMoreData"),
                                            {"1", QStringLiteral("TCP_127.0.0.1:%1").arg(stalled.Port)}));
  }
  EXPECT_LT(printer.BytesSent(), data.size());
  EXPECT_FALSE(printer.PortOpen());
}

// The peel-off wait decides whether anything of the label goes out.
TEST_F(ThermalPrinterTest, BeforePrintTextGoesOnlyWhenTheJobGoesOn) {
  struct Case {
    bool LabelWaits;
    bool GlobalWait;
    bool Taken;  // the wait window's answer
    bool Result;
    QByteArray Sent;
    int NextLabel;
  };
  const QByteArray text("\x02L\r\n");
  const Case cases[] = {
      {false, false, false, true, text, 1},  // no wait: the answer is never asked
      {true, false, true, true, text, 4},    // taken: counts the label's 3 columns
      {true, false, false, false, "", 1},    // given up: nothing sent
      {false, true, false, false, "", 1},    // the program-wide switch waits too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.LabelWaits * 100 + c.GlobalWait * 10 + c.Taken);
    TMyIniFile ini(Folder + "/peel.ini");
    ini.SetAutoSave(false);
    ini.WriteBool("Settings", "GlobalWaitForPeelOff", c.GlobalWait);
    TFakePrinterLabel label;
    label.Ini = &ini;
    label.PeelOff = c.LabelWaits;
    TThermalPrinter printer(QString(), &label);
    printer.ToFile = true;
    printer.FileName = Folder + "/header.prn";
    printer.SendBeforePrint = QStringLiteral("<#STX>L");
    int asked = 0;
    const TPeelOffWaitHandler old = SetPeelOffWaitHandler([&](TThermalPrinter&, int labelNumber) {
      EXPECT_EQ(labelNumber, 1);
      ++asked;
      return c.Taken;
    });
    printer.StartJob();
    printer.OpenPort();
    EXPECT_EQ(printer.SendLabelHeader1(false, 1, 3, 1), c.Result);
    printer.ClosePort();
    SetPeelOffWaitHandler(old);
    EXPECT_EQ(ReadAll(printer.FileName), c.Sent);
    EXPECT_EQ(printer.Job().PeelOffLabelNumber, c.NextLabel);
    EXPECT_EQ(asked, (c.LabelWaits || c.GlobalWait) ? 1 : 0);
  }
}

// Each driver counts its own job: one printer's confirmed labels do not move another's wait,
// and a new job waits for label 1 again.
TEST_F(ThermalPrinterTest, EachDriverKeepsItsOwnJobNumbers) {
  TFakePrinterLabel label;
  label.PeelOff = true;
  TThermalPrinter first(QString(), &label), second(QString(), &label);
  first.ToFile = second.ToFile = true;
  first.FileName = Folder + "/first.prn";
  second.FileName = Folder + "/second.prn";
  std::vector<int> asked;
  const TPeelOffWaitHandler old = SetPeelOffWaitHandler([&](TThermalPrinter&, int labelNumber) {
    asked.push_back(labelNumber);
    return true;
  });
  first.OpenPort();
  second.OpenPort();
  EXPECT_TRUE(first.SendLabelHeader1(false, 1, 2, 1));
  EXPECT_TRUE(first.SendLabelHeader1(false, 1, 2, 1));
  EXPECT_TRUE(second.SendLabelHeader1(false, 1, 2, 1));
  first.Job().SentGraphicsCount = 4;
  first.StartJob();
  EXPECT_TRUE(first.SendLabelHeader1(false, 1, 2, 1));
  first.ClosePort();
  second.ClosePort();
  SetPeelOffWaitHandler(old);
  EXPECT_EQ(asked, (std::vector<int>{1, 3, 1, 1}));
  EXPECT_EQ(first.Job().SentGraphicsCount, 0);
  EXPECT_EQ(second.Job().PeelOffLabelNumber, 3);
}

TEST_F(ThermalPrinterTest, ResolutionClassesAndDotConversion) {
  TThermalPrinter printer(QString(), nullptr);
  printer.SetNewDPI(203);
  EXPECT_EQ(printer.DPIType(), dpi200);
  printer.SetNewDPI(250);  // no class of its own: keeps the last
  EXPECT_EQ(printer.DPIType(), dpi200);
  printer.SetDPIType(dpi600);
  EXPECT_EQ(printer.DPIType(), dpi200);
  printer.SetNewDPI(300);
  EXPECT_EQ(printer.MMtoDots(254, 0), 300);
  EXPECT_EQ(printer.MMtoDots(254, 203), 203);
  printer.HDotSize = 2;
  EXPECT_EQ(printer.MMtoDots(254, 0), 150);
  // With a dot size above 1 the model change makes the divided resolution the base one.
  printer.SetModel(pmZebZT410);
  printer.HDotSize = 1;
  EXPECT_DOUBLE_EQ(printer.DPI(), 150.0);
}

TEST_F(ThermalPrinterTest, FieldNumbersAndGraphicNames) {
  TFakePrinterLabel label;
  TThermalPrinter printer(QString(), &label);
  label.ThPrinter = &printer;
  struct Case {
    const char* Name;
    const char* Field;
    bool Found;
  };
  const Case fields[] = {
      {"Serial^FN12x", "^FN12", true}, {"x^fn123456", "^FN1234", true}, {"x^FNA", "^FN", false}, {"Plain", "", false}};
  for (const Case& c : fields) {
    TTextModel& model = label.Add<TTextModel>(QString::fromLatin1(c.Name));
    QString field = QStringLiteral("stale");
    EXPECT_EQ(printer.GetFieldNumberFromName(model, field), c.Found) << c.Name;
    EXPECT_EQ(field, QString::fromLatin1(c.Field)) << c.Name;
  }
  // Object 5: variable, constant with automatic names, constant named after itself.
  TRectangleModel& box = label.Add<TRectangleModel>(QStringLiteral("LongBoxName"));
  ASSERT_EQ(box.GetObjectIndex(), 4);
  label.Models.insert(label.Models.begin(), std::make_unique<TRectangleModel>(&label));
  EXPECT_EQ(printer.GetPrinterBitmapName(1, box), QStringLiteral("0051$BM$"));
  box.SetConstant(true);
  EXPECT_EQ(printer.GetPrinterBitmapName(1, box), QStringLiteral("005$BMP$"));
  box.SetConstantBitmapNameFromComponent(true);
  EXPECT_EQ(printer.GetPrinterBitmapName(1, box), QStringLiteral("LongBoxN"));
  box.SetConstantBitmapNameFromComponent(false);
  label.AutomaticNames = false;
  EXPECT_EQ(printer.GetPrinterBitmapName(1, box), QStringLiteral("LongBoxN"));
}

TEST_F(ThermalPrinterTest, BitmapWalksTakeVisibleObjectsOfTheColour) {
  TFakePrinterLabel label;
  TRecordingDriver driver(&label);
  driver.BitmapAll = true;
  label.ThPrinter = &driver;
  auto add = [&](const char* name, bool constant, int colour, bool invisible) {
    TRectangleModel& m = label.Add<TRectangleModel>(QString::fromLatin1(name));
    m.SetConstant(constant);
    m.SetColorIndex(std::uint16_t(colour));
    m.SetInvisible(invisible);
  };
  add("C1", true, 1, false);
  add("V2", false, 2, false);
  add("C2", true, 2, false);
  add("Hidden", true, 2, true);
  driver.SendLabelConstantBitmaps(1, false, 32767);
  EXPECT_EQ(driver.Calls, QStringList({"SendObjectBitmap:C1:1", "SendObjectBitmap:C2:1"}));
  driver.Calls.clear();
  driver.SendLabelAllBitmaps(2, false, 2, false);
  EXPECT_EQ(driver.Calls, QStringList({"SendObjectBitmap:V2:2", "SendObjectBitmap:C2:2"}));
  driver.Calls.clear();
  driver.SendLabelAllBitmaps(1, false, 40000, true);
  EXPECT_EQ(driver.Calls, QStringList({"SendObjectBitmap:V2:1"}));
}

TEST_F(ThermalPrinterTest, BaseDriverSendsNothingForObjectsAndNeverLogsALabelPrinted) {
  TFakePrinterLabel label;
  TThermalPrinter printer(QString(), &label);
  label.ThPrinter = &printer;
  printer.ToFile = true;
  printer.FileName = Folder + "/empty.prn";
  TRectangleModel& box = label.Add<TRectangleModel>("Box");
  printer.OpenPort();
  EXPECT_TRUE(printer.PrintRectangle(500, 300, pdTopDown, 0, 0, 1, box));
  EXPECT_TRUE(printer.PrintBarCode(500, 300, pdTopDown, 0, 0, "1", 1, 1, box));
  printer.SendLabelHeader2(false, "L");
  printer.SendLabelElements(1, 1, 1, 32767);
  printer.FinishLabel(1, 1, false, "L", false);
  printer.ClosePort();
  EXPECT_TRUE(ReadAll(printer.FileName).isEmpty());
  EXPECT_TRUE(label.Logged.isEmpty());  // logging off
  label.LogEnabled = true;
  printer.FinishLabel(1, 1, false, "L", false);
  printer.FinishLabel(1, 1, false, "L", true);
  // The base sent no record, so no label was printed.
  EXPECT_EQ(label.Logged, QStringList({"LogPrintResult=0", "LogPrintResult=0"}));
  QStringList options{"stale"};
  printer.GetOptions(options);
  EXPECT_EQ(options, QStringList({"Nothing", "Tear-off", "Cutter", "Peeler"}));
}

// Without an INI of its own the driver reads the program INI of its label's settings, and the
// program-wide print log of those settings logs the result like the label's own switch.
TEST_F(ThermalPrinterTest, DriverReadsTheSettingsOfItsLabel) {
  TMyIniFile ini(Folder + "/program.ini");
  ini.SetAutoSave(false);
  ini.WriteInteger("PortSettings", "BaudRate", 9600);
  TFakeProgramSettings settings;
  settings.Ini = &ini;
  settings.PrintLog = true;
  TFakePrinterLabel label, plain;
  label.ProgramSettings = &settings;
  TThermalPrinter printer(1, &label), other(1, &plain);
  EXPECT_EQ(printer.IniFile(), &ini);
  EXPECT_EQ(printer.BaudRate, 9600);
  EXPECT_EQ(other.IniFile(), nullptr);
  EXPECT_EQ(other.BaudRate, 38400);
  printer.FinishLabel(1, 1, false, "L", false);
  other.FinishLabel(1, 1, false, "L", false);
  EXPECT_EQ(label.Logged, QStringList({"LogPrintResult=0"}));  // logged, though nothing was printed
  EXPECT_TRUE(plain.Logged.isEmpty());
}

TEST_F(ThermalPrinterTest, BarModuleHeightFollowsAnOverriddenWidth) {
  struct TNarrow : TThermalPrinter {
    TNarrow() : TThermalPrinter(QString(), nullptr) {}
    int GetMaxBarModuleWidth(IThObjectModel&) override { return 7; }
  } narrow;
  TFakePrinterLabel label;
  TRectangleModel& box = label.Add<TRectangleModel>("Box");
  EXPECT_EQ(narrow.GetMaxBarModuleHeight(box), 7);
  TThermalPrinter plain(QString(), nullptr);
  EXPECT_EQ(plain.GetMaxBarModuleHeight(box), 24);  // not a barcode
}

}  // namespace
