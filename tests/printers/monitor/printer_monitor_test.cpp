// The printer status monitor against a printer on a pseudo-terminal pair: its replies become the
// status texts, a failed open is tried again, and prints to the same device go between polls,
// never into one.
#include "printers/monitor/printer_monitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "printers/monitor/monitor_reply.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/ports/printer_port.h"
#include "printers/printer_control.h"
#include "printers/printer_session.h"
#include "printers/thermal_printer.h"
#include "base/my_exception.h"
#include "support/serve_events.h"
#include "support/test_env.h"

using namespace std::chrono_literals;

namespace {

// The flags are read by position: second labels, third ribbon, sixth pause, first or fourth
// printing. NYYNNYNN sets three at once and only the labels text comes out, so the order of the
// checks matters. Fewer than eight flags is an incomplete reply; a ninth is ignored.
TEST(MonitorReply, StatusFlagsGiveTheirTexts) {
  InitLanguageLists();
  LoadLanguage("EN");
  const struct {
    const char* Reply;
    const char* Text;
  } cases[] = {
      {"NNNNNNNN", "Printer ready (on line)"},
      {"NYNNNNNN", "Out of labels\r\n"},
      {"NNYNNNNN", "Out of ribbon\r\n"},
      {"NNNNNYNN", "Paused\r\n"},
      {"YNNNNNNN", "Printing\r\n"},
      {"NNNYNNNN", "Printing\r\n"},
      {"NYYNNYNN", "Out of labels\r\n"},
      {"NNNNNNN", "Incomplete reply from the printer!"},
      {"", "Incomplete reply from the printer!"},
      {"NNNNNNNNN", "Printer ready (on line)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MonitorStatusText(TMonitorPoll::Replied, c.Reply), QString::fromLatin1(c.Text)) << c.Reply;
  EXPECT_EQ(MonitorStatusText(TMonitorPoll::CannotOpenPort), QStringLiteral("Cannot open the port!"));
  EXPECT_EQ(MonitorStatusText(TMonitorPoll::NothingSent), QStringLiteral("No connection to the printer!"));
}

// A DPL printer on the far end: answers SOH "A" with the reply of the moment and keeps every
// byte it receives.
class TPtyPrinter {
 public:
  // Starts the printer thread at once. It opens the device itself and ends quietly when that
  // fails, in which case queries go unanswered; the lambda copies device because the thread may
  // outlive the constructor's argument.
  explicit TPtyPrinter(const QString& device) {
    FThread = std::thread([this, device] {
      TCommDevice dev;
      if (!dev.Open(device, TCommDevice::OpenExisting)) return;
      // With MAXDWORD and two zeros a read returns at once with the bytes already there, as in the
      // Win32 COMMTIMEOUTS, so the loop can look at FStop between reads; a write gets up to 1000
      // ms.
      dev.SetCommTimeouts({MAXDWORD, 0, 0, 0, 1000});
      char buffer[4096];
      while (!FStop.load()) {
        const std::int64_t n = dev.Read(buffer, sizeof buffer);
        if (n <= 0) {
          QThread::msleep(5);
          continue;
        }
        QByteArray reply;
        {
          std::lock_guard<std::mutex> hold(FMutex);
          FReceived.append(buffer, qsizetype(n));
          // Looks at the end of the whole collected data, so a query split over two reads is still
          // seen. The literal is in two parts because A is a hex digit and would be taken into the
          // \x01 escape.
          if (FReceived.endsWith("\x01"
                                 "A"))
            reply = FReply;
        }
        // Written outside the lock, so SetReply and Received do not wait for the device. An empty
        // reply sends nothing, which plays a silent printer.
        if (!reply.isEmpty()) dev.Write(reply.constData(), reply.size());
      }
    });
  }
  // The flag must be set before join, or the loop would not end; the join must come before the
  // members are destroyed, as the thread uses them.
  ~TPtyPrinter() {
    FStop = true;
    FThread.join();
  }
  void SetReply(const QByteArray& reply) {
    std::lock_guard<std::mutex> hold(FMutex);
    FReply = reply;
  }
  QByteArray Received() {
    std::lock_guard<std::mutex> hold(FMutex);
    return FReceived;
  }

 private:
  std::mutex FMutex;
  QByteArray FReply, FReceived;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class PrinterMonitor : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Ini = Folder + "/program.ini";
    TMyIniFile ini(Ini);
    ini.WriteInteger("Monitoring", "Interval", 50);
    ini.WriteInteger("Monitoring", "ReadTotalTimeoutConstant", 300);
    // The monitor gets only the path of the ini file, so the settings have to be saved before it
    // is made.
    ini.UpdateFile();
  }
  // The statuses received so far.
  QStringList Statuses() {
    std::lock_guard<std::mutex> hold(FMutex);
    return FStatuses;
  }
  // The receiver keeps a pointer to the fixture, so the monitor must end before the fixture does;
  // the tests make it a local of the test body.
  TPrinterMonitor::TReceiver Receiver() {
    return [this](const QString& s) {
      std::lock_guard<std::mutex> hold(FMutex);
      FStatuses << s;
    };
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(FMutex);
    FStatuses.clear();
  }
  QString Folder, Ini;
  std::mutex FMutex;
  QStringList FStatuses;
};

TEST_F(PrinterMonitor, RepliesOfThePrinterBecomeItsStatus) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  // Declared before the monitor, so at the end of the test the monitor goes first and the printer
  // and the pair after it.
  TPtyPrinter printer(pty.B);
  TPrinterMonitor monitor(pty.A, Ini, Receiver());
  const struct {
    QByteArray Reply;
    QString Status;
  } cases[] = {
      {"NNNNNNNN\r", "Printer ready (on line)"},
      {"NYNNNNNN\r", "Out of labels\r\n"},
      {"NNNNNYNN\r", "Paused\r\n"},
      {"NNNNNNN", "Incomplete reply from the printer!"},
      {"", "Incomplete reply from the printer!"},
  };
  for (const auto& c : cases) {
    printer.SetReply(c.Reply);
    Clear();
    // The first report may still be of the reply before.
    EXPECT_TRUE(ServeEventsUntil([&] { return Statuses().size() >= 2; })) << c.Reply.constData();
    EXPECT_EQ(Statuses().last(), c.Status) << c.Reply.constData();
  }
  monitor.Stop();
}

TEST_F(PrinterMonitor, AFailedOpenIsReportedAndTheNextPollTriesAgain) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TPtyPrinter printer(pty.B);
  printer.SetReply("NNNNNNNN\r");
  auto holder = std::make_unique<TCommDevice>();  // another program holds the port
  ASSERT_TRUE(holder->Open(pty.A, TCommDevice::OpenExisting));
  TPrinterMonitor monitor(pty.A, Ini, Receiver());
  ASSERT_TRUE(ServeEventsUntil([&] { return Statuses().contains("Cannot open the port!"); }));
  // The failed poll gave the device back: a print takes it at once.
  { TSerialPortGuard guard(pty.A, 10000ms); }
  // Failures may still come in after this, so the wait is for the latest status to be the ready
  // one.
  holder.reset();
  ASSERT_TRUE(
      ServeEventsUntil([&] { return !Statuses().isEmpty() && Statuses().last() == "Printer ready (on line)"; }));
}

