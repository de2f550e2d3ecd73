#include "platform/instance_presence.h"

#include "platform/flock_holders.h"
#include "platform/regular_file_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file: every copy's lock covers the same range.
struct flock WholeFile(short type) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  return range;
}

// Read by every user that may enter the folder, whatever the umask of the copy that made it.
constexpr mode_t kEveryoneReads = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

}  // namespace

TInstancePresence::TInstancePresence(const QString& lockFile) {
  const QString folder = QFileInfo(lockFile).path();
  QDir().mkpath(folder);
  HoldFolder(folder);
  HoldFile(lockFile);
}

void TInstancePresence::HoldFolder(const QString& folder) {
  FFolderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FFolderFd < 0) {
    FError = errno;
    return;
  }
  struct stat status {};
  int r;
  // A lock of the open folder (not of the process): no other descriptor of the folder that the
  // program opens and closes (a listing, a sync after a write) lets it go.
  do r = ::flock(FFolderFd, LOCK_SH | LOCK_NB);
  while (r < 0 && errno == EINTR);
  if (r != 0 || ::fstat(FFolderFd, &status) != 0) {
    FError = errno;
    return;
  }
  FFolderDevice = status.st_dev;
  FFolderInode = status.st_ino;
  // The others find this copy through /proc/locks: where the kernel lists the lock under
  // another name than fstat gives (some file systems), nobody could, so the folder does not
  // count.
  const std::vector<pid_t> holders = FlockHolders(FFolderDevice, FFolderInode);
  FFolderHeld = std::find(holders.begin(), holders.end(), ::getpid()) != holders.end();
  if (!FFolderHeld) FError = ENOLCK;
}

void TInstancePresence::HoldFile(const QString& lockFile) {
  // Not through a link: the file made readable by all must be the program's own.
  const TRegularFileOpen opened =
      OpenRegularFile(QFile::encodeName(lockFile), O_RDONLY | O_CREAT | O_NOFOLLOW, kEveryoneReads);
  FNotRegular = opened.NotRegular();
  if (!opened.Ok()) {
    if (!FFolderHeld && opened.Error != 0) FError = opened.Error;
    return;
  }
  FFd = opened.Fd;
  struct stat status {};
  if (::fstat(FFd, &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & kEveryoneReads) != kEveryoneReads)
    ::fchmod(FFd, (status.st_mode & 07777) | kEveryoneReads);
  // A record lock of the process (not of the open file): fork() does not hand it on, and the
  // kernel reports its holder's process id to the others.
  struct flock shared = WholeFile(F_RDLCK);
  int r;
  do r = ::fcntl(FFd, F_SETLK, &shared);
  while (r < 0 && errno == EINTR);
  FFileHeld = r == 0;
  if (!FFileHeld && !FFolderHeld) FError = errno;
}

TInstancePresence::~TInstancePresence() {
  if (FFd >= 0) ::close(FFd);              // gives the file's lock up
  if (FFolderFd >= 0) ::close(FFolderFd);  // and the folder's
}

std::uint32_t TInstancePresence::OtherHolder() const {
  if (FFolderHeld) {
    for (const pid_t holder : FlockHolders(FFolderDevice, FFolderInode))
      if (holder > 0 && holder != ::getpid()) return std::uint32_t(holder);
  }
  if (FFd < 0) return 0;
  // Asking for the exclusive lock names a process whose shared lock is in the way; the
  // process's own lock never is.
  struct flock probe = WholeFile(F_WRLCK);
  if (::fcntl(FFd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK || probe.l_pid <= 0) return 0;
  return std::uint32_t(probe.l_pid);
}
