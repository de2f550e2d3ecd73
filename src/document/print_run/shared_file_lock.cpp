#include "document/print_run/shared_file_lock.h"

#include "document/print_run/print_stopped.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "base/print_not_begun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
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
#include <exception>
#include <mutex>
#include <vector>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of a lock, each locked on its own: the lock itself; the gate a waiting run passes
// before it may take the lock, so that a run that lets the lock go and wants it again queues
// behind the runs already waiting; and the mark (a shared lock) of every run that waits, which
// tells the one letting go that a lock file must stay for them.
struct TLockBytes {
  off_t Lock;
  off_t Gate;
  off_t Waiting;
};
// On the lock file.
constexpr TLockBytes LockFileBytes{0, 1, 2};
// On the guarded file itself: far past the end of any label or counters file, below the 2 GiB
// that 32-bit lock offsets (older network file systems) reach, and apart from the first byte,
// which a temporary copy of a whole-file write locks on its own while it is made.
constexpr off_t FileLockBase = off_t(1) << 30;
constexpr TLockBytes GuardedFileBytes{FileLockBase, FileLockBase + 1, FileLockBase + 2};

// A wait polls: the kernel's blocking wait cannot be bounded in time without a signal. The
// lock is held only to read and write a file, so a short interval finds it free soon.
constexpr auto FirstPoll = std::chrono::milliseconds(1);
constexpr auto LongestPoll = std::chrono::milliseconds(5);

// The longest file name the lock may have: the limit of the common file systems (ext4, XFS,
// Btrfs, NFS, SMB). A constant rather than the folder's own limit, so that every station
// finds the same name.
constexpr qsizetype LockNameMax = 255;

QString HolderAt(const QByteArray& name);

// A wait that is over without the lock: stopped (a stop, not a fault of the print), or run out
// while another run held it (the text, the file and who holds it, when known).
[[noreturn]] void ThrowWaitOver(int reason, const QString& lockedText, const QString& file, const QString& holder) {
  if (reason == ECANCELED) throw EPrintStopped();
  throw EMyException(lockedText + u' ' + file + (holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + u')'));
}

// A wait for the lock: until the deadline, or until a stop is asked for.
struct TLockWait {
  Clock::time_point Deadline;
  const std::function<bool()>& StopRequested;
  const TSharedFileLockWaitNotice& Notice;
  const QString& File;
  const QByteArray& LockName;
  Clock::duration Pause = std::chrono::duration_cast<Clock::duration>(FirstPoll);
  bool Told = false;  // Notice.Begins was called

  // The wait is over, however: a notice that began ends.
  ~TLockWait() {
    if (!Told || !Notice.Ends) return;
    try {
      Notice.Ends();
    } catch (...) {
      // The lock's own outcome is the one the caller learns about.
    }
  }

  // Sleeps one poll's interval. False, with errno ECANCELED when a stop was asked for or
  // EAGAIN when the deadline passed, when the wait is over.
  bool Next() {
    if (!Told && Notice.Begins) {
      Told = true;
      Notice.Begins(File, HolderAt(LockName));
    }
    if (StopRequested && StopRequested()) {
      errno = ECANCELED;
      return false;
    }
    const auto now = Clock::now();
    if (now >= Deadline) {
      errno = EAGAIN;
      return false;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(Pause, Deadline - now));
    Pause = std::min<Clock::duration>(Pause * 2, LongestPoll);
    return true;
  }
};

// The lock file could not be had: the system's reason, and whether something that is no lock
// file stands in its place.
struct TLockFileFailure {
  int Error;
  bool Foreign;
};
// The wait ran out or was stopped (errno of TLockWait::Next).
struct TLockWaitOver {
  int Reason;
};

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

// Takes the byte's lock (exclusive unless told) within the wait; false with errno EAGAIN when
// it stayed held, ECANCELED when a stop was asked for, or the system's reason.
bool TakeRange(int fd, off_t start, TLockWait& wait, short type = F_WRLCK) {
  for (;;) {
    if (SetRange(fd, type, start)) return true;
    if (errno != EAGAIN && errno != EACCES) return false;
    if (!wait.Next()) return false;
  }
}

// Takes the lock in turn with the runs that wait for it: marks this run waiting, passes the
// gate, takes the lock. False, with errno as TakeRange gives it, when it could not be had.
bool TakeInTurn(int fd, const TLockBytes& bytes, TLockWait& wait) {
  SetRange(fd, F_RDLCK, bytes.Waiting);
  const bool taken = TakeRange(fd, bytes.Gate, wait) && TakeRange(fd, bytes.Lock, wait);
  const int reason = errno;
  SetRange(fd, F_UNLCK, bytes.Gate);
  SetRange(fd, F_UNLCK, bytes.Waiting);
  errno = reason;
  return taken;
}