TEST_F(PrinterMonitor, PrintsToTheSameDeviceSucceedAndNoPollFallsIntoAJob) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TPtyPrinter printer(pty.B);
  printer.SetReply("NNNNNNNN\r");
  TPrinterMonitor monitor(pty.A, Ini, Receiver());
  ASSERT_TRUE(ServeEventsUntil([&] { return !Statuses().isEmpty(); }));
  TPrinterPort port;
  // A fixed answer in place of a queue lookup, so the print queues of the machine play no part.
  port.QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  port.SetPortName(pty.A);
  for (int job = 0; job < 10; ++job) {
    port.OpenPort();  // waits for a running poll; must not fail as busy
    port.SendCommand("^XA");
    // Five pauses of 20 ms keep the job open for at least 100 ms, against a polling Interval of
    // 50.
    for (int piece = 0; piece < 5; ++piece) {
      port.SendCommand("^FO10,10^FDpiece^FS");
      QThread::msleep(20);  // give a poll every chance to fall in
    }
    port.SendCommand("^XZ");
    port.ClosePort();
    QCoreApplication::processEvents();
  }
  // Polling ends before the bytes are read out, so no new query is added while they are checked.
  monitor.Stop();
  const QByteArray received = printer.Received();
  EXPECT_EQ(received.count("^XA"), 10);
  qsizetype from = 0;
  while ((from = received.indexOf("^XA", from)) >= 0) {
    const qsizetype end = received.indexOf("^XZ", from);
    // A missing ^XZ gives -1; stopping here keeps that from becoming the next start of the search.
    ASSERT_GT(end, from);
    EXPECT_FALSE(received.mid(from, end - from)
                     .contains("\x01"
                               "A"))
        << received.mid(from, end - from).constData();
    from = end;
  }
  EXPECT_TRUE(
      received.contains("\x01"
                        "A"));  // the monitor did poll between the jobs
}

