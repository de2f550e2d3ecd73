#include "platform/instance_presence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The whole file: every copy's lock covers the same range.
flock WholeFile(short type) {
  flock range{};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 0;
  return range;
}

}  // namespace

TInstancePresence::TInstancePresence(const QString& lockFile) {
  QDir().mkpath(QFileInfo(lockFile).path());
  // A record lock of the process (not of the open file): fork() does not hand it on, and the
  // kernel reports its holder's process id to the others.
  FFd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (FFd < 0) return;
  flock shared = WholeFile(F_RDLCK);
  int r;
  do r = ::fcntl(FFd, F_SETLK, &shared);
  while (r < 0 && errno == EINTR);
  FHeld = r == 0;
}

TInstancePresence::~TInstancePresence() {
  if (FFd >= 0) ::close(FFd);  // gives the lock up
}

std::uint32_t TInstancePresence::OtherHolder() const {
  if (FFd < 0) return 0;
  // Asking for the exclusive lock names a process whose shared lock is in the way; the
  // process's own lock never is.
  flock probe = WholeFile(F_WRLCK);
  if (::fcntl(FFd, F_GETLK, &probe) != 0 || probe.l_type == F_UNLCK || probe.l_pid <= 0) return 0;
  return std::uint32_t(probe.l_pid);
}
