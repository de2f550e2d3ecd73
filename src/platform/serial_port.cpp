#include "platform/serial_port.h"

#include "platform/port_wait_stop.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct TBaud {
  std::uint32_t Rate;
  speed_t Code;
};

const TBaud kBauds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000}};

bool SpeedCode(std::uint32_t rate, speed_t& code) {
  for (const TBaud& b : kBauds) {
    if (b.Rate == rate) {
      code = b.Code;
      return true;
    }
  }
  return false;
}

std::uint32_t SpeedRate(speed_t code) {
  for (const TBaud& b : kBauds) {
    if (b.Code == code) return b.Rate;
  }
  return 0;
}

// Waits for the events on fd up to timeoutMs (-1: no limit). 1 ready, 0 timeout, -1 error.
int WaitFor(int fd, short events, std::int64_t timeoutMs) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int limit = timeoutMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(timeoutMs, 1 << 30));
    const int r = ::poll(&p, 1, limit);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r;
    // A hang-up still lets a reader drain what is buffered; the read or write reports it.
    return 1;
  }
}

// Holds SIGPIPE back from this thread while a pipe is written, and takes away one the writes
// raised, so a reader that went away is an EPIPE error of the write and nothing else.
class TPipeSignalHeld {
 public:
  explicit TPipeSignalHeld(bool hold) : FHold(hold) {
    if (!FHold) return;
    sigemptyset(&FPipeSet);
    sigaddset(&FPipeSet, SIGPIPE);
    sigset_t pending;
    FWasPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &FPipeSet, &FOld);
  }
  ~TPipeSignalHeld() {
    if (!FHold) return;
    const timespec none{0, 0};
    if (!FWasPending)
      while (sigtimedwait(&FPipeSet, nullptr, &none) == SIGPIPE) {
      }
    pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
  }
  TPipeSignalHeld(const TPipeSignalHeld&) = delete;
  TPipeSignalHeld& operator=(const TPipeSignalHeld&) = delete;

 private:
  bool FHold;
  bool FWasPending = false;
  sigset_t FPipeSet{};
  sigset_t FOld{};
};

}  // namespace

TCommDevice::~TCommDevice() { Close(); }