TEST_F(PrinterMonitor, ControlCommandsReachThePrinterWholeAndPollingGoesOnAlsoAfterAFailedOpen) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TPtyPrinter printer(pty.B);
  printer.SetReply("NNNNNNNN\r");
  TPrinterMonitor monitor(pty.A, Ini, Receiver());
  ASSERT_TRUE(ServeEventsUntil([&] { return !Statuses().isEmpty(); }));
  TThermalPrinter driver(pty.A, nullptr);
  driver.SetModel(pmCLP621);
  driver.RebuildDPLCommands(false);
  // expected holds the bytes joined, for the exact comparison at the end; sent keeps the commands
  // apart, for the check of their order.
  QByteArray expected;
  QList<QByteArray> sent;
  for (const TPrinterControl control : {TPrinterControl::Reset, TPrinterControl::Feed, TPrinterControl::Cut,
                                        TPrinterControl::Pause, TPrinterControl::Stop}) {
    const QList<QByteArray> commands = PrinterControlCommands(driver, control);
    ASSERT_TRUE(SendPrinterControl(driver, commands));
    for (const QByteArray& command : commands) expected += command;
    sent += commands;
    QCoreApplication::processEvents();
  }
  // Another program holds the port: the command fails, and the monitor is not left paused.
  auto holder = std::make_unique<TCommDevice>();
  ASSERT_TRUE(holder->Open(pty.A, TCommDevice::OpenExisting));
  EXPECT_THROW(SendPrinterControl(driver, PrinterControlCommands(driver, TPrinterControl::Feed)), EMyException);
  holder.reset();
  Clear();
  EXPECT_TRUE(
      ServeEventsUntil([&] { return Statuses().size() >= 2 && Statuses().last() == "Printer ready (on line)"; }));
  monitor.Stop();
  // Every command arrived whole, in order, with no status query inside it.
  QByteArray received = printer.Received();
  qsizetype from = 0;
  for (const QByteArray& command : sent) {
    // The search starts behind the command before, so a repeated command must arrive as often as
    // it was sent.
    const qsizetype at = received.indexOf(command, from);
    ASSERT_GE(at, from) << command.toStdString();
    from = at + command.size();
  }
  // With the queries taken out, the rest must equal what was sent, so the failed Feed may have
  // left no bytes. This works only while no command itself holds SOH A.
  received.replace(QByteArray("\x01"
                              "A"),
                   QByteArray());
  EXPECT_EQ(received, expected);
}

}  // namespace
