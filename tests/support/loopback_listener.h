#pragma once
// A TCP peer on 127.0.0.1 for tests that print to, or talk with, a network device: it listens
// on a port the system hands out, takes connections one after the other, keeps what each sent
// and may answer what arrives, read at a printer's pace (pausing, or a little at a time),
// acknowledge late, or reset a connection once enough arrived or at a chosen byte. Header-only;
// every test program may use it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace TestEnv {

// A loopback port nothing listens on: one the system just handed out and took back.
inline int UnusedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// "127.0.0.1:port" of such a port: a server address (a CUPS server's) that cannot be reached.
inline QString UnusedLoopbackAddress() { return QStringLiteral("127.0.0.1:%1").arg(UnusedLoopbackPort()); }

// A printer's stack that acknowledges what it receives late: each acknowledgement waits for
// the kernel's delayed-acknowledgement timer (40 ms or more on Linux) instead of going at once,
// so for that while the printer holds, and may read, bytes the sender has no acknowledgement
// of. The kernel leaves the mode once the timer fires: set it again after every read.
inline void HoldAcknowledgements(int connection) {
  const int quick = 0;
  ::setsockopt(connection, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
}

// Ends the connection as a printer that dies does: close() then sends a reset, not an orderly
// end.
inline void ResetConnection(int connection) {
  const linger reset{1, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(connection);
}

class TLoopbackListener {
 public:
  enum TPeer {
    Reads,         // reads every connection to its end, answering what arrives
    NeverReads,    // accepts connections and holds them open without reading a byte
    NeverAccepts,  // only listens: connections wait in the queue, or the test takes one with Accept()
  };
  struct TOptions {
    TPeer Peer = Reads;
    int ReceiveBuffer = 0;  // SO_RCVBUF of the accepted connections; 0 keeps the system's
    // The bytes to send back for bytes that just arrived (called on the listener's thread).
    std::function<QByteArray(const QByteArray& arrived)> Answer = nullptr;
    // A printer that dies in the middle of a job: once what a connection received so far
    // satisfies this, the connection is reset at once (what arrived later is never read).
    std::function<bool(const QByteArray& received)> ResetWhen = nullptr;
    // A printer that dies at a chosen byte: it reads up to it, never past, and then resets the
    // connection (0: never).
    qsizetype ResetAt = 0;
    // A printer that reads at its own pace: before each read it waits this long (ms; 0 reads
    // at once), given what the connection received so far; a read then takes what arrived, up
    // to ReadSize bytes. A printer that pauses (paper, ribbon, the pause key) answers a long
    // wait once; a pause ends early when the program closes or resets the connection.
    std::function<int(const QByteArray& received)> WaitBeforeRead = nullptr;
    qsizetype ReadSize = std::numeric_limits<qsizetype>::max();
    // A printer whose stack acknowledges late (HoldAcknowledgements), from its connection's
    // start and after every read.
    bool HoldsAcknowledgements = false;
    // A printer that reads nothing of a connection until this answers true (asked every
    // millisecond or so, for at most the hang guard): its receive buffer fills meanwhile, as a
    // printer's busy with a large graphic does.
    std::function<bool()> ReadsOnceTrue = nullptr;
    // How a printer that read a connection to its end ends it: it closes it in good order, it
    // resets it (a program that closes with a zero linger), or it keeps it open until the
    // listener goes.
    enum TEnd { Closes, Resets, KeepsOpen };
    TEnd EndsConnection = Closes;
    // How long a wait goes on with nothing happening on the socket before it gives up.
    int HangGuardMs = 30000;
  };

  TLoopbackListener() : TLoopbackListener(TOptions{}) {}
  explicit TLoopbackListener(TOptions options) : FOptions(std::move(options)) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FListen < 0) return;
    if (FOptions.ReceiveBuffer > 0)
      ::setsockopt(FListen, SOL_SOCKET, SO_RCVBUF, &FOptions.ReceiveBuffer, sizeof FOptions.ReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&address), &length) != 0 || ::pipe2(FWake, O_CLOEXEC) != 0)
      return;
    Port = ntohs(address.sin_port);
    if (FOptions.Peer == NeverAccepts) return;
    ::fcntl(FListen, F_SETFL, ::fcntl(FListen, F_GETFL) | O_NONBLOCK);
    FThread = std::thread([this] { Serve(); });
  }
  ~TLoopbackListener() {
    if (FThread.joinable()) {
      (void)!::write(FWake[1], "x", 1);
      FThread.join();
    }
    for (const int fd : FHeld) ::close(fd);
    for (const int fd : {FListen, FWake[0], FWake[1]})
      if (fd >= 0) ::close(fd);
  }
  TLoopbackListener(const TLoopbackListener&) = delete;
  TLoopbackListener& operator=(const TLoopbackListener&) = delete;

  bool Listening() const { return Port != 0; }
  QString PortName() const { return QStringLiteral("TCP_127.0.0.1:%1").arg(Port); }

  // With NeverAccepts: the next connection, which the caller then reads, answers and closes.
  int Accept() { return ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC); }
  // With NeverAccepts, once the program gave up its connection: what the printer's stack took
  // of it before (the bytes the kernel holds for a printer that never read), the connection
  // then closed. Empty when no connection waits.
  QByteArray TakeWhatTheStackHeld() {
    const int connection = Accept();
    if (connection < 0) return {};
    QByteArray took;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) took.append(buffer, n);
    ::close(connection);
    return took;
  }

  // The connections that ended, once there are count of them (empty when the wait gave up).
  QList<QByteArray> Connections(int count) {
    std::unique_lock lock(FMutex);
    return Await(lock, [&] { return FEnded.size() >= count; }) ? FEnded : QList<QByteArray>();
  }
  // The first connections that ended, up to the first one after which enough holds of them
  // (all that ended, when the wait gave up). A connection that comes later is not among them.
  QList<QByteArray> WaitFor(const std::function<bool(const QList<QByteArray>& ended)>& enough) {
    std::unique_lock lock(FMutex);
    qsizetype prefix = -1;
    const auto found = [&] {
      for (qsizetype n = 0; n <= FEnded.size(); ++n)
        if (enough(FEnded.first(n))) {
          prefix = n;
          return true;
        }
      return false;
    };
    return Await(lock, found) ? FEnded.first(prefix) : FEnded;
  }
  // Whether the program connected so far (a connection open or ended).
  bool Connected() {
    std::lock_guard lock(FMutex);
    return FOpen >= 0 || !FEnded.isEmpty();
  }
  // What the open connection received so far (empty when none is open).
  QByteArray Receiving() {
    std::lock_guard lock(FMutex);
    return FReceiving;
  }
  // Everything sent so far, once no connection is open or waits to be taken.
  QByteArray Received() {
    std::unique_lock lock(FMutex);
    Await(lock, [&] { return FOpen < 0 && !Readable(FListen, 0); });
    QByteArray all;
    for (const QByteArray& connection : FEnded) all += connection;
    return all;
  }

  int Port = 0;  // 0 when no listener could be made

 private:
  static bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }
  // Waits until done holds; false when neither the wait's start nor anything on the socket
  // came within the hang guard.
  template <class TDone>
  bool Await(std::unique_lock<std::mutex>& lock, TDone done) {
    const auto guard = std::chrono::milliseconds(FOptions.HangGuardMs);
    const auto begun = std::chrono::steady_clock::now();
    while (!done()) {
      // The listener's queue tells nobody when it fills: look again now and then.
      FChanged.wait_for(lock, std::chrono::milliseconds(50));
      if (std::chrono::steady_clock::now() - std::max(begun, FActivity) > guard && !done()) return false;
    }
    return true;
  }
  // Waits ms unless the listener is being closed first (false then). A printer that pauses
  // still sees its connection end: a pause ends early when the program closed or reset it, and
  // what the printer's stack took before is read then.
  bool Pause(int ms, int connection) {
    pollfd p[2] = {{FWake[0], POLLIN, 0}, {connection, POLLRDHUP, 0}};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      if (left <= 0) return true;
      const int r = ::poll(p, 2, int(left));
      if (r > 0) return !(p[0].revents & POLLIN);
      if (r < 0 && errno != EINTR) return false;
    }
  }
  // Waits for fd to be readable; false once the listener is being closed.
  bool WaitReadable(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    while (::poll(p, 2, -1) < 0)
      if (errno != EINTR) return false;
    return !(p[1].revents & POLLIN);
  }
  void Serve() {
    while (WaitReadable(FListen)) {
      int connection;
      {
        // Taken under the lock, so that Received() never sees a connection in neither place.
        std::lock_guard lock(FMutex);
        connection = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        FActivity = std::chrono::steady_clock::now();
        if (FOptions.Peer == NeverReads) {
          FHeld << connection;
          continue;
        }
        FOpen = connection;
      }
      if (FOptions.HoldsAcknowledgements) HoldAcknowledgements(connection);
      QByteArray bytes;
      char buffer[65536];
      bool stopping = false;
      bool reset = false;
      // Takes what one recv brings; false when the connection ends (closed, or reset by us).
      const auto take = [&](int flags, qsizetype most) {
        if (FOptions.ResetAt > 0) most = std::min(most, FOptions.ResetAt - bytes.size());
        ssize_t n;
        do n = ::recv(connection, buffer, size_t(std::min<qsizetype>(most, qsizetype(sizeof buffer))), flags);
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n <= 0) return false;
        if (FOptions.HoldsAcknowledgements) HoldAcknowledgements(connection);
        const QByteArray arrived(buffer, n);
        bytes += arrived;
        {
          std::lock_guard lock(FMutex);
          FActivity = std::chrono::steady_clock::now();
          FReceiving = bytes;
        }
        if (FOptions.Answer) {
          const QByteArray reply = FOptions.Answer(arrived);
          if (!reply.isEmpty()) ::send(connection, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
        if ((FOptions.ResetWhen && FOptions.ResetWhen(bytes)) ||
            (FOptions.ResetAt > 0 && bytes.size() == FOptions.ResetAt)) {
          reset = true;
          return false;
        }
        return true;
      };
      if (FOptions.ReadsOnceTrue) {
        const auto guard = std::chrono::steady_clock::now() + std::chrono::milliseconds(FOptions.HangGuardMs);
        while (!FOptions.ReadsOnceTrue() && std::chrono::steady_clock::now() < guard) {
          pollfd wake{FWake[0], POLLIN, 0};
          if (::poll(&wake, 1, 1) > 0) {
            stopping = true;
            break;
          }
        }
      }
      for (bool open = !stopping; open;) {
        const int wait = FOptions.WaitBeforeRead ? FOptions.WaitBeforeRead(bytes) : 0;
        if ((wait > 0 && !Pause(wait, connection)) || !WaitReadable(connection)) {
          stopping = true;
          break;
        }
        const qsizetype before = bytes.size();
        open = take(0, FOptions.ReadSize);
        // A printer at its own pace takes everything that arrived since its last read.
        while (open && FOptions.WaitBeforeRead && bytes.size() - before < FOptions.ReadSize) {
          const qsizetype had = bytes.size();
          open = take(MSG_DONTWAIT, FOptions.ReadSize - (bytes.size() - before));
          if (bytes.size() == had) break;
        }
      }
      const bool ended = !reset && !stopping;  // read to its end
      if (reset || (ended && FOptions.EndsConnection == TOptions::Resets)) {
        ResetConnection(connection);
      } else if (ended && FOptions.EndsConnection == TOptions::KeepsOpen) {
        std::lock_guard lock(FMutex);
        FHeld << connection;
      } else {
        ::close(connection);
      }
      {
        std::lock_guard lock(FMutex);
        FOpen = -1;
        FReceiving.clear();
        FEnded << bytes;
        FActivity = std::chrono::steady_clock::now();
      }
      FChanged.notify_all();
      if (stopping) return;
    }
  }

  TOptions FOptions;
  int FListen = -1;
  int FWake[2] = {-1, -1};
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::chrono::steady_clock::time_point FActivity = std::chrono::steady_clock::now();
  int FOpen = -1;
  QByteArray FReceiving;
  QList<QByteArray> FEnded;
  QList<int> FHeld;
  std::thread FThread;
};

}  // namespace TestEnv
