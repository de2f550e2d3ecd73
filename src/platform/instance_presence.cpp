#include "platform/instance_presence.h"

#include "platform/regular_file_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where the two ranges begin; a copy's byte is at the range's start plus its id. Far beyond any
// size of the file, so that nothing but these locks is ever there.
constexpr std::int64_t kRunning = std::int64_t(1) << 32;
constexpr std::int64_t kDeciding = std::int64_t(1) << 33;
// Every process id fits below it.
constexpr std::int64_t kIds = std::int64_t(1) << 31;

// How long a claim waits for a copy of a higher id that stays between its look and its lock
// (stopped there): then it is taken for one that will see this copy's lock.
constexpr auto kDecidingPatience = std::chrono::seconds(3);

// Read by every user that may enter the folder, whatever the umask of the copy that made it.
constexpr mode_t kEveryoneReads = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

struct flock Bytes(short type, std::int64_t start, std::int64_t length) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(start);
  range.l_len = off_t(length);
  return range;
}

int LockCall(int fd, int command, struct flock& range) {
  int r;
  do r = ::fcntl(fd, command, &range);
  while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

TInstancePresence::TInstancePresence(const QString& lockFile, std::uint32_t id)
    : FId(id != 0 ? id : std::uint32_t(::getpid())) {
  const QString folder = QFileInfo(lockFile).path();
  QDir().mkpath(folder);
  FFolder.Fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FFolder.Fd < 0) FError = errno;
  // Not through a link: the file made readable by all must be the program's own.
  const TRegularFileOpen opened =
      OpenRegularFile(QFile::encodeName(lockFile), O_RDONLY | O_CREAT | O_NOFOLLOW, kEveryoneReads);
  FNotRegular = opened.NotRegular();
  if (!opened.Ok()) {
    if (opened.Error != 0) FError = opened.Error;
    return;
  }
  FFile.Fd = opened.Fd;
  struct stat status {};
  if (::fstat(FFile.Fd, &status) == 0 && status.st_uid == ::geteuid() &&
      (status.st_mode & kEveryoneReads) != kEveryoneReads)
    ::fchmod(FFile.Fd, (status.st_mode & 07777) | kEveryoneReads);
}

TInstancePresence::~TInstancePresence() {
  if (FFile.Fd >= 0) ::close(FFile.Fd);      // gives the file's locks up
  if (FFolder.Fd >= 0) ::close(FFolder.Fd);  // and the folder's
}

void TInstancePresence::Lock(std::int64_t range) {
  for (TPlace* place : {&FFolder, &FFile}) {
    if (place->Fd < 0) continue;
    struct flock byte = Bytes(F_RDLCK, range + FId, 1);
    if (LockCall(place->Fd, F_OFD_SETLK, byte) == 0)
      place->Held = true;
    else if (!Held())
      FError = errno;
  }
}

void TInstancePresence::Unlock(std::int64_t range) {
  for (TPlace* place : {&FFolder, &FFile}) {
    if (!place->Held) continue;
    struct flock byte = Bytes(F_UNLCK, range + FId, 1);
    LockCall(place->Fd, F_OFD_SETLK, byte);
  }
}

bool TInstancePresence::OtherIn(std::int64_t range, std::int64_t from, std::int64_t to, std::uint32_t& holder) const {
  if (from >= to) return false;
  for (const TPlace* place : {&FFolder, &FFile}) {
    if (!place->Held) continue;
    // Asking for an exclusive lock names a lock in the way; this copy's own never is.
    struct flock probe = Bytes(F_WRLCK, range + from, to - from);
    if (LockCall(place->Fd, F_OFD_GETLK, probe) != 0 || probe.l_type == F_UNLCK) continue;
    // A lock of the open file tells no process; its byte tells the copy's id. A lock of a
    // process over the whole file (a copy of an older version on running.lock) tells its process.
    const std::int64_t byte = std::int64_t(probe.l_start) - range;
    holder = probe.l_pid > 0 ? std::uint32_t(probe.l_pid) : byte >= 0 && byte < kIds ? std::uint32_t(byte) : 0;
    return true;
  }
  return false;
}

void TInstancePresence::Announce() { Lock(kRunning); }

std::optional<std::uint32_t> TInstancePresence::Claim() {
  // Seen as deciding before looking: a copy that looks later waits for this one or gives way.
  Lock(kDeciding);
  if (!Held()) return std::nullopt;
  const auto patience = std::chrono::steady_clock::now() + kDecidingPatience;
  std::uint32_t other = 0;
  for (;;) {
    // A copy of a lower id deciding as well goes first: it runs, or it saw one that does.
    const bool yields = OtherIn(kDeciding, 0, FId, other);
    // One of a higher id may have looked before this copy's lock was there; it is waited for
    // until it has either locked its running byte or given way.
    if (!yields && OtherIn(kDeciding, std::int64_t(FId) + 1, kIds, other) &&
        std::chrono::steady_clock::now() < patience) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // The deciding range is looked at before the running one: a copy takes its running byte
    // before it lets its deciding byte go, so none slips between the two looks.
    if (yields || OtherIn(kRunning, 0, kIds, other)) {
      Unlock(kDeciding);
      return other;
    }
    Lock(kRunning);
    Unlock(kDeciding);
    return std::nullopt;
  }
}
