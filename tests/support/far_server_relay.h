#pragma once
// A server a long way off, in front of a local one: a TCP port on 127.0.0.1 whose connections are
// handed on, byte for byte both ways, to a domain socket (a private cupsd's or PostgreSQL
// cluster's). Each connection's answer to the connect comes late, as over a slow or lossy link:
// the port drops the connect's packets (a socket filter on the listener, so the kernel never
// answers them) until the connecting socket has waited SlowConnectMs, and the client's stack sends
// its next retry (one, three, seven seconds after the first) to a port that takes it. A client
// that gives a connect up sooner and starts a new one never connects. With SlowConnectMs 0 the
// connect is answered at once. AnswerDelayMs holds back the server's first answer on each
// connection that long (a server slow to greet, or to take the login); HoldAnswers holds it back
// until the test calls ReleaseAnswers (a moment the test chooses: a stop sent while the client
// waits). Connections() counts the connections the relay took, so a test knows its client
// waits without reading the machine's whole /proc/net/tcp. Needs nothing but loopback; the
// connecting sockets of a slow connect are found in /proc/net/tcp. Header-only.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace TestEnv {

class TFarServerRelay {
 public:
  TFarServerRelay(QByteArray target, int slowConnectMs, int answerDelayMs = 0)
      : FTarget(std::move(target)), FSlowConnectMs(slowConnectMs), FAnswerDelayMs(answerDelayMs) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FListen < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        (FSlowConnectMs > 0 && !Admit(0)) || ::pipe2(FWake, O_CLOEXEC) != 0)
      return;
    Port = ntohs(address.sin_port);
    FThread = std::thread([this] { Serve(); });
  }
  ~TFarServerRelay() {
    if (FThread.joinable()) {
      (void)!::write(FWake[1], "x", 1);
      FThread.join();
    }
    for (const TPair& pair : FPairs) ::close(pair.Client), ::close(pair.Server);
    for (const int fd : {FListen, FWake[0], FWake[1]})
      if (fd >= 0) ::close(fd);
  }
  TFarServerRelay(const TFarServerRelay&) = delete;
  TFarServerRelay& operator=(const TFarServerRelay&) = delete;

  bool Listening() const { return Port != 0; }
  // The connections made so far, each after a wait of at least SlowConnectMs.
  int Connections() const { return FConnections; }
  // The servers' answers wait (also on connections taken later) until ReleaseAnswers.
  void HoldAnswers() { FAnswersHeld = true; }
  void ReleaseAnswers() { FAnswersHeld = false; }

  int Port = 0;  // 0 when no listener could be made

 private:
  // Lets the connect packets of the client's port through (0: none); the others' are dropped.
  // The filter sees a segment from its TCP header on: the source port, then the flags at 13.
  bool Admit(int clientPort) {
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 0),  BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(clientPort), 2, 0),
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 13), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x02, 1, 0),  // SYN
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),  BPF_STMT(BPF_RET | BPF_K, 0),
    };
    const sock_fprog program{sizeof code / sizeof code[0], code};
    return ::setsockopt(FListen, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == 0;
  }
  // The local ports of the sockets that wait for their connect to this port (SYN_SENT).
  std::vector<int> Connecting() const {
    std::vector<int> ports;
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) return ports;
    const QByteArray remote = ":" + QByteArray::number(Port, 16).rightJustified(4, '0').toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "02")
        ports.push_back(fields.at(1).split(':').value(1).toInt(nullptr, 16));
    }
    return ports;
  }
  int ConnectTarget() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, FTarget.constData(), sizeof address.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
  }
  // Hands what arrived at from on to to; false once from ended or to is gone.
  static bool Pass(int from, int to) {
    char buffer[65536];
    ssize_t n;
    do n = ::recv(from, buffer, sizeof buffer, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return false;
    for (ssize_t sent = 0; sent < n;) {
      const ssize_t m = ::send(to, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) return false;
      sent += m;
    }
    return true;
  }
  void Serve() {
    using Clock = std::chrono::steady_clock;
    QHash<int, Clock::time_point> waitingSince;  // connecting sockets by local port
    for (;;) {
      const Clock::time_point before = Clock::now();
      // A server's answer waits while its connection is younger than AnswerDelayMs.
      const auto answers = [&](const TPair& pair) {
        return !FAnswersHeld && before - pair.Since >= std::chrono::milliseconds(FAnswerDelayMs);
      };
      std::vector<pollfd> watched{{FWake[0], POLLIN, 0}, {FListen, POLLIN, 0}};
      for (const TPair& pair : FPairs)
        watched.push_back({pair.Client, POLLIN, 0}),
            watched.push_back({pair.Server, short(answers(pair) ? POLLIN : 0), 0});
      // Every 20 ms the connecting sockets are looked at: the kernel tells nothing of them.
      if (::poll(watched.data(), watched.size(), 20) < 0 && errno != EINTR) return;
      if (watched[0].revents & POLLIN) return;
      const Clock::time_point now = Clock::now();
      QHash<int, Clock::time_point> still;
      for (const int port : FSlowConnectMs > 0 ? Connecting() : std::vector<int>{}) {
        still.insert(port, waitingSince.value(port, now));
        if (now - still.value(port) >= std::chrono::milliseconds(FSlowConnectMs) && port != FAdmitted)
          FAdmitted = Admit(port) ? port : FAdmitted;
      }
      waitingSince = std::move(still);
      // A pair ends when either side ends (a request's answer is whole before its client closes).
      std::vector<TPair> open;
      for (std::size_t i = 0; i < FPairs.size(); ++i) {
        const TPair& pair = FPairs[i];
        const short fromClient = watched[2 + 2 * i].revents, fromServer = watched[3 + 2 * i].revents;
        if ((!fromClient || Pass(pair.Client, pair.Server)) && (!fromServer || Pass(pair.Server, pair.Client))) {
          open.push_back(pair);
        } else {
          ::close(pair.Client);
          ::close(pair.Server);
        }
      }
      if (watched[1].revents & POLLIN) {
        for (int client; (client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
          if (const int server = ConnectTarget(); server >= 0) {
            open.push_back({client, server, Clock::now()});
            ++FConnections;
          } else {
            ::close(client);
          }
        }
      }
      FPairs = std::move(open);
    }
  }

  struct TPair {
    int Client, Server;
    std::chrono::steady_clock::time_point Since;  // when the connection was taken
  };

  QByteArray FTarget;
  int FSlowConnectMs;
  int FAnswerDelayMs;
  int FListen = -1;
  int FWake[2] = {-1, -1};
  int FAdmitted = 0;
  std::atomic<int> FConnections = 0;
  std::atomic<bool> FAnswersHeld = false;
  std::vector<TPair> FPairs;
  std::thread FThread;
};

}  // namespace TestEnv
