#include "platform/serial_port.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/parallel_port.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A pseudo-terminal: the test holds the master, the device under test opens the slave.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    Master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Master, 0);
    ASSERT_EQ(::grantpt(Master), 0);
    ASSERT_EQ(::unlockpt(Master), 0);
    Slave = QString::fromLocal8Bit(::ptsname(Master));
  }
  void TearDown() override { ::close(Master); }
  int Master = -1;
  QString Slave;
};

TEST_F(Pty, FlagWordAndLineSettingsReachTermios) {
  using namespace DcbFlags;
  TCommDevice dev;
  ASSERT_TRUE(dev.Open(Slave, TCommDevice::OpenExisting));
  EXPECT_TRUE(dev.IsTerminal());
  struct TCase {
    TDCB Dcb;
    tcflag_t CflagSet, CflagClear, IflagSet, IflagClear;
  };
  const TCase cases[] = {
      // 1: binary only, the ZPL default
      {{38400, fBinary, 8, 0, 0}, CS8, PARENB | CSTOPB | CRTSCTS, 0, IXON | IXOFF | INPCK},
      // 5: binary with CTS output flow control
      {{9600, fBinary | fOutxCtsFlow, 8, 0, 0}, CS8 | CRTSCTS, PARENB, 0, IXON},
      // XON/XOFF both ways, parity checked, two stop bits
      {{19200, fBinary | fParity | fOutX | fInX, 8, 0, 2}, CS8 | CSTOPB, CRTSCTS, IXON | IXOFF | INPCK, 0},
      // RTS handshake also means hardware flow
      {{115200, fBinary | (2u << fRtsControlShift), 8, 0, 0}, CS8 | CRTSCTS, CSTOPB, 0, 0},
  };
  // A pseudo-terminal always keeps 8 data bits and no parity, so those are not tried here.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Dcb.Flags);
    ASSERT_TRUE(dev.SetCommState(c.Dcb));
    termios t{};
    ASSERT_EQ(::tcgetattr(dev.Fd(), &t), 0);
    EXPECT_EQ(t.c_cflag & (c.CflagSet | CSIZE), c.CflagSet);
    EXPECT_EQ(t.c_cflag & c.CflagClear, 0u);
    EXPECT_EQ(t.c_iflag & c.IflagSet, c.IflagSet);
    EXPECT_EQ(t.c_iflag & c.IflagClear, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);  // raw whatever the word says
    TDCB back;
    ASSERT_TRUE(dev.GetCommState(back));
    EXPECT_EQ(back.BaudRate, c.Dcb.BaudRate);
    EXPECT_EQ(back.ByteSize, c.Dcb.ByteSize);
    EXPECT_EQ(back.Parity, c.Dcb.Parity);
    EXPECT_EQ(back.Flags, c.Dcb.Flags);
  }
  EXPECT_FALSE(dev.SetCommState({12345, fBinary, 8, 0, 0}));  // a rate termios does not have
}

TEST_F(Pty, OpenIsExclusive) {
  TCommDevice first, second;
  ASSERT_TRUE(first.Open(Slave, TCommDevice::OpenExisting));
  EXPECT_FALSE(second.Open(Slave, TCommDevice::OpenExisting));
  first.Close();
  EXPECT_TRUE(second.Open(Slave, TCommDevice::OpenExisting));
}

TEST_F(Pty, ReadTimeoutsKeepTheirMeaning) {
  TCommDevice dev;
  ASSERT_TRUE(dev.Open(Slave, TCommDevice::OpenExisting));
  char buf[16] = {};

  // Interval: the bytes that came, once the line has been silent for the interval.
  dev.SetCommTimeouts({50, 0, 0, 0, 0});
  ASSERT_EQ(::write(Master, "abc", 3), 3);
  EXPECT_EQ(dev.Read(buf, sizeof buf), 3);
  EXPECT_EQ(QByteArray(buf, 3), "abc");

  // Total: nothing came, so nothing is returned once it runs out.
  dev.SetCommTimeouts({0, 0, 30, 0, 0});
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0);

  // Interval MAXDWORD with no totals: what waits, at once; stops at the asked length.
  dev.SetCommTimeouts({MAXDWORD, 0, 0, 0, 0});
  EXPECT_EQ(dev.Read(buf, sizeof buf), 0);
  ASSERT_EQ(::write(Master, "0123456789", 10), 10);
  QThread::msleep(20);
  EXPECT_EQ(dev.Read(buf, 4), 4);
  EXPECT_EQ(dev.Read(buf, sizeof buf), 6);
  EXPECT_EQ(QByteArray(buf, 6), "456789");

  // fNull drops received NUL bytes.
  ASSERT_TRUE(dev.SetCommState({9600, DcbFlags::fBinary | DcbFlags::fNull, 8, 0, 0}));
  dev.SetCommTimeouts({50, 0, 0, 0, 0});
  ASSERT_EQ(::write(Master, "a\0b\0", 4), 4);
  EXPECT_EQ(dev.Read(buf, sizeof buf), 2);
  EXPECT_EQ(QByteArray(buf, 2), "ab");
}

