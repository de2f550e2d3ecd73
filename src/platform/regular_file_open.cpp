/*
 * Hands out a descriptor only for a regular file and otherwise tells what stood at the name or why
 * the open failed. OpenRegularFile looks at the name, opens it without waiting and looks again at
 * the descriptor. OpenRegularFileToRead passes that descriptor on to a QFile, which then owns it.
 */
#include "platform/regular_file_open.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return TFileKind::Regular;
  if (S_ISDIR(mode)) return TFileKind::Folder;
  if (S_ISFIFO(mode)) return TFileKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return TFileKind::Device;
  if (S_ISSOCK(mode)) return TFileKind::Socket;
  // Reached through lstat only, since stat follows a link.
  if (S_ISLNK(mode)) return TFileKind::Link;
  return TFileKind::Other;
}

}  // namespace

TFileKind FileKindAt(const QString& name) {
  struct stat seen {};
  return ::stat(QFile::encodeName(name).constData(), &seen) == 0 ? KindOf(seen.st_mode) : TFileKind::Missing;
}

TRegularFileOpen OpenRegularFile(const QByteArray& name, int flags, mode_t mode) {
  TRegularFileOpen result;
  const bool noFollow = (flags & O_NOFOLLOW) != 0;
  struct stat seen {};
  // A failed look is no error yet: O_CREAT may be about to make the file, and otherwise the open
  // below gives the reason.
  if ((noFollow ? ::lstat(name.constData(), &seen) : ::stat(name.constData(), &seen)) == 0 && !S_ISREG(seen.st_mode)) {
    result.Kind = KindOf(seen.st_mode);
    return result;
  }
  int fd;
  do fd = ::open(name.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    result.Error = errno;
    // A link put in the file's place after the look (O_NOFOLLOW), or a folder (O_CREAT).
    if (errno == ELOOP && noFollow) result.Kind = TFileKind::Link;
    if (errno == EISDIR) result.Kind = TFileKind::Folder;
    return result;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    result.Error = errno;
    ::close(fd);
    return result;
  }
  result.Kind = KindOf(opened.st_mode);
  // Error stays 0 here, so Kind alone tells the caller of the refusal.
  if (result.Kind != TFileKind::Regular) {
    ::close(fd);
    return result;
  }
  // A regular file never waits; reads and writes go as on any descriptor.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  result.Fd = fd;
  return result;
}

TRegularFileOpen OpenRegularFileToRead(QFile& file, const QString& name) {
  TRegularFileOpen opened = OpenRegularFile(QFile::encodeName(name), O_RDONLY);
  if (!opened.Ok()) return opened;
  file.setFileName(name);
  if (!file.open(opened.Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(opened.Fd);
    // The descriptor is closed already, so Ok() must turn false and the caller must not close it
    // again.
    opened.Fd = -1;
    opened.Error = EIO;
  }
  return opened;
}
