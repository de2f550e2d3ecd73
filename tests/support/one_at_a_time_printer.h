#pragma once
// A printer program on 127.0.0.1 as a user sets one up to try the program: it serves one
// connection at a time and is started again after each, like a listening netcat in a loop. It
// listens, takes one connection, reads it to its end, closes it, closes its listening socket
// (the kernel then resets every connection still waiting in the queue, whose bytes it had
// acknowledged) and listens again on the same port. With DropQueuedAfter n, once it served n
// connections it waits, before it stops listening, until the next connection waits in its
// queue: the moment a busy machine gives now and then, when a print connects while the
// printer still ends the connection before. Header-only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace TestEnv {

class TOneAtATimePrinter {
 public:
  explicit TOneAtATimePrinter(int dropQueuedAfter = -1) : FDropQueuedAfter(dropQueuedAfter) {
    if (::pipe2(FWake, O_CLOEXEC) != 0) return;
    const int listener = Listen(0);
    if (listener < 0) return;
    FThread = std::thread([this, listener] { Serve(listener); });
  }
  ~TOneAtATimePrinter() {
    if (FThread.joinable()) {
      (void)!::write(FWake[1], "x", 1);
      FThread.join();
    }
    for (const int fd : FWake)
      if (fd >= 0) ::close(fd);
  }
  TOneAtATimePrinter(const TOneAtATimePrinter&) = delete;
  TOneAtATimePrinter& operator=(const TOneAtATimePrinter&) = delete;

  bool Listening() const { return Port != 0; }
  QString PortName() const { return QStringLiteral("TCP_127.0.0.1:%1").arg(Port); }
  // The connections it served to their end, once there are count of them (those there are
  // when none came for 30 s).
  QList<QByteArray> Served(int count) {
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, std::chrono::seconds(30), [&] { return FServed.size() >= count; });
    return FServed;
  }
  // The connections its listening socket dropped from its queue when it closed.
  int Dropped() {
    std::lock_guard lock(FMutex);
    return FDropped;
  }

  int Port = 0;

 private:
  // A listening socket on Port (0: one the system hands out, kept in Port), or -1.
  int Listen(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      return -1;
    }
    Port = ntohs(address.sin_port);
    return fd;
  }
  // Waits until fd is readable; false once the printer is being closed.
  bool WaitReadable(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    while (::poll(p, 2, -1) < 0)
      if (errno != EINTR) return false;
    return !(p[1].revents & POLLIN);
  }
  // Resets a connection unread, as closing the listener does to one in its queue.
  static void Reset(int connection) {
    const linger reset{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(connection);
  }
  void Serve(int listener) {
    while (listener >= 0 && WaitReadable(listener)) {
      const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      QByteArray bytes;
      char buffer[65536];
      bool closing = false;
      for (;;) {
        if (!WaitReadable(connection)) {
          closing = true;
          break;
        }
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, n);
      }
      ::close(connection);
      int served;
      {
        std::lock_guard lock(FMutex);
        FServed << bytes;
        served = int(FServed.size());
      }
      FChanged.notify_all();
      if (closing) break;
      if (served == FDropQueuedAfter) {
        // The next connection comes while this program still ends the one before, and the
        // sender is through with it (its end arrived) when the program stops listening.
        if (!WaitReadable(listener)) break;
        const int queued = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (queued >= 0) {
          pollfd p[2] = {{queued, POLLRDHUP, 0}, {FWake[0], POLLIN, 0}};
          while (::poll(p, 2, 30000) < 0 && errno == EINTR) {
          }
          Reset(queued);
          std::lock_guard lock(FMutex);
          ++FDropped;
        }
      }
      // The program ends: its listening socket goes, and with it the connections queued there.
      ::close(listener);
      listener = Listen(Port);  // started again
    }
    if (listener >= 0) ::close(listener);
  }

  int FDropQueuedAfter;
  int FWake[2] = {-1, -1};
  std::mutex FMutex;
  std::condition_variable FChanged;
  QList<QByteArray> FServed;
  int FDropped = 0;
  std::thread FThread;
};

}  // namespace TestEnv
