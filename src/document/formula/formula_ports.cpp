#include "document/formula/formula_ports.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/formula/ansi_text.h"

namespace {

// The comm-settings flag word: binary mode, parity check, CTS and DSR output flow,
// DTR control (2 bits), DSR sensitivity, continue on XOFF, XON/XOFF out and in, error
// character, discard nulls, RTS control (2 bits), abort on error.
constexpr int kParityCheck = 0x0002;
constexpr int kOutxCtsFlow = 0x0004;
constexpr int kDtrControlShift = 4;
constexpr int kOutX = 0x0100;
constexpr int kInX = 0x0200;
constexpr int kRtsControlShift = 12;

speed_t BaudConstant(int baud, bool& known) {
  known = true;
  switch (baud) {
    case 110:
      return B110;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 921600:
      return B921600;
    default:
      known = false;
      return B9600;
  }
}

void ApplyLineSettings(int fd, const TPortRecord& r) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  cfmakeraw(&t);
  bool known = false;
  const speed_t speed = BaudConstant(r.BaudRate, known);
  if (known) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD;
  switch (r.ByteSize & 0xFF) {
    case 5:
      t.c_cflag |= CS5;
      break;
    case 6:
      t.c_cflag |= CS6;
      break;
    case 7:
      t.c_cflag |= CS7;
      break;
    default:
      t.c_cflag |= CS8;
      break;
  }
  switch (r.Parity & 0xFF) {
    case 1:
      t.c_cflag |= PARENB | PARODD;
      break;
    case 2:
      t.c_cflag |= PARENB;
      break;
    case 3:
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case 4:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if ((r.StopBits & 0xFF) != 0) t.c_cflag |= CSTOPB;  // one and a half becomes two
  if (r.Flags & kParityCheck) t.c_iflag |= INPCK;
  if (r.Flags & kOutxCtsFlow) t.c_cflag |= CRTSCTS;
  if (r.Flags & kOutX) t.c_iflag |= IXON;
  if (r.Flags & kInX) t.c_iflag |= IXOFF;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
  int lines = 0;
  if (((r.Flags >> kDtrControlShift) & 3) != 0) lines |= TIOCM_DTR;
  if (((r.Flags >> kRtsControlShift) & 3) != 0) lines |= TIOCM_RTS;
  const int down = (TIOCM_DTR | TIOCM_RTS) & ~lines;
  if (lines) ioctl(fd, TIOCMBIS, &lines);
  if (down) ioctl(fd, TIOCMBIC, &down);
}

// Waits until fd is ready for events or the time is up; false on time-out or error.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int rc = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0 && (p.revents & events);
  }
}

}  // namespace

QString TFormulaPorts::DevicePath(const QString& portName) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]{0,3}):?$"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = com.match(portName);
  QString path;
  if (m.hasMatch()) {
    path = QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  } else if (portName.startsWith(QStringLiteral("/dev/"))) {
    path = portName;
  } else {
    return QString();
  }
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.startsWith(QStringLiteral("/dev/"))) return QString();
  struct stat st {};
  if (stat(QFile::encodeName(canonical).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return QString();
  return canonical;
}

int TFormulaPorts::FindPort(const QString& name) const {
  for (size_t i = 0; i < FPortHandles.size(); ++i)
    if (FPortHandles[i].Name == name) return int(i);
  return -1;
}

void TFormulaPorts::SetReadTimeouts(int intervalMs, int totalMultiplierMs, int totalConstantMs) {
  FReadIntervalMs = intervalMs;
  FReadMultiplierMs = totalMultiplierMs;
  FReadConstantMs = totalConstantMs;
}

int TFormulaPorts::OpenPort(const QString& name, int baudRate, int byteSize, int parity, int stopBits, int flags) {
  const int found = FindPort(name);
  if (found >= 0) return FPortHandles[found].Handle;
  const QString device = DevicePath(name);
  if (device.isEmpty()) return -1;
  const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // One holder at a time, like the exclusive open of a comm device.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  ioctl(fd, TIOCEXCL);
  TPortRecord record;
  record.Handle = fd;
  record.Name = name;
  record.BaudRate = baudRate;
  record.ByteSize = byteSize;
  record.Parity = parity;
  record.StopBits = stopBits;
  record.Flags = flags;
  tcgetattr(fd, &record.OldSettings);
  ApplyLineSettings(fd, record);
  tcflush(fd, TCIOFLUSH);
  FPortHandles.push_back(record);
  return fd;
}

void TFormulaPorts::CloseRecord(const TPortRecord& record) {
  const int fd = record.Handle;
  termios t = record.OldSettings;
  // Binary mode only: no flow control, DTR and RTS off.
  t.c_cflag &= ~CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | INPCK);
  tcsetattr(fd, TCSANOW, &t);
  const int lines = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIC, &lines);
  ioctl(fd, TIOCNXCL);
  ::close(fd);
  if (FCloseDelayMs > 0) QThread::msleep(FCloseDelayMs);
}

bool TFormulaPorts::ClosePort(const QString& name) {
  const int i = FindPort(name);
  if (i < 0) return true;
  const TPortRecord record = FPortHandles[i];
  FPortHandles.erase(FPortHandles.begin() + i);
  CloseRecord(record);
  return true;
}

void TFormulaPorts::CloseAllPorts() {
  while (!FPortHandles.empty()) {
    const TPortRecord record = FPortHandles.back();
    FPortHandles.pop_back();
    CloseRecord(record);
  }
}

QString TFormulaPorts::ReadPort(const QString& name) {
  const int i = FindPort(name);
  if (i < 0) return QString();
  const int fd = FPortHandles[i].Handle;
  constexpr int kMax = 256;
  QByteArray bytes;
  QElapsedTimer clock;
  clock.start();
  const qint64 total = qint64(kMax) * FReadMultiplierMs + FReadConstantMs;
  while (bytes.size() < kMax) {
    const qint64 left = total - clock.elapsed();
    if (left <= 0) break;
    const int wait = bytes.isEmpty() ? int(left) : int(qMin<qint64>(left, FReadIntervalMs));
    if (!WaitFor(fd, POLLIN, wait)) break;
    char buf[kMax];
    const ssize_t n = ::read(fd, buf, size_t(kMax - bytes.size()));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    bytes.append(buf, n);
  }
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return FormulaText::AnsiToText(bytes);
}

int TFormulaPorts::WritePort(const QString& name, const QByteArray& value) {
  const int i = FindPort(name);
  if (i < 0) return 0;
  const int fd = FPortHandles[i].Handle;
  QElapsedTimer clock;
  clock.start();
  const qint64 total = qint64(value.size()) * FWriteMultiplierMs + FWriteConstantMs;
  qsizetype written = 0;
  while (written < value.size()) {
    const qint64 left = total - clock.elapsed();
    if (left <= 0 || !WaitFor(fd, POLLOUT, int(left))) break;
    const ssize_t n = ::write(fd, value.constData() + written, size_t(value.size() - written));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    written += n;
  }
  return int(written);
}
