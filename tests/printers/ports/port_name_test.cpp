#include "printers/ports/port_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/registry.h"
#include "support/test_env.h"

namespace {

struct TCase {
  const char* Name;
  TPortKind Kind;
  const char* Path;  // device or file; queue or device URI for the spooler
  const char* Host;
  int Port;
  int Number;
};

// devRoot holds usb/lp1 only, so LPT2 is the USB printer and LPT1 the old parallel port.
class PortName : public ::testing::Test {
 protected:
  void SetUp() override {
    Dev = TestEnv::FreshFolder("port_name_dev");
    QDir().mkpath(Dev + "/usb");
    QFile f(Dev + "/usb/lp1");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    Queues = [](const QString& name) {
      return name == "Zebra_ZT410" || name == "office/duplex" ? TQueueVerdict::Known : TQueueVerdict::Unknown;
    };
    Old = qgetenv("VEROLANT_REGISTRY_DIR");
    qputenv("VEROLANT_REGISTRY_DIR", TestEnv::FreshFolder("port_name_registry").toLocal8Bit());
  }
  void TearDown() override { qputenv("VEROLANT_REGISTRY_DIR", Old); }
  QString Dev;
  TQueueExists Queues;
  QByteArray Old;
};

TEST_F(PortName, AnchoredRulesInOrder) {
  const QString d = "DEV";
  const TCase cases[] = {
      {"", TPortKind::None, "", "", 9100, 0},
      {"COM1", TPortKind::Serial, "DEV/ttyS0", "", 9100, 1},
      {"COM3:", TPortKind::Serial, "DEV/ttyS2", "", 9100, 3},
      {"com12:", TPortKind::Serial, "DEV/ttyS11", "", 9100, 12},
      {"LPT1:", TPortKind::Parallel, "DEV/lp0", "", 9100, 1},
      {"lpt2", TPortKind::Parallel, "DEV/usb/lp1", "", 9100, 2},
      {"TCP_192.168.0.5", TPortKind::Tcp, "", "192.168.0.5", 9100, 0},
      {"TCP_printer.local:6101", TPortKind::Tcp, "", "printer.local", 6101, 0},
      {"TCP_[fe80::1]:9101", TPortKind::Tcp, "", "fe80::1", 9101, 0},
      {"TCP_host:70000", TPortKind::Tcp, "", "host", 0, 0},
      {"\\\\server\\Zebra", TPortKind::Spooler, "\\\\server\\Zebra", "", 9100, 0},
      {"/dev/ttyUSB0", TPortKind::Serial, "/dev/ttyUSB0", "", 9100, 0},
      {"/dev/pts/7", TPortKind::Serial, "/dev/pts/7", "", 9100, 0},
      {"/dev/serial/by-id/usb-FTDI-if00", TPortKind::Serial, "/dev/serial/by-id/usb-FTDI-if00", "", 9100, 0},
      {"/dev/usb/lp0", TPortKind::Parallel, "/dev/usb/lp0", "", 9100, 0},
      {"/dev/lp3", TPortKind::Parallel, "/dev/lp3", "", 9100, 0},
      {"Zebra_ZT410", TPortKind::Spooler, "Zebra_ZT410", "", 9100, 0},
      {"office/duplex", TPortKind::Spooler, "office/duplex", "", 9100, 0},
      // A device URI goes through the queue installed for that device.
      {"usb://Maker/Model?serial=7", TPortKind::Spooler, "usb://Maker/Model?serial=7", "", 9100, 0},
      {"tofile:/var/spool/out", TPortKind::Spooler, "tofile:/var/spool/out", "", 9100, 0},
      {"C:/out/job.prn", TPortKind::File, "C:/out/job.prn", "", 9100, 0},
      // Names that only look like ports: files with a folder, queues without one.
      {"/srv/Company:1/out.prn", TPortKind::File, "/srv/Company:1/out.prn", "", 9100, 0},
      {"COMPANY:labels.prn", TPortKind::Spooler, "COMPANY:labels.prn", "", 9100, 0},
      {"COMX:", TPortKind::Spooler, "COMX:", "", 9100, 0},
      {"COM0", TPortKind::Spooler, "COM0", "", 9100, 0},
      {"/tmp/LPT1:/x", TPortKind::File, "/tmp/LPT1:/x", "", 9100, 0},
      {"tcp_192.168.0.5", TPortKind::Spooler, "tcp_192.168.0.5", "", 9100, 0},
      {"/home/ann/TCP_jobs/a.prn", TPortKind::File, "/home/ann/TCP_jobs/a.prn", "", 9100, 0},
      {"C:\\out\\job.prn", TPortKind::File, "C:\\out\\job.prn", "", 9100, 0},
      // A name without a folder is a queue, known or not (see below for a file already there).
      {"out.prn", TPortKind::Spooler, "out.prn", "", 9100, 0},
      {"labelq", TPortKind::Spooler, "labelq", "", 9100, 0},
      {"spool/out.prn", TPortKind::File, "spool/out.prn", "", 9100, 0},
      {"/dev/null", TPortKind::File, "/dev/null", "", 9100, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPortAddress a = ClassifyPortName(QString::fromUtf8(c.Name), Queues, Dev);
    EXPECT_EQ(a.Kind, c.Kind);
    const QString expected = QString::fromUtf8(c.Path).replace(d, Dev);
    EXPECT_EQ(a.Kind == TPortKind::Spooler ? a.Queue + a.DeviceUri : a.Path, expected);
    EXPECT_TRUE(a.Queue.isEmpty() || a.DeviceUri.isEmpty());
    EXPECT_EQ(a.Host, QString::fromUtf8(c.Host));
    EXPECT_EQ(a.TcpPort, c.Port);
    EXPECT_EQ(a.Number, c.Number);
  }
}

// A name without a folder names a file only where one is already there, in the folder the
// program runs in, and the spooler said it has no queue of that name; a queue of that name
// wins. Anything else of that form is a queue, so a spooler that is away or lacks the queue
// never turns it into a new file. While the spooler cannot be asked, a file or folder there is
// marked as possibly the queue, for the open to refuse.
TEST_F(PortName, ABareNameIsAFileOnlyWhereOneIsThere) {
  const QString folder = TestEnv::FreshFolder("port_name_cwd");
  for (const char* name : {"present.prn", "Zebra_ZT410"}) {
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(folder).mkpath("spool/sub"));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder));
  QStringList asked;
  const TQueueExists queues = [&](const QString& name) {
    asked << name;
    return Queues(name);
  };
  const TQueueExists away = [](const QString&) { return TQueueVerdict::Unasked; };
  const TPortAddress present = ClassifyPortName("present.prn", queues, Dev);
  const TPortAddress absent = ClassifyPortName("absent.prn", queues, Dev);
  const TPortAddress queue = ClassifyPortName("Zebra_ZT410", queues, Dev);
  const TPortAddress presentAway = ClassifyPortName("present.prn", away, Dev);
  const TPortAddress folderAway = ClassifyPortName("spool", away, Dev);
  const TPortAddress absentAway = ClassifyPortName("absent.prn", away, Dev);
  const TPortAddress pathAway = ClassifyPortName("spool/sub", away, Dev);
  QDir::setCurrent(previous);
  EXPECT_EQ(present.Kind, TPortKind::File);
  EXPECT_EQ(present.Path, "present.prn");
  EXPECT_FALSE(present.QueueUnasked);
  EXPECT_EQ(absent.Kind, TPortKind::Spooler);
  EXPECT_EQ(absent.Queue, "absent.prn");
  EXPECT_EQ(queue.Kind, TPortKind::Spooler);
  EXPECT_EQ(asked, (QStringList{"present.prn", "Zebra_ZT410"})) << "a name nothing is there for needs no question";
  for (const TPortAddress& a : {presentAway, folderAway}) {
    EXPECT_EQ(a.Kind, TPortKind::File);
    EXPECT_TRUE(a.QueueUnasked);
  }
  EXPECT_EQ(absentAway.Kind, TPortKind::Spooler);
  EXPECT_EQ(pathAway.Kind, TPortKind::File);
  EXPECT_FALSE(pathAway.QueueUnasked) << "a name with a folder is a path";
}

TEST_F(PortName, RegistryMapsComPortsToDevices) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\HARDWARE\\DEVICEMAP\\SERIALCOMM", true));
  reg.WriteString("/dev/ttyUSB0", "COM3");
  reg.WriteString("ttyACM1", "com4");
  EXPECT_EQ(SerialDeviceForComPort(3, Dev), "/dev/ttyUSB0");
  EXPECT_EQ(ClassifyPortName("COM3:", Queues, Dev).Path, "/dev/ttyUSB0");
  EXPECT_EQ(SerialDeviceForComPort(4, Dev), Dev + "/ttyACM1");
  EXPECT_EQ(SerialDeviceForComPort(5, Dev), Dev + "/ttyS4");  // unmapped

  // The names a port list offers: the mapped ones and one per ttySn, each once, sorted as text;
  // a value that names no COM port is left out.
  reg.WriteString("ttyUSB7", "printer");
  for (const char* device : {"ttyS0", "ttyS11", "ttyS3", "ttyUSB0"}) {
    QFile f(Dev + "/" + device);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(KnownComPortNames(Dev), (QStringList{"COM1", "COM12", "COM3", "COM4"}));
}

}  // namespace
