#include "document/print_run/shared_file_lock.h"

#include "app/language.h"
#include "base/my_exception.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of the lock file, each locked on its own: the lock itself; the gate a waiting run
// passes before it may take the lock, so that a run that lets the lock go and wants it again
// queues behind the runs already waiting; and the mark (a shared lock) of every run that
// waits, which tells the one letting go that the file must stay for them.
constexpr off_t LockByte = 0;
constexpr off_t GateByte = 1;
constexpr off_t WaitingByte = 2;

// A wait polls: the kernel's blocking wait cannot be bounded in time without a signal. The
// lock is held only to read and write a file, so a short interval finds it free soon.
constexpr auto FirstPoll = std::chrono::milliseconds(1);
constexpr auto LongestPoll = std::chrono::milliseconds(5);

bool SetRange(int fd, short type, off_t start) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = 1;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Takes the byte's exclusive lock before the deadline; false with errno EAGAIN when it stayed
// held, or the system's reason.
bool TakeRange(int fd, off_t start, Clock::time_point deadline) {
  auto pause = std::chrono::duration_cast<Clock::duration>(FirstPoll);
  for (;;) {
    if (SetRange(fd, F_WRLCK, start)) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    const auto now = Clock::now();
    if (now >= deadline) {
      errno = EAGAIN;
      return false;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min<Clock::duration>(pause * 2, LongestPoll);
  }
}

// Another run marked itself as waiting on this lock file.
bool OthersWait(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = WaitingByte;
  range.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// The name still leads to the file this descriptor has open: a run that let the lock go
// removes the file, and a lock taken on a removed file locks nothing anyone else sees.
bool StillNamed(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Who holds the lock, as its file names it: "process 12 on host" (empty when it says nothing).
QString Holder(const QString& lockName) {
  QFile file(lockName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = file.read(1024).split('\n');
  if (lines.size() < 3 || lines[0].trimmed().isEmpty()) return {};
  return GetLangText(QStringLiteral("strFileLockHolder"))
      .arg(QString::fromUtf8(lines[0].trimmed()), QString::fromUtf8(lines[2].trimmed()));
}

// The files locked by this process, for SharedFileLockedHere.
std::mutex HeldHereMutex;
std::multiset<QString> HeldHere;

QString Key(const QString& file) { return QFileInfo(file).absoluteFilePath(); }

}  // namespace

TSharedFileLock::TSharedFileLock(QString file, QString lockName, int fd)
    : FFile(std::move(file)), FLockName(std::move(lockName)), FFd(fd) {
  std::lock_guard<std::mutex> hold(HeldHereMutex);
  HeldHere.insert(Key(FFile));
}

TSharedFileLock::~TSharedFileLock() {
  {
    std::lock_guard<std::mutex> hold(HeldHereMutex);
    if (const auto it = HeldHere.find(Key(FFile)); it != HeldHere.end()) HeldHere.erase(it);
  }
  // The file goes while the lock still stands, unless a run waits on it: the waiter takes it
  // over, and removes it in turn. A run that opened it just now finds it gone and starts anew.
  if (!OthersWait(FFd)) ::unlink(QFile::encodeName(FLockName).constData());
  ::close(FFd);
}

std::unique_ptr<TSharedFileLock> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts, int waitMs) {
  const QString lockName = file + QStringLiteral(".lock");
  const QByteArray name = QFile::encodeName(lockName);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
  for (;;) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
      throw EMyException(texts.NotMade + u' ' + lockName + QStringLiteral(": ") +
                         QString::fromLocal8Bit(std::strerror(errno)));
    SetRange(fd, F_RDLCK, WaitingByte);
    const bool taken = TakeRange(fd, GateByte, deadline) && TakeRange(fd, LockByte, deadline);
    const int reason = errno;
    SetRange(fd, F_UNLCK, GateByte);
    SetRange(fd, F_UNLCK, WaitingByte);
    if (!taken) {
      ::close(fd);
      if (reason != EAGAIN)
        throw EMyException(texts.NotMade + u' ' + lockName + QStringLiteral(": ") +
                           QString::fromLocal8Bit(std::strerror(reason)));
      const QString holder = Holder(lockName);
      throw EMyException(texts.Locked + u' ' + file +
                         (holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + u')'));
    }
    if (!StillNamed(fd, name)) {
      ::close(fd);
      continue;
    }
    // The holder's name, for a run whose wait runs out; the lock does not depend on it.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, owner.constData(), size_t(owner.size()), 0) < 0) {
      // A full disk keeps the lock without the name.
    }
    return std::unique_ptr<TSharedFileLock>(new TSharedFileLock(file, lockName, fd));
  }
}

bool SharedFileLockedHere(const QString& file) {
  std::lock_guard<std::mutex> hold(HeldHereMutex);
  return HeldHere.count(Key(file)) > 0;
}
