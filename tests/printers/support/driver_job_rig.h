#pragma once
// The rig of the printer-language driver tests: a job run as the print run drives it, a
// label printed by a driver of any family, whole files read back, and a loopback listener
// that keeps every connection's bytes (a cutter job reconnects).

#include <QFile>
#include <QMutex>
#include <QThread>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "printers/support/fake_printer_label.h"
#include "printers/thermal_printer.h"
#include "support/test_env.h"

namespace DriverTest {

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TJob {
  int Quantity = 1;
  int Copies = 1;
  bool WithoutPrint = false;
  bool Bitmaps = false;  // upload the objects that go as graphics before the format
};

// The job sequence of one label stored under labelName: header, graphics of each column,
// format header, the objects of each column and copy, the end. The port is opened and closed
// around it.
inline void RunLabelJob(TThermalPrinter& driver, TFakePrinterLabel& label, const TJob& job, const QString& labelName) {
  driver.OpenPort();
  if (driver.SendLabelHeader1(false, job.Copies, label.ColumnCount, 1)) {
    if (job.Bitmaps)
      for (int col = 1; col <= label.ColumnCount; ++col) driver.SendLabelBitmaps(col, false, false, 32767);
    driver.SendLabelHeader2(false, labelName);
    for (int col = 1; col <= label.ColumnCount; ++col)
      for (int copy = 1; copy <= job.Copies; ++copy) driver.SendLabelElements(col, copy, job.Copies, 32767);
    driver.FinishLabel(job.Quantity, job.Copies, false, labelName, job.WithoutPrint);
  }
  driver.ClosePort();
}

// A label of 50 x 30 mm printed by a driver of the given model on the given port.
template <class TDriver>
struct TRigOf {
  explicit TRigOf(const QString& port, TPrinters model) : Driver(port, &Label) {
    Driver.SetModel(model);
    Driver.SetDefaultMemoryModules(false, false);
    Label.ThPrinter = &Driver;
  }
  TFakePrinterLabel Label;
  TDriver Driver;
};

// A loopback port nobody listens on: a connection to it is refused.
inline int RefusingPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  return ntohs(addr.sin_port);
}

// Accepts connections one after the other on 127.0.0.1 and keeps what each sent.
class TcpCapture {
 public:
  TcpCapture() {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(FListen, 4);
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
    FThread = std::thread([this] {
      for (;;) {
        const int conn = ::accept(FListen, nullptr, nullptr);
        if (conn < 0) return;
        QByteArray data;
        char buffer[65536];
        for (;;) {
          const ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
          if (n <= 0) break;
          data.append(buffer, n);
        }
        ::close(conn);
        QMutexLocker lock(&FMutex);
        FConnections << data;
      }
    });
  }
  ~TcpCapture() {
    ::shutdown(FListen, SHUT_RDWR);
    ::close(FListen);
    if (FThread.joinable()) FThread.join();
  }
  QString PortName() const { return QStringLiteral("TCP_127.0.0.1:%1").arg(Port); }
  // The bytes of the first count connections, once they have ended (empty after 10 s).
  QList<QByteArray> Connections(int count) {
    for (int i = 0; i < 1000; ++i) {
      {
        QMutexLocker lock(&FMutex);
        if (FConnections.size() >= count) return FConnections;
      }
      QThread::msleep(10);
    }
    return {};
  }
  int Port = 0;

 private:
  int FListen = -1;
  QMutex FMutex;
  QList<QByteArray> FConnections;
  std::thread FThread;
};

}  // namespace DriverTest