bool TCommDevice::Open(const QString& path, TOpenMode mode) {
  Close();
  FLastError = 0;
  const QByteArray native = path.toLocal8Bit();
  // A named pipe is opened once, for writing only: an open for reading as well would hold a
  // reader of its own (with nobody else reading, the bytes would wait in it and be lost at the
  // close), and an open closed again before the real one would end a reader that reads to its
  // first end of file (`cat pipe > out`) before a byte came.
  struct stat named {};
  const bool found = ::stat(native.constData(), &named) == 0;
  const bool namedPipe = found && S_ISFIFO(named.st_mode);
  if (mode == ExistingFile && !(found && S_ISREG(named.st_mode))) {
    // Never opened: an open of a pipe, a device or a folder is not without effect on it.
    FLastError = !found ? ENOENT : S_ISDIR(named.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  int flags = (namedPipe ? O_WRONLY : O_RDWR) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (mode == CreateAlways) flags |= O_CREAT;
  int fd = ::open(native.constData(), flags, 0666);
  if (fd < 0 && mode != OpenExisting && (errno == EACCES || errno == EROFS)) {
    // A printer device or a file we may only write (a FIFO, /dev/usb/lp0 with group write).
    fd = ::open(native.constData(), (flags & ~O_RDWR) | O_WRONLY, 0666);
  }
  if (fd < 0) {
    FLastError = errno;
    return false;
  }
  struct stat opened {};
  const bool stated = ::fstat(fd, &opened) == 0;
  if (mode == ExistingFile && !(stated && S_ISREG(opened.st_mode))) {
    // Something else took the file's place between the look and the open.
    FLastError = stated && S_ISDIR(opened.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return false;
  }
  FPipe = stated && S_ISFIFO(opened.st_mode);
  if (FPipe && (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_WRONLY) {
    // A pipe made in the file's place between the look and the open: written only, as above.
    // Opened for writing only, a pipe without a reader fails at once (ENXIO).
    ::close(fd);
    fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      FLastError = errno;
      return false;
    }
  }
  // Not shared: a second open of the same device or file by this program fails.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    FLastError = errno;
    ::close(fd);
    return false;
  }
  if (mode != OpenExisting) {
    struct stat st {};
    // Truncate only after the lock is ours, and only regular files (never a device).
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
      FLastError = errno;
      ::close(fd);
      return false;
    }
  }
  FFd = fd;
  FPath = path;
  FTerminal = ::isatty(fd) == 1;
  if (FTerminal) {
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    if (::tcgetattr(fd, &t) == 0) {
      ::cfmakeraw(&t);
      t.c_cflag |= CLOCAL | CREAD;
      t.c_cc[VMIN] = 1;  // with O_NONBLOCK an empty queue reads EAGAIN, not 0 (which is end of file)
      t.c_cc[VTIME] = 0;
      ::tcsetattr(fd, TCSANOW, &t);
    }
  } else {
    // Plain files and printer devices: blocking writes are fine for files, but a printer
    // device must not hang the program, so it stays non-blocking and is polled.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  GetCommState(FDcb);
  return true;
}

void TCommDevice::Close() {
  if (FFd >= 0) {
    if (FTerminal) ::ioctl(FFd, TIOCNXCL);
    ::close(FFd);  // also drops the lock
  }
  FFd = -1;
  FTerminal = false;
  FDropNul = false;
  FPipe = false;
  FPath.clear();
}

bool TCommDevice::GetCommState(TDCB& dcb) const {
  if (!FTerminal) return false;
  termios t{};
  if (::tcgetattr(FFd, &t) != 0) return false;
  dcb = FDcb;
  if (const std::uint32_t rate = SpeedRate(::cfgetospeed(&t))) dcb.BaudRate = rate;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      dcb.ByteSize = 5;
      break;
    case CS6:
      dcb.ByteSize = 6;
      break;
    case CS7:
      dcb.ByteSize = 7;
      break;
    default:
      dcb.ByteSize = 8;
      break;
  }
  if (!(t.c_cflag & PARENB)) {
    dcb.Parity = 0;
  } else if (t.c_cflag & CMSPAR) {
    dcb.Parity = (t.c_cflag & PARODD) ? 3 : 4;
  } else {
    dcb.Parity = (t.c_cflag & PARODD) ? 1 : 2;
  }
  dcb.StopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
  return true;
}

bool TCommDevice::SetCommState(const TDCB& dcb) {
  using namespace DcbFlags;
  if (!FTerminal) return false;
  termios t{};
  if (::tcgetattr(FFd, &t) != 0) {
    FLastError = errno;
    return false;
  }
  speed_t speed;
  if (!SpeedCode(dcb.BaudRate, speed) || dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > 4 || dcb.StopBits > 2) {
    FLastError = EINVAL;
    return false;
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;  // with O_NONBLOCK an empty queue reads EAGAIN, not 0 (which is end of file)
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= dcb.ByteSize == 5 ? CS5 : dcb.ByteSize == 6 ? CS6 : dcb.ByteSize == 7 ? CS7 : CS8;
  if (dcb.Parity != 0) {
    t.c_cflag |= PARENB;
    if (dcb.Parity == 1 || dcb.Parity == 3) t.c_cflag |= PARODD;
    if (dcb.Parity >= 3) t.c_cflag |= CMSPAR;
  }
  if (dcb.StopBits != 0) t.c_cflag |= CSTOPB;
  t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
  if (dcb.Flags & fParity) t.c_iflag |= INPCK;
  if (dcb.Flags & fOutX) t.c_iflag |= IXON;
  if (dcb.Flags & fInX) t.c_iflag |= IXOFF;
  const std::uint32_t rts = (dcb.Flags & fRtsControlMask) >> fRtsControlShift;
  const std::uint32_t dtr = (dcb.Flags & fDtrControlMask) >> fDtrControlShift;
  if ((dcb.Flags & fOutxCtsFlow) || rts == 2) t.c_cflag |= CRTSCTS;
  if (::tcsetattr(FFd, TCSANOW, &t) != 0) {
    FLastError = errno;
    return false;
  }
  // Modem lines: pseudo-terminals have none, which is no error for the settings above.
  int lines = 0;
  if (::ioctl(FFd, TIOCMGET, &lines) == 0) {
    if (dtr == 0)
      lines &= ~TIOCM_DTR;
    else
      lines |= TIOCM_DTR;
    if (!(t.c_cflag & CRTSCTS)) {
      if (rts == 0)
        lines &= ~TIOCM_RTS;
      else
        lines |= TIOCM_RTS;
    }
    ::ioctl(FFd, TIOCMSET, &lines);
  }
  FDcb = dcb;
  FDropNul = (dcb.Flags & fNull) != 0;
  return true;
}

bool TCommDevice::SetCommTimeouts(const TCommTimeouts& timeouts) {
  if (FFd < 0) return false;
  FTimeouts = timeouts;
  return true;
}

bool TCommDevice::SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) {
  if (FFd < 0) return false;
  FInQueue = inQueue;
  FOutQueue = outQueue;
  return true;
}

std::int64_t TCommDevice::Write(const char* data, std::int64_t len) {
  if (FFd < 0) {
    FLastError = EBADF;
    return 0;
  }
  const std::uint64_t total =
      std::uint64_t(FTimeouts.WriteTotalTimeoutMultiplier) * std::uint64_t(len) + FTimeouts.WriteTotalTimeoutConstant;
  const bool limited = FTimeouts.WriteTotalTimeoutMultiplier != 0 || FTimeouts.WriteTotalTimeoutConstant != 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point lastMoved = start;
  std::int64_t written = 0;
  // A pipe whose reader has gone answers EPIPE, and would end the program with SIGPIPE first.
  const TPipeSignalHeld pipeSignal(FPipe);
  // A reader that stops reading is given as long as a printer device that takes no byte.
  const std::uint32_t stallMs = FWriteStallMs != 0 ? FWriteStallMs : FPipe ? kPipeWriteStallMs : 0;
  TPortWaitStop stop(FStop);
  while (written < len) {
    const ssize_t n = ::write(FFd, data + written, static_cast<size_t>(len - written));
    if (n > 0) {
      written += n;
      lastMoved = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      FLastError = errno;
      break;
    }
    std::int64_t left = -1;
    if (limited) left = std::int64_t(std::min<std::uint64_t>(total, std::uint64_t(1) << 40)) - MsSince(start);
    if (stallMs != 0) {
      const std::int64_t stallLeft = std::int64_t(stallMs) - MsSince(lastMoved);
      left = limited ? std::min(left, stallLeft) : stallLeft;
    }
    if ((limited || stallMs != 0) && left <= 0) {
      FLastError = ETIMEDOUT;
      break;
    }
    if (stop.GivesUp()) {
      FLastError = ECANCELED;
      break;
    }
    const std::int64_t slice = stop.SliceMs(left);
    const int r = WaitFor(FFd, POLLOUT, slice);
    if (r == 0 && slice == left) {
      FLastError = ETIMEDOUT;
      break;
    }
    if (r < 0) {
      FLastError = errno;
      break;
    }
  }
  return written;
}

std::int64_t TCommDevice::PipeUnread() const {
  int unread = 0;
  if (!FPipe || FFd < 0 || ::ioctl(FFd, FIONREAD, &unread) != 0) return 0;
  return unread;
}

bool TCommDevice::WaitUntilPipeRead() {
  if (!FPipe || FFd < 0) return true;
  const std::uint32_t stallMs = FWriteStallMs != 0 ? FWriteStallMs : kPipeWriteStallMs;
  // The reader's reads wake nobody here: the pipe is looked at every few milliseconds, and a
  // reader that goes away ends the poll at once (POLLERR at the write end).
  constexpr std::int64_t LookMs = 5;
  TPortWaitStop stop(FStop);
  std::int64_t unread = PipeUnread();
  Clock::time_point lastMoved = Clock::now();
  while (unread > 0) {
    pollfd p{FFd, 0, 0};
    const int r = ::poll(&p, 1, int(stop.SliceMs(LookMs)));
    if (r < 0 && errno != EINTR) {
      FLastError = errno;
      return false;
    }
    if (r > 0 && (p.revents & POLLERR) != 0) {
      FLastError = EPIPE;
      return false;
    }
    if (const std::int64_t now = PipeUnread(); now != unread) {
      unread = now;
      lastMoved = Clock::now();
    } else if (MsSince(lastMoved) >= std::int64_t(stallMs)) {
      FLastError = ETIMEDOUT;
      return false;
    }
    if (unread > 0 && stop.GivesUp()) {
      FLastError = ECANCELED;
      return false;
    }
  }
  return true;
}

std::int64_t TCommDevice::Read(char* data, std::int64_t len) {
  if (FFd < 0) {
    FLastError = EBADF;
    return -1;
  }
  if (len <= 0) return 0;
  const TCommTimeouts& t = FTimeouts;
  const bool immediate =
      t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 && t.ReadTotalTimeoutConstant == 0;
  const bool firstByteOnly = t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
                             t.ReadTotalTimeoutConstant != 0 && t.ReadTotalTimeoutConstant != MAXDWORD;
  const bool totalLimited = !firstByteOnly && (t.ReadTotalTimeoutMultiplier != 0 || t.ReadTotalTimeoutConstant != 0);
  const std::uint64_t total =
      firstByteOnly ? t.ReadTotalTimeoutConstant
                    : std::uint64_t(t.ReadTotalTimeoutMultiplier) * std::uint64_t(len) + t.ReadTotalTimeoutConstant;
  const bool intervalLimited = !immediate && !firstByteOnly && t.ReadIntervalTimeout != 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point lastByte = start;
  std::int64_t got = 0;
  while (got < len) {
    const ssize_t n = ::read(FFd, data + got, static_cast<size_t>(len - got));
    if (n > 0) {
      if (FDropNul) {
        std::int64_t kept = got;
        for (std::int64_t i = got; i < got + n; ++i) {
          if (data[i] != 0) data[kept++] = data[i];
        }
        if (kept > got) lastByte = Clock::now();
        got = kept;
      } else {
        got += n;
        lastByte = Clock::now();
      }
      if (firstByteOnly && got > 0) break;
      continue;
    }
    if (n == 0) break;  // end of file (a plain file, or the far end of a terminal closed)
    if (errno == EINTR) continue;
    if (errno == EIO && got == 0 && FTerminal) return 0;  // pseudo-terminal without a peer
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      FLastError = errno;
      return got > 0 ? got : -1;
    }
    if (immediate) break;
    std::int64_t wait = -1;
    if (totalLimited || firstByteOnly) {
      wait = std::int64_t(std::min<std::uint64_t>(total, std::uint64_t(1) << 40)) - MsSince(start);
      if (wait <= 0) break;
    }
    if (intervalLimited && got > 0) {
      const std::int64_t gap = std::int64_t(t.ReadIntervalTimeout) - MsSince(lastByte);
      if (gap <= 0) break;
      wait = wait < 0 ? gap : std::min(wait, gap);
    }
    const int r = WaitFor(FFd, POLLIN, wait);
    if (r == 0) break;
    if (r < 0) {
      FLastError = errno;
      return got > 0 ? got : -1;
    }
  }
  return got;
}

