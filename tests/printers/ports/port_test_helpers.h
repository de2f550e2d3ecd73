#pragma once
// Far ends for port tests: a socat pseudo-terminal pair and a reader of its device (the
// loopback TCP peers are in support/loopback_listener.h).

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/serial_port.h"

namespace PortTest {

// Every byte value, then a pattern that never repeats within 251 bytes, size bytes in all.
inline QByteArray Payload(int size) {
  QByteArray b;
  b.reserve(size);
  for (int i = 0; i < 256 && b.size() < size; ++i) b.append(char(i));
  for (int i = 0; b.size() < size; ++i) b.append(char((i * 7 + i / 251) % 256));
  return b;
}

// Two linked pseudo-terminals made by socat; each end is a /dev/pts device.
class PtyPair {
 public:
  explicit PtyPair(const QString& folder) {
    FProcess.setProgram(QStringLiteral("socat"));
    FProcess.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                           QStringLiteral("pty,raw,echo=0,link=%1/a").arg(folder),
                           QStringLiteral("pty,raw,echo=0,link=%1/b").arg(folder)});
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start();
    if (!FProcess.waitForStarted(5000)) return;
    for (int i = 0; i < 100; ++i) {
      A = QFileInfo(folder + "/a").symLinkTarget();
      B = QFileInfo(folder + "/b").symLinkTarget();
      if (!A.isEmpty() && !B.isEmpty()) break;
      QThread::msleep(50);
    }
    // socat ends a direction when it reads EIO from a master whose slave nobody holds (before
    // the test opens it, or after it closes with bytes still in flight): keep both held.
    if (Ok()) {
      FHoldA = ::open(A.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      FHoldB = ::open(B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
  }
  ~PtyPair() {
    if (FHoldA >= 0) ::close(FHoldA);
    if (FHoldB >= 0) ::close(FHoldB);
    FProcess.kill();
    FProcess.waitForFinished(3000);
  }
  bool Ok() const { return !A.isEmpty() && !B.isEmpty(); }
  QString A, B;

 private:
  QProcess FProcess;
  int FHoldA = -1;
  int FHoldB = -1;
};

// COM names mapped to devices in the test program's registry for this object's lifetime.
// The registry lasts as long as the test program and a COM name goes to the first device
// mapped to it, so a mapping an earlier test left behind would send a later test's COM port
// to the earlier test's pseudo-terminal: by then another test program may own that device
// number, and the port, opened there, takes that program's device from it.
class ComMapping {
 public:
  ComMapping() = default;
  ComMapping(const ComMapping&) = delete;
  ComMapping& operator=(const ComMapping&) = delete;
  ~ComMapping() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kKey, false)) return;
    for (const QString& device : FDevices) reg.DeleteValue(device);
  }
  // Maps com ("COM7") to device, dropping any device mapped to that name before.
  bool Map(const QString& device, const QString& com) {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kKey, true)) return false;
    QStringList names;
    reg.GetValueNames(names);
    for (const QString& name : names)
      if (reg.GetDataType(name) == rdString && reg.ReadString(name).trimmed().compare(com, Qt::CaseInsensitive) == 0)
        reg.DeleteValue(name);
    reg.WriteString(device, com);
    FDevices << device;
    return true;
  }

 private:
  static constexpr const char* kKey = "\\HARDWARE\\DEVICEMAP\\SERIALCOMM";
  QStringList FDevices;
};

// Reads a device on a thread until it has expected bytes or nothing came for idleMs.
class DeviceReader {
 public:
  DeviceReader(const QString& path, std::int64_t expected, int idleMs = 3000) {
    FThread = std::thread([=, this] {
      TCommDevice dev;
      if (!dev.Open(path, TCommDevice::OpenExisting)) return;
      TCommTimeouts t;
      t.ReadIntervalTimeout = 50;
      t.ReadTotalTimeoutConstant = std::uint32_t(idleMs);
      dev.SetCommTimeouts(t);
      QByteArray buffer(65536, '\0');
      while (Size() < expected) {
        const std::int64_t n = dev.Read(buffer.data(), buffer.size());
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(FMutex);
        FData.append(buffer.constData(), n);
      }
    });
  }
  ~DeviceReader() { Join(); }
  QByteArray Join() {
    if (FThread.joinable()) FThread.join();
    return FData;
  }
  std::int64_t Size() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FData.size();
  }

 private:
  std::mutex FMutex;
  QByteArray FData;
  std::thread FThread;
};

}  // namespace PortTest
