// A press of the hardware print button, from its watcher thread to the job on the printer's
// port: the configured quantity of the current record with one copy, nothing while CTS only
// goes off, nothing for a user who may not print; the label keeps its own print settings. A
// TPCL printer gets the field values for the format it holds.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "designer/mdi_child.h"
#include "designer/print_button.h"
#include "designer/print_command.h"
#include "document/scales/modem_lines.h"
#include "document/scales/weight_thread.h"
#include "document/thermal_label.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/ports/held_monitor_poll.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/ports/serial_port_lock.h"
#include "printers/printer_models.h"
#include "support/designer_test_env.h"
#include "support/serve_events.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Serves hand-overs for a while: long enough for several polls of the button.
void ServeFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

class TFakeLines : public IModemLines {
 public:
  explicit TFakeLines(std::shared_ptr<std::atomic<bool>> cts) : FCts(std::move(cts)) {}
  bool Open(const QString&) override { return true; }
  std::optional<bool> Cts() override { return FCts->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> FCts;
};

class TSwitchablePermission : public IPrintPermission {
 public:
  bool Allowed = true;
  bool MayPrint() const override { return Allowed; }
};

QStringList PqLines(const QByteArray& job) {
  QStringList lines;
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ[0-9,]+,Y)"));
  for (auto it = pq.globalMatch(QString::fromLatin1(job)); it.hasNext();) lines << it.next().captured(0);
  return lines;
}

TEST(PrintButton, EachPressPrintsTheConfiguredQuantityOfTheCurrentRecord) {
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder("PrintButtonPress");
  const QString port = folder + "/job.prn";
  const QString file = folder + "/label.xml";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
        "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
        "<NoOfCopies>4</NoOfCopies><Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
        "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
        "<ObjectName>Title</ObjectName><Text>shelf</Text><Font>2</Font></Component></Components></Verolant>");
  }
  ASSERT_TRUE(designer.MainForm->OpenLabel(file));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_TRUE(window);
  TThermalLabel& label = window->ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
  const int copiesKept = label.FPrintCopies;

  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->EraseSection("KestalonPrzycisk");
  ini->WriteInteger("PrintButton", "LabelsQuantity", 3);
  EXPECT_EQ(PrintButtonQuantity(ini), 3);

  auto cts = std::make_shared<std::atomic<bool>>(false);
  designer.MainForm->StartPrintButtonWatcher("COM2", [cts] { return std::make_unique<TFakeLines>(cts); });
  ASSERT_TRUE(designer.MainForm->PrintButtonWatcher());
  ServeFor(500);
  cts->store(true);
  ASSERT_TRUE(ServeEventsUntil([&] { return !PqLines(ReadAll(port)).isEmpty(); }));
  EXPECT_EQ(PqLines(ReadAll(port)), QStringList{"^PQ3,0,1,Y"});
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join("; ").toStdString();
  EXPECT_EQ(label.FPrintCopies, copiesKept);

  // Off prints nothing; a user who may not print prints nothing when it goes on again.
  QFile::remove(port);
  cts->store(false);
  ServeFor(600);
  EXPECT_FALSE(QFile::exists(port));
  TSwitchablePermission permission;
  permission.Allowed = false;
  designer.MainForm->SetPrintPermission(&permission);
  cts->store(true);
  ServeFor(600);
  EXPECT_FALSE(QFile::exists(port));
  designer.MainForm->StopDevices();
  EXPECT_FALSE(designer.MainForm->PrintButtonWatcher());
  designer.MainForm->SetPrintPermission(nullptr);

  // The legacy section's count wins when it exists.
  ini->WriteInteger("KestalonPrzycisk", "LiczbaEtykiet", 5);
  EXPECT_EQ(PrintButtonQuantity(ini), 5);
  // A count below 1 in either section still prints one label.
  ini->WriteInteger("KestalonPrzycisk", "LiczbaEtykiet", 0);
  EXPECT_EQ(PrintButtonQuantity(ini), 1);
  ini->EraseSection("KestalonPrzycisk");
  ini->WriteInteger("PrintButton", "LabelsQuantity", -2);
  EXPECT_EQ(PrintButtonQuantity(ini), 1);
}