// Another run marked itself as waiting on this lock file.
bool OthersWait(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = LockFileBytes.Waiting;
  range.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Some run holds, passes or waits on this lock file (fd may be open for reading only).
bool AnyoneHolds(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = LockFileBytes.Lock;
  range.l_len = LockFileBytes.Waiting - LockFileBytes.Lock + 1;
  return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// The name still leads to the file this descriptor has open: a run that let the lock go
// removes the lock file, a whole-file write puts a new file in the guarded file's place, and a
// lock taken on a file no name leads to any more locks nothing anyone else sees.
bool StillNamed(int fd, const QByteArray& name) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::lstat(name.constData(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// A plain file that has no other name: only such a file is a lock file this program may write.
bool IsLockFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// Who holds the lock, as its file names it: "process 12 on host" (empty when it says nothing).
QString Holder(int fd) {
  QByteArray text(1024, '\0');
  const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
  text.truncate(std::max<ssize_t>(n, 0));
  const QList<QByteArray> lines = text.split('\n');
  if (lines.size() < 3 || lines[0].trimmed().isEmpty()) return {};
  return GetLangText(QStringLiteral("strFileLockHolder"))
      .arg(QString::fromUtf8(lines[0].trimmed()), QString::fromUtf8(lines[2].trimmed()));
}

// The same, read by the name, from a lock file only.
QString HolderAt(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  const QString holder = ::fstat(fd, &st) == 0 && IsLockFile(st) ? Holder(fd) : QString();
  ::close(fd);
  return holder;
}

// The file's real path: links and ".." resolved. A file not made yet (a counters file before
// its first save, also behind a link) is named in its folder's real path.
QString RealPath(const QString& file) {
  QFileInfo info(QFileInfo(file).absoluteFilePath());
  for (int hops = 0; info.isSymLink() && hops < 40; ++hops) info = QFileInfo(info.symLinkTarget());
  const QString real = info.canonicalFilePath();
  if (!real.isEmpty()) return real;
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
  return folder.endsWith(u'/') ? folder + info.fileName() : folder + u'/' + info.fileName();
}

// "name.lock" beside the real file; a name too long for that keeps its beginning, whole
// characters only, and ends in a hash of the whole name.
QString LockNameFor(const QString& real) {
  const qsizetype slash = real.lastIndexOf(u'/');
  const QString folder = real.left(slash + 1);
  const QString name = real.mid(slash + 1);
  const QString plain = name + QStringLiteral(".lock");
  if (QFile::encodeName(plain).size() <= LockNameMax) return folder + plain;
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex();
  const QString tail = u'~' + QString::fromLatin1(hash.left(16)) + QStringLiteral(".lock");
  const qsizetype room = LockNameMax - tail.size();
  qsizetype kept = std::min(name.size(), room);
  while (kept > 0 && QFile::encodeName(name.left(kept)).size() > room) --kept;
  if (kept > 0 && name.at(kept - 1).isHighSurrogate()) --kept;
  return folder + name.left(kept) + tail;
}

// Removes what stands at name, when it is still what was seen there (a run that removed it
// first may have made a lock file in its place). False, with errno, when it cannot go.
bool RemoveSeen(const QByteArray& name, const struct stat& seen) {
  struct stat now {};
  if (::lstat(name.constData(), &now) != 0) return errno == ENOENT;
  if (now.st_dev != seen.st_dev || now.st_ino != seen.st_ino) return true;
  return ::unlink(name.constData()) == 0 || errno == ENOENT;
}

// A new lock file may be written by whoever may write the file it guards (the folder, for a
// file not made yet): it takes that file's group and its group's and others' write
// permission. What the system refuses (a group this user is not a member of) is left as made.
void GiveGuardedAccess(int fd, const QString& real) {
  struct stat guarded {};
  if (::stat(QFile::encodeName(real).constData(), &guarded) != 0 &&
      ::stat(QFile::encodeName(QFileInfo(real).absolutePath()).constData(), &guarded) != 0)
    return;
  struct stat own {};
  if (::fstat(fd, &own) != 0) return;
  if (own.st_gid != guarded.st_gid && ::fchown(fd, uid_t(-1), guarded.st_gid) == 0) own.st_gid = guarded.st_gid;
  mode_t mode = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH | (guarded.st_mode & S_IWOTH);
  if (own.st_gid == guarded.st_gid) mode |= guarded.st_mode & S_IWGRP;
  if ((own.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) {
    // A file system without permissions keeps its own.
  }
}

// The lock file at name, open for reading and writing; made when missing. Throws
// TLockFileFailure where none can be had, TLockWaitOver when a lock file this user may not
// open stayed held for the whole wait.
int OpenLockFile(const QByteArray& name, const QString& real, TLockWait& wait) {
  for (int turn = 0;; ++turn) {
    // Something keeps changing the name: the wait's bounds hold here too.
    if (turn > 100 && !wait.Next()) throw TLockWaitOver{errno};
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0) {
      if (errno != ENOENT) throw TLockFileFailure{errno, false};
      const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd >= 0) {
        GiveGuardedAccess(fd, real);
        return fd;
      }
      if (errno == EEXIST) continue;  // another run made it just now
      throw TLockFileFailure{errno, false};
    }
    if (!IsLockFile(seen)) {
      // A link (whose target stays as it is), a folder, a device, a pipe or a file with other
      // names: never written. The name goes and a lock file is made in its place.
      if (S_ISDIR(seen.st_mode)) throw TLockFileFailure{EISDIR, true};
      if (!RemoveSeen(name, seen)) throw TLockFileFailure{errno, true};
      continue;
    }
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      struct stat open {};
      if (::fstat(fd, &open) == 0 && IsLockFile(open)) return fd;
      ::close(fd);
      continue;  // replaced between the look and the open
    }
    if (errno == ENOENT || errno == ELOOP) continue;  // removed or replaced meanwhile
    if (errno != EACCES && errno != EPERM) throw TLockFileFailure{errno, false};
    // A lock file of another user that this one may not write (made before lock files took
    // the guarded file's permissions). Once nobody holds it, it goes, and a lock file every
    // station can take is made in its place.
    const int refused = errno;
    bool held = false;
    if (const int look = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        look >= 0) {
      held = AnyoneHolds(look);
      ::close(look);
    }
    if (held) {
      if (!wait.Next()) throw TLockWaitOver{errno};
      continue;
    }
    if (!RemoveSeen(name, seen)) throw TLockFileFailure{refused, false};
  }
}

// Lets the lock file's lock go. The file goes while the lock still stands, unless a run waits
// on it: the waiter takes it over, and removes it in turn. A run that opened it just now finds
// it gone and starts anew.
void LetLockFileGo(int fd, const QByteArray& name) {
  if (!OthersWait(fd) && StillNamed(fd, name)) ::unlink(name.constData());
  ::close(fd);
}

// The guarded file itself, locked in turn with the other runs: every name of the file (hard
// links in other folders too, which have lock files of their own) reaches this lock. Taken
// after the lock file, whose lock holds while a whole-file write puts a new file in place;
// while the file has other names it is written in place, so their lock stays the same file's.
// A user who may not write the file locks it shared (it cannot write the file, so it fails
// before it prints anything, but it reads no file a writer is changing). -1 when no plain file
// stands there (not made yet): the lock file alone guards it then. Throws TLockWaitOver when
// the lock stayed held for the whole wait, TLockFileFailure when the system refuses it.
int LockGuardedFile(const QByteArray& real, TLockWait& wait) {
  for (int turn = 0;; ++turn) {
    // Something keeps putting new files in place: the wait's bounds hold here too.
    if (turn > 100 && !wait.Next()) throw TLockWaitOver{errno};
    struct stat seen {};
    if (::lstat(real.constData(), &seen) != 0 || !S_ISREG(seen.st_mode)) return -1;
    bool shared = false;
    int fd = ::open(real.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
      shared = true;
      fd = ::open(real.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;  // replaced meanwhile
      return -1;                                        // not even readable: nothing of it is read or written
    }
    struct stat open {};
    if (::fstat(fd, &open) != 0 || !S_ISREG(open.st_mode)) {
      ::close(fd);
      continue;
    }
    const bool taken =
        shared ? TakeRange(fd, GuardedFileBytes.Lock, wait, F_RDLCK) : TakeInTurn(fd, GuardedFileBytes, wait);
    if (!taken) {
      const int reason = errno;
      ::close(fd);
      if (reason == EAGAIN || reason == ECANCELED) throw TLockWaitOver{reason};
      throw TLockFileFailure{reason, false};
    }
    if (StillNamed(fd, real)) return fd;
    ::close(fd);  // another file was put in its place meanwhile: that one is the file now
  }
}

// The locks this process holds, for SharedFileLockedHere.
std::mutex HeldHereMutex;
std::vector<const TSharedFileLock*> HeldHere;

}  // namespace

TSharedFileLock::TSharedFileLock(QString file, QString key, QString lockName, int fd, int fileFd)
    : FFile(std::move(file)), FKey(std::move(key)), FLockName(std::move(lockName)), FFd(fd), FFileFd(fileFd) {
  std::lock_guard<std::mutex> hold(HeldHereMutex);
  HeldHere.push_back(this);
}

TSharedFileLock::~TSharedFileLock() {
  {
    std::lock_guard<std::mutex> hold(HeldHereMutex);
    HeldHere.erase(std::remove(HeldHere.begin(), HeldHere.end(), this), HeldHere.end());
  }
  if (FFileFd >= 0) ::close(FFileFd);
  LetLockFileGo(FFd, QFile::encodeName(FLockName));
}

bool TSharedFileLock::Guards(const QString& key, const struct stat* file) const {
  if (key == FKey) return true;
  // The locked file stays open, so its number names no other file while the lock stands.
  struct stat locked {};
  return file && FFileFd >= 0 && ::fstat(FFileFd, &locked) == 0 && locked.st_dev == file->st_dev &&
         locked.st_ino == file->st_ino;
}

QString SharedFileLockName(const QString& file) { return LockNameFor(RealPath(file)); }

std::unique_ptr<TSharedFileLock> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts, int waitMs,
                                                const std::function<bool()>& stopRequested,
                                                const TSharedFileLockWaitNotice& notice) {
  const QString real = RealPath(file);
  const QString lockName = LockNameFor(real);
  const QByteArray name = QFile::encodeName(lockName);
  TLockWait wait{Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0)), stopRequested, notice, file, name};
  const auto notMade = [&](int error, bool foreign, const QString& where) {
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    if (foreign) reason = GetLangText(QStringLiteral("strFileLockNotAFile")) + QStringLiteral(" (") + reason + u')';
    const QString failure = texts.NotMade + u' ' + where + QStringLiteral(": ") + reason;
    if (texts.NotMadeNext.isEmpty()) return std::make_exception_ptr(EMyException(failure));
    // The reason ends its sentence before the next one begins.
    return std::make_exception_ptr(EPrintNotBegun(failure + u'.', texts.NotMadeNext));
  };
  for (;;) {
    int fd = -1;
    try {
      fd = OpenLockFile(name, real, wait);
    } catch (const TLockFileFailure& failure) {
      std::rethrow_exception(notMade(failure.Error, failure.Foreign, lockName));
    } catch (const TLockWaitOver& over) {
      ThrowWaitOver(over.Reason, texts.Locked, file, HolderAt(name));
    }
    if (!TakeInTurn(fd, LockFileBytes, wait)) {
      const int reason = errno;
      const QString holder = reason == EAGAIN ? Holder(fd) : QString();
      ::close(fd);
      if (reason == EAGAIN || reason == ECANCELED) ThrowWaitOver(reason, texts.Locked, file, holder);
      std::rethrow_exception(notMade(reason, false, lockName));
    }
    if (!StillNamed(fd, name)) {
      ::close(fd);
      continue;
    }
    // The holder's name, for a run whose wait runs out; the lock does not depend on it. Only
    // a lock file is written: a plain file with no other name.
    const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                             QCoreApplication::applicationName().toUtf8() + '\n' +
                             QSysInfo::machineHostName().toUtf8() + '\n';
    struct stat open {};
    if (::fstat(fd, &open) == 0 && IsLockFile(open) && ::ftruncate(fd, 0) == 0 &&
        ::pwrite(fd, owner.constData(), size_t(owner.size()), 0) < 0) {
      // A full disk keeps the lock without the name.
    }
    // The lock file is this name's; the file itself is every name's. A run that waits for it
    // here holds its own name's lock file meanwhile, which no run of another name waits for.
    int fileFd = -1;
    try {
      fileFd = LockGuardedFile(QFile::encodeName(real), wait);
    } catch (const TLockFileFailure& failure) {
      LetLockFileGo(fd, name);
      std::rethrow_exception(notMade(failure.Error, false, real));
    } catch (const TLockWaitOver& over) {
      LetLockFileGo(fd, name);
      // Who holds it is told by the lock file beside its own name, which this run cannot find.
      ThrowWaitOver(over.Reason, texts.Locked, file, QString());
    }
    return std::unique_ptr<TSharedFileLock>(new TSharedFileLock(file, real, lockName, fd, fileFd));
  }
}

bool SharedFileLockedHere(const QString& file) {
  const QString key = RealPath(file);
  struct stat st {};
  const bool exists = ::stat(QFile::encodeName(key).constData(), &st) == 0;
  std::lock_guard<std::mutex> hold(HeldHereMutex);
  for (const TSharedFileLock* lock : HeldHere)
    if (lock->Guards(key, exists ? &st : nullptr)) return true;
  return false;
}