TEST_F(Pty, WriteStopsAtTheTotalTimeoutWithTheCountWritten) {
  TCommDevice dev;
  ASSERT_TRUE(dev.Open(Slave, TCommDevice::OpenExisting));
  dev.SetCommTimeouts({0, 0, 0, 0, 100});
  const QByteArray big(4 << 20, 'x');  // far more than the terminal buffers; nobody reads
  const std::int64_t n = dev.Write(big.constData(), big.size());
  EXPECT_GT(n, 0);
  EXPECT_LT(n, big.size());
  EXPECT_EQ(dev.LastError(), ETIMEDOUT);
  std::uint32_t errors = 1;
  TComStat stat;
  EXPECT_TRUE(dev.ClearCommError(errors, &stat));
  EXPECT_EQ(errors, 0u);
  EXPECT_FALSE(stat.CtsHold);
}

TEST(CommDevice, FilesAndMissingDevices) {
  const QString dir = TestEnv::FreshFolder("comm_device");
  TCommDevice dev;
  EXPECT_FALSE(dev.Open(dir + "/ttyS99", TCommDevice::OpenExisting));  // never created
  EXPECT_FALSE(QFile::exists(dir + "/ttyS99"));
  EXPECT_EQ(dev.LastError(), ENOENT);

  ASSERT_TRUE(dev.Open(dir + "/f.prn", TCommDevice::CreateAlways));
  EXPECT_FALSE(dev.IsTerminal());
  std::uint32_t errors = 0;
  EXPECT_FALSE(dev.ClearCommError(errors, nullptr));  // as the classic call fails on files
  TDCB dcb;
  EXPECT_FALSE(dev.SetCommState(dcb));
  EXPECT_EQ(dev.Write("12345", 5), 5);
  TCommDevice other;
  EXPECT_FALSE(other.Open(dir + "/f.prn", TCommDevice::CreateAlways));  // not shared, not truncated
  dev.Close();
  QFile f(dir + "/f.prn");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "12345");
}

// A file that must exist (a bare port name's): a regular file, or a link to one, opens and is
// truncated; nothing else opens, and nothing is created, not even where a link points.
TEST(CommDevice, AnExistingFileOpensOnlyWhereARegularFileStands) {
  const QString dir = TestEnv::FreshFolder("existing_file");
  WriteAll(dir + "/file.prn", "earlier");
  ASSERT_TRUE(QFile::link(dir + "/file.prn", dir + "/link.prn"));
  ASSERT_TRUE(QFile::link(dir + "/nothere.prn", dir + "/dangling.prn"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
  ASSERT_TRUE(QDir().mkdir(dir + "/folder"));
  struct {
    const char* Name;
    int Error;  // 0: opens
  } const cases[] = {{"file.prn", 0},          {"link.prn", 0},  {"missing.prn", ENOENT},
                     {"dangling.prn", ENOENT}, {"pipe", EINVAL}, {"folder", EISDIR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(dir + "/file.prn", "earlier");
    TCommDevice dev;
    EXPECT_EQ(dev.Open(dir + "/" + c.Name, TCommDevice::ExistingFile), c.Error == 0);
    EXPECT_EQ(dev.LastError(), c.Error);
    if (c.Error == 0) {
      EXPECT_EQ(dev.Write("new", 3), 3);
      dev.Close();
      EXPECT_EQ(ReadAll(dir + "/file.prn"), QByteArray("new"));
    }
  }
  EXPECT_FALSE(QFileInfo::exists(dir + "/missing.prn"));
  EXPECT_FALSE(QFileInfo::exists(dir + "/nothere.prn"));
}

TEST(DeviceLists, SerialAndParallelDevicesInOrder) {
  const QString dev = TestEnv::FreshFolder("device_lists");
  QDir().mkpath(dev + "/usb");
  QDir().mkpath(dev + "/serial/by-id");
  for (const char* n : {"ttyS10", "ttyS2", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttyX0", "tty1", "lp1", "lp0", "lpx",
                        "usb/lp0", "serial/by-id/b", "serial/by-id/a"}) {
    QFile f(dev + "/" + n);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QStringList serial = ListSerialDevices(dev);
  serial.replaceInStrings(dev, "D");
  EXPECT_EQ(serial, QStringList({"D/ttyS2", "D/ttyS10", "D/ttyUSB0", "D/ttyUSB1", "D/ttyACM0", "D/serial/by-id/a",
                                 "D/serial/by-id/b"}));
  QStringList parallel = ListParallelDevices(dev);
  parallel.replaceInStrings(dev, "D");
  EXPECT_EQ(parallel, QStringList({"D/usb/lp0", "D/lp0", "D/lp1"}));
  EXPECT_EQ(ParallelDevicePath(1, dev), dev + "/usb/lp0");
  EXPECT_EQ(ParallelDevicePath(2, dev), dev + "/lp1");
}

}  // namespace