bool TCommDevice::GetCommModemStatus(std::uint32_t& status) const {
  status = 0;
  int lines = 0;
  if (FFd < 0 || ::ioctl(FFd, TIOCMGET, &lines) != 0) return false;
  if (lines & TIOCM_CTS) status |= MS_CTS_ON;
  if (lines & TIOCM_DSR) status |= MS_DSR_ON;
  if (lines & TIOCM_RNG) status |= MS_RING_ON;
  if (lines & TIOCM_CAR) status |= MS_RLSD_ON;
  return true;
}

bool TCommDevice::ClearCommError(std::uint32_t& errors, TComStat* stat) const {
  errors = 0;
  if (!FTerminal) return false;
  if (stat) {
    *stat = TComStat();
    int n = 0;
    if (::ioctl(FFd, FIONREAD, &n) == 0) stat->InQue = static_cast<std::uint32_t>(n);
    if (::ioctl(FFd, TIOCOUTQ, &n) == 0) stat->OutQue = static_cast<std::uint32_t>(n);
    std::uint32_t modem = 0;
    if (GetCommModemStatus(modem)) {
      stat->CtsHold = (FDcb.Flags & DcbFlags::fOutxCtsFlow) && !(modem & MS_CTS_ON);
      stat->DsrHold = (FDcb.Flags & DcbFlags::fOutxDsrFlow) && !(modem & MS_DSR_ON);
    }
  }
  return true;
}

QStringList ListSerialDevices(const QString& devRoot) {
  static const QRegularExpression numbered(QStringLiteral("^(ttyS|ttyUSB|ttyACM)(\\d+)$"));
  const QStringList families = {QStringLiteral("ttyS"), QStringLiteral("ttyUSB"), QStringLiteral("ttyACM")};
  QStringList result;
  const QStringList entries =
      QDir(devRoot).entryList({QStringLiteral("tty*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
  for (const QString& family : families) {
    QList<std::pair<long long, QString>> found;
    for (const QString& e : entries) {
      const QRegularExpressionMatch m = numbered.match(e);
      if (m.hasMatch() && m.captured(1) == family) found.append({m.captured(2).toLongLong(), e});
    }
    std::sort(found.begin(), found.end());
    for (const auto& f : found) result << devRoot + "/" + f.second;
  }
  const QString byId = devRoot + QStringLiteral("/serial/by-id");
  QStringList ids = QDir(byId).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& id : ids) result << byId + "/" + id;
  return result;
}
