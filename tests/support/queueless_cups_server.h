#pragma once
// A CUPS server on 127.0.0.1 that knows no queue: every IPP request it is sent is answered
// "client-error-not-found", as a real server answers a queue name it does not have. Point
// CUPS_SERVER at Address(). Header-only; every test program may use it.

#include <QByteArray>
#include <QString>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestEnv {

class TQueuelessCupsServer {
 public:
  TQueuelessCupsServer() {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (FListen < 0 || ::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FListen, 8) != 0 || ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(FWake, O_CLOEXEC) != 0)
      return;
    FPort = ntohs(address.sin_port);
    FServe = std::thread([this] { Serve(); });
  }
  ~TQueuelessCupsServer() {
    if (FWake[1] >= 0) (void)!::write(FWake[1], "x", 1);
    if (FServe.joinable()) FServe.join();
    for (const int fd : {FListen, FWake[0], FWake[1]})
      if (fd >= 0) ::close(fd);
  }
  TQueuelessCupsServer(const TQueuelessCupsServer&) = delete;
  TQueuelessCupsServer& operator=(const TQueuelessCupsServer&) = delete;

  bool Listening() const { return FPort != 0; }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(FPort); }

 private:
  // libcups holds one connection open while it makes the next (a lookup of a named queue asks
  // on a connection of its own): each connection is served on a thread of its own.
  void Serve() {
    std::vector<std::thread> answering;
    for (;;) {
      pollfd p[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
      if ((::poll(p, 2, -1) < 0 && errno != EINTR) || p[1].revents) break;
      const int connection = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection >= 0) answering.emplace_back([this, connection] { Answer(connection); });
    }
    for (std::thread& t : answering) t.join();
  }
  void Answer(int connection) {
    QByteArray pending;
    for (char buffer[65536];;) {
      pollfd p[2] = {{connection, POLLIN, 0}, {FWake[0], POLLIN, 0}};
      if (::poll(p, 2, -1) < 0 && errno != EINTR) break;
      if (p[1].revents) break;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, n);
      const QByteArray replies = Replies(pending);
      if (!replies.isEmpty()) ::send(connection, replies.constData(), size_t(replies.size()), MSG_NOSIGNAL);
    }
    ::close(connection);
  }
  // The answers to the requests that are whole in pending, taken from it (a request's body
  // follows its head, Content-Length bytes of it).
  static QByteArray Replies(QByteArray& pending) {
    QByteArray replies;
    for (;;) {
      const qsizetype headEnd = pending.indexOf("\r\n\r\n");
      if (headEnd < 0) break;
      const QByteArray head = pending.left(headEnd).toLower() + "\r\n";
      const qsizetype field = head.indexOf("content-length:");
      const qsizetype length =
          field < 0 ? 0 : head.mid(field + 15, head.indexOf("\r\n", field) - field - 15).trimmed().toLongLong();
      const qsizetype end = headEnd + 4 + length;
      if (pending.size() < end) break;
      const QByteArray requestId = length >= 8 ? pending.mid(headEnd + 4 + 4, 4) : QByteArray(4, '\0');
      pending.remove(0, end);
      replies += NotFound(requestId);
    }
    return replies;
  }

  static QByteArray NotFound(const QByteArray& requestId) {
    const auto attribute = [](char tag, const QByteArray& name, const QByteArray& value) {
      QByteArray a(1, tag);
      a += char(name.size() >> 8), a += char(name.size()), a += name;
      a += char(value.size() >> 8), a += char(value.size()), a += value;
      return a;
    };
    QByteArray body("\x02\x00\x04\x06", 4);  // IPP 2.0, client-error-not-found
    body += requestId;
    body += '\x01';  // operation attributes
    body += attribute('\x47', "attributes-charset", "utf-8");
    body += attribute('\x48', "attributes-natural-language", "en");
    body += '\x03';  // end of attributes
    return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
  }

  int FListen = -1;
  int FWake[2] = {-1, -1};  // written once: every thread ends
  int FPort = 0;
  std::thread FServe;
};

}  // namespace TestEnv