// A TPCL printer keeps the label's format the print command sent: a press sends the values of
// the variable fields into it and issues the configured quantity, and nothing before that
// format was sent or for a user who may not print.
TEST(PrintButton, ATpclPrinterGetsTheFieldValuesAndTheIssueOfTheQuantity) {
  TDesignerUnderTest designer;
  const QString folder = TestEnv::FreshFolder("PrintButtonTpcl");
  const QString port = folder + "/job.prn";
  const QString file = folder + "/label.xml";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
        "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
        "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
        "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
        "<ObjectName>Shelf^FN1</ObjectName><Text>A-17</Text><Font>2</Font></Component></Components></Verolant>");
  }
  ASSERT_TRUE(designer.MainForm->OpenLabel(file));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_TRUE(window);
  TThermalLabel& label = window->ThermalLabel();
  label.FPrinter = pmTecBSX4T;
  auto driver = std::make_unique<TTecPrinter>(port, &label);
  driver->SetModel(pmTecBSX4T);
  label.SetThPrinter(std::move(driver));
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->EraseSection("KestalonPrzycisk");
  ini->WriteInteger("PrintButton", "LabelsQuantity", 2);

  designer.MainForm->LabelSentToPrinter = false;
  EXPECT_EQ(ButtonPrint(*designer.MainForm), TPrintOutcome::Cancelled);
  EXPECT_FALSE(QFile::exists(port)) << "the printer has no format of the label yet";

  designer.MainForm->LabelSentToPrinter = true;
  EXPECT_EQ(ButtonPrint(*designer.MainForm), TPrintOutcome::Printed);
  const QByteArray job = ReadAll(port);
  ASSERT_TRUE(
      job.startsWith("\x1b"
                     "RB;A-17\n"))
      << job.toStdString();
  const QByteArray issue = job.mid(job.indexOf("\n", 0) + 2);
  EXPECT_TRUE(
      issue.startsWith("\x1b"
                       "XS;I,0002,"))
      << issue.toStdString();
  EXPECT_TRUE(issue.endsWith(QByteArray("\n\0", 2))) << issue.toStdString();
  EXPECT_EQ(issue.count('\x1b'), 1) << "the values and the issue, nothing else";
  EXPECT_TRUE(designer.Dialogs->Errors.isEmpty()) << designer.Dialogs->Errors.join("; ").toStdString();

  QFile::remove(port);
  TSwitchablePermission permission;
  permission.Allowed = false;
  designer.MainForm->SetPrintPermission(&permission);
  EXPECT_EQ(ButtonPrint(*designer.MainForm), TPrintOutcome::NotPermitted);
  EXPECT_FALSE(QFile::exists(port));
  designer.MainForm->SetPrintPermission(nullptr);
}

// A press prints on the printer's serial device only with the printer status monitor paused:
// while a poll keeps the device the press sends nothing and says the port is busy.
TEST(PrintButton, APressOnASerialPrinterPausesThePrinterMonitor) {
  const QString folder = TestEnv::FreshFolder("PrintButtonMonitor");
  PortTest::PtyPair pty(folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TDesignerUnderTest designer;
  const QString file = folder + "/label.xml";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
        "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
        "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID>"
        "<LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM><HeightMM>40</HeightMM>"
        "<ObjectName>Title</ObjectName><Text>shelf</Text><Font>2</Font></Component></Components></Verolant>");
  }
  ASSERT_TRUE(designer.MainForm->OpenLabel(file));
  TThermalLabel& label = designer.MainForm->ActiveLabel()->ThermalLabel();
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(pty.A, &label);
  driver->SetModel(pmZeb105SL200);
  driver->Port().QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  label.SetThPrinter(std::move(driver));
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->EraseSection("KestalonPrzycisk");
  ini->WriteInteger("PrintButton", "LabelsQuantity", 2);

  {
    PortTest::THeldMonitorPoll poll(pty.A);
    ASSERT_TRUE(poll.Acquired);
    PortTest::DeviceReader reader(pty.B, 1, 500);
    EXPECT_THROW(ButtonPrint(*designer.MainForm), EMyException);
    EXPECT_TRUE(reader.Join().isEmpty()) << "nothing went out while the monitor kept the port";
  }

  // Once the poll ended the press prints, and leaves the device to the monitor again.
  PortTest::DeviceReader reader(pty.B, 1 << 20, 1500);
  EXPECT_EQ(ButtonPrint(*designer.MainForm), TPrintOutcome::Printed);
  EXPECT_EQ(PqLines(reader.Join()), QStringList{"^PQ2,0,1,Y"});
  EXPECT_TRUE(TMonitorPollLock(pty.A, std::chrono::milliseconds(100)).Acquired());
}

}  // namespace
