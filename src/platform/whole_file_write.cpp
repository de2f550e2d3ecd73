#include "platform/whole_file_write.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>  // renameat2
#include <csignal>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A copy whose lock is free is left by a run that ended. One of a run still going (the process
// its name gives lives) may be a moment old and not locked yet (where the file system gives
// temporary files no hidden start), or be the file that copy replaced, just out of its place:
// it goes only once older than that.
constexpr int DeadCopyAgeSeconds = 1;

// The process the middle of a copy's name gives ("<pid>" or "<pid>-<attempt>") is running (this
// one included: another of its threads may be writing the same file).
bool CopyOfALiveRun(const QString& middle) {
  bool number = false;
  const qint64 pid = middle.section(u'-', 0, 0).toLongLong(&number);
  if (!number || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool SameFileTimes(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

TFileStamp StampOf(const struct stat& st) {
  TFileStamp stamp;
  stamp.Exists = true;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.Modified = st.st_mtim;
  return stamp;
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[size_t(i)] == group) return true;
  return false;
}

// A new file of this process can be given the file's owner and group.
bool CanGiveOwnerAndGroup(const struct stat& st) {
  if (::geteuid() == 0) return true;
  return st.st_uid == ::geteuid() && InGroup(st.st_gid);
}

bool WriteAll(int fd, const QByteArray& bytes, off_t at, int& error) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::pwrite(fd, data, size_t(left), at);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data += written;
    at += written;
    left -= written;
  }
  return true;
}

