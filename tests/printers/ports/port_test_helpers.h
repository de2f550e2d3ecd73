#pragma once
// Far ends for port tests: a socat pseudo-terminal pair, a loopback TCP listener that
// keeps what it receives, and one that accepts but never reads.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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
      FHoldA = ::open(A.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      FHoldB = ::open(B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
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

// A listener on 127.0.0.1 and a free port. With read set it keeps everything one
// connection sends until the peer closes; without, it accepts and never reads.
class TcpListener {
 public:
  explicit TcpListener(bool read, int receiveBuffer = 0) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receiveBuffer > 0) ::setsockopt(FListen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(FListen, 1);
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
    FThread = std::thread([this, read] {
      FConn = ::accept(FListen, nullptr, nullptr);
      if (FConn < 0 || !read) return;
      char buffer[65536];
      for (;;) {
        const ssize_t n = ::recv(FConn, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        FData.append(buffer, n);
      }
    });
  }
  ~TcpListener() {
    ::shutdown(FListen, SHUT_RDWR);
    ::close(FListen);
    if (FThread.joinable()) FThread.join();
    if (FConn >= 0) ::close(FConn);
  }
  // Waits for the reading listener's connection to end.
  QByteArray Received() {
    if (FThread.joinable()) FThread.join();
    return FData;
  }
  int Port = 0;

 private:
  int FListen = -1;
  int FConn = -1;
  QByteArray FData;
  std::thread FThread;
};

}  // namespace PortTest
