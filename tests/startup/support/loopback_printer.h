#pragma once
// A TCP printer on the loopback interface for the command-line print tests. Header-only.

#include <QByteArray>
#include <QString>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

// A TCP printer on the loopback interface that keeps what every connection sends until the
// program closes one after a job holding `formats` quantities.
class TLoopbackPrinter {
 public:
  TLoopbackPrinter() {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListener, 8) != 0)
      return;
    socklen_t length = sizeof address;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length);
    Port = QStringLiteral("TCP_127.0.0.1:%1").arg(ntohs(address.sin_port));
  }
  ~TLoopbackPrinter() {
    if (FThread.joinable()) FThread.join();
    ::close(FListener);
  }
  void Receive(int formats) {
    FThread = std::thread([this, formats] {
      for (;;) {
        timeval wait{15, 0};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(FListener, &set);
        if (::select(FListener + 1, &set, nullptr, nullptr, &wait) <= 0) return;
        const int connection = ::accept(FListener, nullptr, nullptr);
        if (connection < 0) return;
        char buffer[4096];
        for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;) Received.append(buffer, qsizetype(n));
        ::close(connection);
        if (Received.count("^PQ") >= formats) return;
      }
    });
  }
  QByteArray Take() {
    if (FThread.joinable()) FThread.join();
    return Received;
  }
  QString Port;  // empty when no listener could be made
  QByteArray Received;

 private:
  int FListener = -1;
  std::thread FThread;
};
