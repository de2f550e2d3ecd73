// The serial-port lock between the printer status monitor and printing: a print waits for a
// running poll and then keeps the device for itself; a poll that finds the port held skips;
// a print that cannot get the port stops before any byte goes out and leaves the monitor as
// it was.
#include "printers/ports/serial_port_lock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "app/language.h"
#include "base/my_exception.h"
#include "printers/ports/held_monitor_poll.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/ports/printer_port.h"
#include "support/test_env.h"

using namespace std::chrono_literals;

namespace {

// Whether a poll on another thread would run now.
bool PollRuns(const QString& device) {
  return std::async(std::launch::async, [device] { return TMonitorPollLock(device, 100ms).Acquired(); }).get();
}

class SerialPortLock : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguageLists();
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Device = Folder + "/device";
  }
  QString Folder, Device;
};

TEST_F(SerialPortLock, APrintPausesPollsUntilItsScopeEndsAlsoByAnException) {
  {
    TSerialPortGuard guard(Device);
    EXPECT_FALSE(PollRuns(Device));
  }
  EXPECT_TRUE(PollRuns(Device));
  try {
    TSerialPortGuard guard(Device);
    throw EMyException(QStringLiteral("print failed"));
  } catch (const EMyException&) {
  }
  EXPECT_TRUE(PollRuns(Device));
  // Guards nest on one thread: the driver opens the port inside the print command's session.
  {
    TSerialPortGuard outer(Device);
    { TSerialPortGuard inner(Device); }
    EXPECT_FALSE(PollRuns(Device));
  }
  EXPECT_TRUE(PollRuns(Device));
}

TEST_F(SerialPortLock, APrintWaitsForARunningPollToEnd) {
  PortTest::THeldMonitorPoll poll(Device);
  ASSERT_TRUE(poll.Acquired);
  std::thread ender([&poll] {
    std::this_thread::sleep_for(100ms);
    poll.Release();
  });
  EXPECT_NO_THROW(TSerialPortGuard guard(Device, 30000ms));
  ender.join();
}

TEST_F(SerialPortLock, APortTheMonitorKeepsIsBusyAndTheFailedPrintReleasesNothing) {
  PortTest::THeldMonitorPoll poll(Device);
  ASSERT_TRUE(poll.Acquired);
  try {
    TSerialPortGuard guard(Device, 50ms);
    FAIL() << "the guard took a port the monitor holds";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("in use by the printer status monitor")))
        << e.Message().toStdString();
  }
  // The failed guard did not give back the monitor's hold: a second one is refused too.
  EXPECT_THROW(TSerialPortGuard(Device, 50ms), EMyException);
  poll.Release();
  // And it left no pause behind: polling goes on.
  EXPECT_TRUE(PollRuns(Device));
}

TEST_F(SerialPortLock, ALinkAndItsDeviceShareOneLock) {
  QFile(Device).open(QIODevice::WriteOnly);
  const QString link = Folder + "/link";
  ASSERT_TRUE(QFile::link(Device, link));
  EXPECT_EQ(SerialDeviceLockKey(link), SerialDeviceLockKey(Device));
  TSerialPortGuard guard(link);
  EXPECT_FALSE(PollRuns(Device));
}

TEST_F(SerialPortLock, TheSerialPrinterPortHoldsTheDeviceFromOpenToClose) {
  PortTest::PtyPair pty(Folder);
  if (!pty.Ok()) GTEST_SKIP() << "socat did not make a pseudo-terminal pair";
  TPrinterPort port;
  port.QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  port.SetPortName(pty.A);
  port.OpenPort();
  EXPECT_FALSE(PollRuns(pty.A));
  port.ClosePort();
  EXPECT_TRUE(PollRuns(pty.A));

  // A poll that keeps the device longer than a print waits: the open fails with the busy
  // text and the port stays closed; once the poll ended the next open works.
  {
    PortTest::THeldMonitorPoll poll(pty.A);
    ASSERT_TRUE(poll.Acquired);
    try {
      port.OpenPort();
      ADD_FAILURE() << "opened a port the monitor holds";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("in use"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(port.IsOpen());
  }
  port.OpenPort();
  EXPECT_TRUE(port.IsOpen());
  port.ClosePort();
}

}  // namespace
