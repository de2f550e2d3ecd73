#include "printers/ports/tcp_port.h"

#include "app/my_ini_file.h"
#include "platform/address_lookup.h"
#include "platform/port_wait_stop.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <thread>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsLeft(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

int PollOne(int fd, short events, std::int64_t timeoutMs, short* revents = nullptr) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::clamp<std::int64_t>(timeoutMs, 0, 1 << 30)));
    if (r < 0 && errno == EINTR) continue;
    if (revents) *revents = r > 0 ? p.revents : 0;
    return r;
  }
}

bool ConnectedToItself(int fd) {
  sockaddr_storage local{}, peer{};
  socklen_t localSize = sizeof local, peerSize = sizeof peer;
  return ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) == 0 &&
         ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 && localSize == peerSize &&
         std::memcmp(&local, &peer, localSize) == 0;
}

// A non-blocking connect to one address within the time left, given up within a second of a
// stop (a printer that drops the connection's first packet leaves it waiting for its whole
// limit). The socket, or -1 (errno set; ECANCELED for a stop).
int ConnectOne(const addrinfo* ai, Clock::time_point deadline, TPortWaitStop& stop) {
  const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      const int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    int r = 0;
    bool stopped = false;
    do {
      r = PollOne(fd, POLLOUT, stop.SliceMs(std::max<std::int64_t>(MsLeft(deadline), 0)));
      stopped = r == 0 && stop.GivesUp();
    } while (r == 0 && !stopped && MsLeft(deadline) > 0);
    int err = 0;
    socklen_t len = sizeof err;
    if (r <= 0) {
      err = stopped ? ECANCELED : r == 0 ? ETIMEDOUT : errno;
    } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
      err = errno;
    }
    if (err != 0) {
      ::close(fd);
      errno = err;
      return -1;
    }
  }
  // Nothing listened, and the connect left from the very port it asked for: Linux then joins
  // the socket to itself, and our own socket would acknowledge every byte of the job. That is
  // the closed port it found.
  if (ConnectedToItself(fd)) {
    ::close(fd);
    errno = ECONNREFUSED;
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

ETCPSendError::ETCPSendError(std::int64_t written, int error, TReason reason)
    : std::runtime_error("network send failed"), FWritten(written), FError(error), FReason(reason) {}

TTCPPort::TTCPPort(const QString& ip, std::uint32_t portNumber, const QString& iniName, const QString& section)
    : FIP(ip), FPortNumber(portNumber ? portNumber : 9100) {
  FTimeouts = {50, 10, 5000, 50, 3000};
  if (!iniName.isEmpty() && !section.isEmpty()) {
    TMyIniFile ini(iniName);
    ini.SetAutoSave(false);
    auto read = [&](const char* key, int def) {
      return static_cast<std::uint32_t>(ini.ReadInteger(section, QString::fromLatin1(key), def));
    };
    FTimeouts.ReadIntervalTimeout = read("ReadIntervalTimeout", 50);
    FTimeouts.ReadTotalTimeoutMultiplier = read("ReadTotalTimeoutMultiplier", 10);
    FTimeouts.ReadTotalTimeoutConstant = read("ReadTotalTimeoutConstant", 500);
    FTimeouts.WriteTotalTimeoutMultiplier = read("WriteTotalTimeoutMultiplier", 50);
    FTimeouts.WriteTotalTimeoutConstant = read("WriteTotalTimeoutConstant", 3000);
  }
}

TTCPPort::~TTCPPort() { Close(true); }

bool TTCPPort::Open() {
  Close(true);
  FLastError = 0;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const QByteArray host = FIP.toUtf8();
  const QByteArray port = QByteArray::number(FPortNumber);
  TPortWaitStop stop(FStop);
  const int rc = LookUpAddresses(host, port, hints, &list, stop);
  if (rc != 0) {
    FLastError = rc == EAI_SYSTEM ? errno : rc;
    return false;
  }
  const std::uint32_t limit = std::max(FTimeouts.ReadTotalTimeoutConstant, FTimeouts.WriteTotalTimeoutConstant);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max<std::uint32_t>(limit, 1));
  for (const addrinfo* ai = list; ai && FSocket < 0; ai = ai->ai_next) {
    FSocket = ConnectOne(ai, deadline, stop);
    if (FSocket < 0) FLastError = errno;
    if (FLastError == ECANCELED) break;
  }
  ::freeaddrinfo(list);
  if (FSocket < 0) return false;
  FLastError = 0;
  FSent = 0;
  FAcknowledged = 0;
  FTransmitted = 0;
  FToldTransmitted = 0;
  // The kernel's poll then answers POLLOUT only while fewer than half the limit wait unsent, so
  // SendBuffer sleeps until the printer took its part instead of asking again and again.
  const int lowat = int(NotSentLimit);
  FNotSentLowat = ::setsockopt(FSocket, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowat, sizeof lowat) == 0;
  FAckBase = 0;
  FWindowAcked = 0;
  FWindow = -1;
  FFullBufferEdge = -1;
  FWindowScale = 0;
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(FSocket, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
      size >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
    FAckBase = info.tcpi_bytes_acked;
    // The window of the printer's answer to the connect: its receive buffer with nothing in it.
    if (size >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
      NoteWindow(0, info.tcpi_snd_wnd, info.tcpi_snd_wscale);
  }
  return true;
}

void TTCPPort::Close(bool notifyPeer) {
  FPending.clear();
  FPeerClosed = false;
  if (FSocket < 0) return;
  // The counts stay readable once the socket is gone.
  Acknowledged();
  Transmitted();
  if (notifyPeer) ::shutdown(FSocket, SHUT_WR);
  // Unread replies in the receive queue would make close() reset the connection, which can
  // throw away the end of a job still in the send queue; so drop them first.
  char sink[4096];
  while (::recv(FSocket, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
  ::close(FSocket);
  FSocket = -1;
}

void TTCPPort::Abort() {
  FPending.clear();
  FPeerClosed = false;
  if (FSocket < 0) return;
  const linger reset{1, 0};  // close() then sends a reset and drops the send queue
  ::setsockopt(FSocket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  // Asked the instant before the close: what the kernel sends up to the reset may reach the
  // printer, so the count is taken as late as it can be.
  Acknowledged();
  Transmitted();
  ::close(FSocket);
  FSocket = -1;
}

std::int64_t TTCPPort::Acknowledged() {
  if (FSocket < 0) return FAcknowledged;
  tcp_info info{};
  socklen_t size = sizeof info;
  std::int64_t acknowledged = -1;
  if (::getsockopt(FSocket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return FAcknowledged;
  if (size >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked) {
    acknowledged = std::int64_t(info.tcpi_bytes_acked - FAckBase);
    // Still what the last acknowledgement said once the printer reset the connection: a reset
    // moves neither.
    if (size >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd)
      NoteWindow(acknowledged, info.tcpi_snd_wnd, info.tcpi_snd_wscale);
  } else {
    // A kernel without the count: what is no longer queued, while the connection stands
    // (state 1, established; a reset connection drops its queue).
    int queued = 0;
    if (info.tcpi_state == 1 && ::ioctl(FSocket, SIOCOUTQ, &queued) == 0) acknowledged = FSent - queued;
  }
  FAcknowledged = std::clamp(acknowledged, FAcknowledged, FSent);
  return FAcknowledged;
}

std::int64_t TTCPPort::Transmitted() {
  if (FSocket < 0) return FTransmitted;
  // SIOCOUTQNSD: the bytes written that the kernel has not sent yet. Also answered once the
  // printer reset the connection, which leaves the count of what was sent as it stood. Without
  // an answer everything written may have gone.
  int unsent = 0;
  const std::int64_t transmitted = ::ioctl(FSocket, SIOCOUTQNSD, &unsent) == 0 ? FSent - unsent : FSent;
  FTransmitted = std::clamp(transmitted, FTransmitted, FSent);
  return FTransmitted;
}

std::uint32_t TTCPPort::SendBuffer(const char* data, std::uint32_t len) {
  if (FSocket < 0) throw ETCPSendError(0, ENOTCONN);
  TPortWaitStop stop(FStop);
  const auto stall = std::chrono::milliseconds(FStallLimitMs);
  Clock::time_point moved = Clock::now();
  std::int64_t acknowledged = Acknowledged();
  std::int64_t written = 0;
  while (written < std::int64_t(len)) {
    // What left this machine is told before more is handed over, so the caller's records of it
    // (the print log) are written first: a process killed at any moment leaves unrecorded at
    // most the bytes the kernel held unsent, which the kernel still delivers.
    const std::int64_t transmitted = Transmitted();
    if (transmitted > FToldTransmitted) {
      FToldTransmitted = transmitted;
      if (FProgress) FProgress();
    }
    if (const std::int64_t room = NotSentLimit - (FSent - transmitted); room > 0) {
      const std::size_t piece = std::size_t(std::min<std::int64_t>(room, std::int64_t(len) - written));
      const ssize_t n = ::send(FSocket, data + written, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        written += n;
        FSent += n;
        moved = Clock::now();
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) throw ETCPSendError(written, errno);
    }
    // The kernel holds the limit unsent, or all it takes: the printer has to take some of it
    // first. A printer may stop reading for a while; only one that acknowledges nothing for the
    // stall limit is gone.
    if (const std::int64_t now = Acknowledged(); now != acknowledged) {
      acknowledged = now;
      moved = Clock::now();
    }
    const std::int64_t left = MsLeft(moved + stall);
    if (left <= 0) throw ETCPSendError(written, ETIMEDOUT, ETCPSendError::rsStalled);
    if (stop.GivesUp()) throw ETCPSendError(written, ECANCELED, ETCPSendError::rsStopped);
    // TCP_NOTSENT_LOWAT wakes the poll once the unsent bytes dropped below half the limit. In
    // slices: an acknowledgement that frees too little room wakes no poll. A kernel that cannot
    // wake it at the limit is only asked, and a short sleep follows instead of a poll that
    // answers at once.
    short revents = 0;
    const std::int64_t slice = FNotSentLowat ? stop.SliceMs(std::min(left, kPortWaitSliceMs)) : 0;
    if (PollOne(FSocket, POLLOUT, slice, &revents) < 0) throw ETCPSendError(written, errno);
    // A connection the printer reset takes nothing more, and its unsent count stays where it
    // stood: no send above would be tried to tell it, and the poll answers at once from now on.
    if (revents & (POLLERR | POLLHUP)) {
      int error = 0;
      socklen_t size = sizeof error;
      ::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &size);
      throw ETCPSendError(written, error != 0 ? error : ECONNRESET);
    }
    if (!FNotSentLowat) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return len;
}

void TTCPPort::WaitUntilTaken() {
  if (FSocket < 0) throw ETCPSendError(0, ENOTCONN);
  TPortWaitStop stop(FStop);
  const auto stall = std::chrono::milliseconds(FStallLimitMs);
  Clock::time_point moved = Clock::now();
  std::int64_t acknowledged = Acknowledged();
  auto pause = std::chrono::microseconds(50);
  while (acknowledged < FSent) {
    // A printer that reset or closed the connection never takes the rest.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0) throw ETCPSendError(0, error);
    pollfd p{FSocket, 0, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP))) throw ETCPSendError(0, ECONNRESET);
    if (MsLeft(moved + stall) <= 0) throw ETCPSendError(0, ETIMEDOUT, ETCPSendError::rsStalled);
    if (stop.GivesUp()) throw ETCPSendError(0, ECANCELED, ETCPSendError::rsStopped);
    // The kernel tells no event when an acknowledgement comes: a short sleep, growing while
    // the printer is slow to take its bytes.
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
    if (const std::int64_t now = Acknowledged(); now > acknowledged) {
      acknowledged = now;
      moved = Clock::now();
      if (FProgress) FProgress();
    }
  }
}

void TTCPPort::NoteWindow(std::int64_t acknowledged, std::int64_t window, int scale) {
  // A window that shrank while bytes arrived, by a good part of them and by more than its scale
  // rounds: the printer's buffer held them unread (a window its stack keeps below the buffer's
  // room never shrinks so), and with nothing read its right edge cannot move much past where it
  // stands now.
  const std::int64_t shrank = FWindow - window;
  if (FWindow >= 0 && acknowledged > FWindowAcked && shrank >= (std::int64_t(2) << scale) &&
      shrank * 4 >= acknowledged - FWindowAcked) {
    const std::int64_t edge = acknowledged + window;
    const std::int64_t seen = FFullBufferEdge.load();
    FFullBufferEdge = seen < 0 ? edge : std::min(seen, edge);
  }
  FWindowAcked = acknowledged;
  FWindow = window;
  if (acknowledged > 0) FWindowScale = scale;  // the answer to the connect carries an unscaled window
}

bool TTCPPort::ProgramReadAll() const {
  const std::int64_t fullBufferEdge = FFullBufferEdge.load();
  if (fullBufferEdge < 0 || FSent <= 0 || FWindowAcked < FSent) return false;
  // Unread, the bytes would still take their room: the edge could pass the full buffer's only
  // by what the receiving stack's accounting of them moves, never by half the job.
  const std::int64_t margin = std::max<std::int64_t>(FSent / 2, std::int64_t(4) << FWindowScale);
  return FWindowAcked + FWindow > fullBufferEdge + margin;
}

TTCPPort::TJobEnd TTCPPort::EndSending(std::uint32_t waitMs) {
  if (FSocket < 0) throw ETCPSendError(0, ENOTCONN);
  if (!FPeerClosed && ::shutdown(FSocket, SHUT_WR) != 0) throw ETCPSendError(0, errno);
  TPortWaitStop stop(FStop);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  char sink[4096];
  while (!FPeerClosed) {
    // Replies that come meanwhile are of no more use: read and dropped, so the end can come.
    const ssize_t n = ::recv(FSocket, sink, sizeof sink, MSG_DONTWAIT);
    if (n == 0) FPeerClosed = true;
    if (n >= 0) continue;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      const int error = errno;
      Acknowledged();  // the window as the last acknowledgement before the reset left it
      if (ProgramReadAll()) return jeRead;
      throw ETCPSendError(0, error);
    }
    // A program that read everything has its job: its end tells nothing more.
    Acknowledged();
    if (ProgramReadAll()) return jeRead;
    const std::int64_t left = MsLeft(deadline);
    if (left <= 0 || stop.GivesUp()) return jeKeptOpen;
    if (PollOne(FSocket, POLLIN | POLLRDHUP, stop.SliceMs(std::min(left, kPortWaitSliceMs))) < 0)
      throw ETCPSendError(0, errno);
  }
  return jeClosed;
}

QByteArray TTCPPort::ReadSome(std::int64_t maxLen, int timeoutMs) {
  QByteArray out;
  if (!FPending.isEmpty()) {
    out = FPending.left(maxLen);
    FPending.remove(0, out.size());
    return out;
  }
  if (FSocket < 0 || maxLen <= 0) return out;
  if (PollOne(FSocket, POLLIN, timeoutMs) <= 0) return out;
  out.resize(maxLen);
  const ssize_t n = ::recv(FSocket, out.data(), size_t(maxLen), MSG_DONTWAIT);
  if (n == 0) FPeerClosed = true;
  out.resize(n > 0 ? n : 0);
  return out;
}

QByteArray TTCPPort::GetString(std::uint32_t len, const QByteArray& tillChar) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ReadTimeout());
  QByteArray result;
  if (len > 0) {
    while (result.size() < std::int64_t(len) && MsLeft(deadline) > 0) {
      result += ReadSome(std::int64_t(len) - result.size(), int(MsLeft(deadline)));
      if (FSocket < 0 || FPeerClosed) break;
    }
    return result;
  }
  QByteArray buffer;
  for (;;) {
    const qsizetype end = tillChar.isEmpty() ? -1 : buffer.indexOf(tillChar);
    if (end >= 0) {
      FPending = buffer.mid(end + tillChar.size()) + FPending;
      return buffer.left(end);
    }
    if (MsLeft(deadline) <= 0 || FSocket < 0 || FPeerClosed) break;
    const QByteArray part = ReadSome(4096, int(MsLeft(deadline)));
    if (part.isEmpty() && MsLeft(deadline) <= 0) break;
    buffer += part;
  }
  FPending = buffer + FPending;  // a line that did not end stays for the next read
  return QByteArray();
}