void SyncFolderOf(const QString& realPath) {
  const int fd = ::open(Encoded(QFileInfo(realPath).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool LockCopy(int fd) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// The name parts of the file's temporary copies: "label.~" and "xml".
std::pair<QString, QString> CopyNameParts(const QString& realPath) {
  const QFileInfo info(realPath);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString base = dot > 0 ? name.left(dot) : name;
  const QString ext = dot > 0 ? name.mid(dot + 1) : QString();
  return {base + QStringLiteral(".~"), ext};
}

// The longest middle part a copy's name gets (a process number and an attempt).
constexpr int LongestMiddle = 24;

// The prefix of a copy's name, its base shortened when a long name would pass the file
// system's limit; the hash keeps it the same file's, whatever the middle part.
QString PrefixWithinNameLimit(const QString& prefix, const QString& ext, const QString& whole) {
  if (Encoded(prefix + ext).size() + LongestMiddle <= NAME_MAX) return prefix;
  const QString hash =
      QString::fromLatin1(QCryptographicHash::hash(whole.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
  QString shortened = prefix;
  const qsizetype room = NAME_MAX - LongestMiddle - Encoded(u'~' + hash + ext).size();
  while (Encoded(shortened).size() > room) shortened.chop(1);
  return shortened + u'~' + hash;
}

QString CopyName(const QString& realPath, int attempt) {
  const auto [prefix, ext] = CopyNameParts(realPath);
  QString middle = QString::number(QCoreApplication::applicationPid());
  if (attempt > 0) middle += u'-' + QString::number(attempt);
  return QFileInfo(realPath).absolutePath() + u'/' + PrefixWithinNameLimit(prefix, ext, realPath) + middle + ext;
}

// Why this process may not change the file st describes, by its permissions: EACCES, or 0 when
// it may. The mode's write bits decide for the super-user too, so a file made read-only stays
// so; for others the system's check decides, which says ENOENT when the file left its name
// since st was taken (an editor's save), as the writer's later steps do.
int WriteRefused(const QString& path, const struct stat& st) {
  if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 ? 0 : EACCES;
  return ::access(Encoded(path).constData(), W_OK) == 0 ? 0 : errno;
}

TFileWriteOutcome Failure(int error, const QString& path) {
  TFileWriteOutcome outcome;
  outcome.Error = error;
  outcome.Path = path;
  return outcome;
}

// Rewrites the file itself: its links, owner and group stay. The space is reserved first and
// the old content kept in memory, so a write that fails half-way puts it back.
TFileWriteOutcome WriteInPlace(const QString& realPath, const struct stat& before, const QByteArray& bytes,
                               const TFileStamp* expected) {
  const int fd = ::open(Encoded(realPath).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Failure(errno, realPath);
  struct stat open {};
  if (::fstat(fd, &open) != 0 || open.st_ino != before.st_ino || open.st_dev != before.st_dev) {
    ::close(fd);
    TFileWriteOutcome changed;
    changed.Changed = true;
    changed.Path = realPath;
    return changed;
  }
  if (expected && StampOf(open) != *expected) {
    ::close(fd);
    TFileWriteOutcome changed;
    changed.Changed = true;
    changed.Path = realPath;
    return changed;
  }
  QByteArray old(qsizetype(open.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < old.size()) {
    const ssize_t n = ::pread(fd, old.data() + got, size_t(old.size() - got), got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  old.resize(got);
  if (bytes.size() > 0) {
    const int reserved = ::posix_fallocate(fd, 0, off_t(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
      // Blocks reserved past the old end are given back.
      ::ftruncate(fd, open.st_size);
      ::close(fd);
      return Failure(reserved, realPath);
    }
  }
  int error = 0;
  if (!WriteAll(fd, bytes, 0, error) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) {
    if (error == 0) error = errno;
    int ignored = 0;
    WriteAll(fd, old, 0, ignored);
    ::ftruncate(fd, off_t(old.size()));
    ::fsync(fd);
    ::close(fd);
    return Failure(error, realPath);
  }
  ::close(fd);
  return {};
}

// An open temporary file for the copy: unnamed where the file system allows it.
struct TCopy {
  int Fd = -1;
  QString Name;  // empty while it has no name
};

TCopy OpenCopy(const QString& realPath, int& error) {
  TCopy copy;
  const QByteArray folder = Encoded(QFileInfo(realPath).absolutePath());
  copy.Fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (copy.Fd >= 0) {
    LockCopy(copy.Fd);
    return copy;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    copy.Name = CopyName(realPath, attempt);
    copy.Fd = ::open(Encoded(copy.Name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (copy.Fd >= 0) {
      LockCopy(copy.Fd);
      return copy;
    }
    if (errno != EEXIST) break;
  }
  error = errno;
  copy.Name = CopyName(realPath, 0);
  return copy;
}

// Gives the unnamed copy its name, just before it replaces the file.
bool NameCopy(TCopy& copy, const QString& realPath, int& error) {
  if (!copy.Name.isEmpty()) return true;
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(copy.Fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = CopyName(realPath, attempt);
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, Encoded(name).constData(), AT_SYMLINK_FOLLOW) == 0) {
      copy.Name = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = errno;
  return false;
}

TFileWriteOutcome WriteByRename(const QString& realPath, const struct stat* before, const QByteArray& bytes,
                                const TFileStamp* expected) {
  int error = 0;
  TCopy copy = OpenCopy(realPath, error);
  if (copy.Fd < 0) return Failure(error, copy.Name);
  const auto fail = [&](int code, const QString& path) {
    if (!copy.Name.isEmpty()) ::unlink(Encoded(copy.Name).constData());
    ::close(copy.Fd);
    return Failure(code, path);
  };
  if (!WriteAll(copy.Fd, bytes, 0, error)) return fail(error, realPath);
  if (before) {
    // The owner first: changing it may clear the mode's set-id bits.
    if (::fchown(copy.Fd, ::geteuid() == 0 ? before->st_uid : uid_t(-1), before->st_gid) != 0)
      return fail(errno, realPath);
    if (::fchmod(copy.Fd, before->st_mode & 07777) != 0) return fail(errno, realPath);
  }
  if (::fsync(copy.Fd) != 0) return fail(errno, realPath);
  if (!NameCopy(copy, realPath, error)) return fail(error, realPath);
  const auto changed = [&] {
    ::unlink(Encoded(copy.Name).constData());
    ::close(copy.Fd);
    TFileWriteOutcome outcome;
    outcome.Changed = true;
    outcome.Path = realPath;
    return outcome;
  };
  if (expected && StampOfFile(realPath) != *expected) return changed();
  if (expected) {
    // A program that takes no lock may put its own file in place between that look and the
    // rename: the copy and the file are exchanged instead, and the file that comes out is
    // looked at. When it is not the one expected, it goes back, and the caller reads again.
    const QByteArray name = Encoded(copy.Name), real = Encoded(realPath);
    if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, real.constData(), RENAME_EXCHANGE) == 0) {
      if (StampOfFile(copy.Name) == *expected) {
        ::unlink(name.constData());
        ::close(copy.Fd);
        SyncFolderOf(realPath);
        return {};
      }
      if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, real.constData(), RENAME_EXCHANGE) != 0) {
        // The other program's file goes back over this one.
        if (::rename(name.constData(), real.constData()) != 0) return fail(errno, realPath);
        ::close(copy.Fd);
        TFileWriteOutcome outcome;
        outcome.Changed = true;
        outcome.Path = realPath;
        return outcome;
      }
      return changed();
    }
    // A file system without the exchange (NFS, say) takes the plain rename.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return fail(errno, realPath);
  }
  if (::rename(Encoded(copy.Name).constData(), Encoded(realPath).constData()) != 0) return fail(errno, realPath);
  ::close(copy.Fd);
  SyncFolderOf(realPath);
  return {};
}

}  // namespace

bool TFileStamp::operator==(const TFileStamp& other) const {
  if (Exists != other.Exists) return false;
  if (!Exists) return true;
  return Device == other.Device && Inode == other.Inode && Size == other.Size &&
         SameFileTimes(Modified, other.Modified);
}

TFileStamp StampOfOpenFile(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return StampOf(st);
}

TFileStamp StampOfFile(const QString& path) {
  struct stat st {};
  if (::stat(Encoded(path).constData(), &st) != 0) return {};
  return StampOf(st);
}

QString RealFilePath(const QString& path) {
  if (path.isEmpty()) return {};
  const QByteArray encoded = Encoded(QFileInfo(path).absoluteFilePath());
  if (char* real = ::realpath(encoded.constData(), nullptr)) {
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
  }
  struct stat st {};
  // A link that leads nowhere, or a name that exists but cannot be resolved.
  if (::lstat(encoded.constData(), &st) == 0) return {};
  const QFileInfo info(QFile::decodeName(encoded));
  char* folder = ::realpath(Encoded(info.absolutePath()).constData(), nullptr);
  if (!folder) return {};
  QString result = QFile::decodeName(folder);
  std::free(folder);
  if (!result.endsWith(u'/')) result += u'/';
  return result + info.fileName();
}

QString TFileWriteOutcome::Reason() const {
  if (Ok()) return {};
  return Changed ? QStringLiteral("the file was changed by another program")
                 : QString::fromLocal8Bit(std::strerror(Error));
}

QString TFileWriteOutcome::Describe() const { return Ok() ? QString() : Path + QStringLiteral(": ") + Reason(); }

QString TemporaryCopyName(const QString& realPath) { return CopyName(realPath, 0); }

int RemoveDeadTemporaryCopies(const QString& realPath) {
  const auto [fullPrefix, ext] = CopyNameParts(realPath);
  const QDir folder = QFileInfo(realPath).absoluteDir();
  // Also the copies of an older program, which named them in full ("label.~xml", "label.~2xml").
  const QString prefix = PrefixWithinNameLimit(fullPrefix, ext, realPath);
  int removed = 0;
  const auto now = std::chrono::system_clock::now();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString start = name.startsWith(prefix) ? prefix : name.startsWith(fullPrefix) ? fullPrefix : QString();
    if (start.isEmpty() || !name.endsWith(ext) || name.size() < start.size() + ext.size()) continue;
    const QString middle = name.mid(start.size(), name.size() - start.size() - ext.size());
    bool copyName = true;
    for (const QChar c : middle) copyName = copyName && (c.isDigit() || c == u'-');
    if (!copyName) continue;
    const QByteArray path = Encoded(folder.filePath(name));
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    const auto changed = std::chrono::system_clock::time_point(std::chrono::seconds(st.st_ctim.tv_sec));
    const bool old = now - changed >= std::chrono::seconds(DeadCopyAgeSeconds);
    if (plain && (old || !CopyOfALiveRun(middle)) && LockCopy(fd) && ::unlink(path.constData()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

TFileWriteOutcome WriteFileWhole(const QString& path, const QByteArray& bytes, const TFileStamp* expected) {
  const QString real = RealFilePath(path);
  if (real.isEmpty()) return Failure(ENOENT, path);
  struct stat before {};
  const bool exists = ::lstat(Encoded(real).constData(), &before) == 0;
  if (!exists && errno != ENOENT) return Failure(errno, real);
  if (exists && !S_ISREG(before.st_mode)) return Failure(S_ISDIR(before.st_mode) ? EISDIR : EINVAL, real);
  if (const int refused = exists ? WriteRefused(real, before) : 0) return Failure(refused, real);
  if (!exists && expected && expected->Exists) {
    TFileWriteOutcome changed;
    changed.Changed = true;
    changed.Path = real;
    return changed;
  }
  RemoveDeadTemporaryCopies(real);
  if (exists && (before.st_nlink > 1 || !CanGiveOwnerAndGroup(before)))
    return WriteInPlace(real, before, bytes, expected);
  TFileWriteOutcome outcome = WriteByRename(real, exists ? &before : nullptr, bytes, expected);
  // A writable file in a folder where nothing new may be made is written in place.
  if (exists && outcome.Error == EACCES && ::access(Encoded(QFileInfo(real).absolutePath()).constData(), W_OK) != 0)
    return WriteInPlace(real, before, bytes, expected);
  return outcome;
}
