#include "platform/instance_presence.h"

#include "platform/regular_file_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <random>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PresenceBytes::kDeciding;
using PresenceBytes::kIds;
using PresenceBytes::kRunning;

// How long a claim waits for a copy of a higher id that stays between its look and its lock
// (stopped there): then it is taken for one that will see this copy's lock.
constexpr auto kDecidingPatience = std::chrono::seconds(3);

// Read by every user that may enter the folder, whatever the umask of the copy that made it.
constexpr mode_t kEveryoneReads = S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;

// How many other programs' locks one look steps around before it takes the place for hidden.
constexpr int kForeignLocksPassed = 64;

// The random part of a copy's id: two copies of one process id draw the same one once in 2^32.
std::uint32_t RandomPart() {
  std::uint32_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) == ssize_t(sizeof value)) return value;
  std::random_device device;
  return std::uint32_t(device());
}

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

TInstancePresence::TInstancePresence(const QString& lockFile, std::uint32_t pid)
    // Process ids lie below 2^22 (the kernel's highest pid_max), so every id lies below kIds.
    : FId(((std::uint64_t(pid != 0 ? pid : std::uint32_t(::getpid())) << 32) | RandomPart()) % std::uint64_t(kIds)) {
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
    struct flock byte = Bytes(F_RDLCK, range + std::int64_t(FId), 1);
    if (LockCall(place->Fd, F_OFD_SETLK, byte) == 0)
      place->Held = true;
    else if (!Held())
      FError = errno;
  }
}

void TInstancePresence::Unlock(std::int64_t range) {
  for (TPlace* place : {&FFolder, &FFile}) {
    if (!place->Held) continue;
    struct flock byte = Bytes(F_UNLCK, range + std::int64_t(FId), 1);
    LockCall(place->Fd, F_OFD_SETLK, byte);
  }
}

TInstancePresence::TFound TInstancePresence::OtherAt(int fd, std::int64_t range, std::int64_t from, std::int64_t to,
                                                     std::uint32_t& holder) {
  // Stretches of the range still to look at; another program's lock found in one leaves the
  // stretches on either side of it.
  std::vector<std::pair<std::int64_t, std::int64_t>> parts{{from, to}};
  bool hidden = false;
  for (int passed = 0; !parts.empty();) {
    const auto [first, end] = parts.back();
    parts.pop_back();
    if (first >= end) continue;
    // Asking for an exclusive lock names a lock in the way; this copy's own never is.
    struct flock probe = Bytes(F_WRLCK, range + first, end - first);
    if (LockCall(fd, F_OFD_GETLK, probe) != 0) return TFound::Hidden;
    if (probe.l_type == F_UNLCK) continue;
    const std::int64_t lockStart = std::int64_t(probe.l_start) - range;
    // A copy's lock: one byte of the range, held by an open file (which tells no process).
    if (probe.l_pid == -1 && probe.l_len == 1 && lockStart >= first && lockStart < end) {
      holder = PresenceBytes::ProcessOf(std::uint64_t(lockStart));
      return TFound::Copy;
    }
    // Another program's lock (a process's record lock names its process; a lock of the open file
    // over more than one byte is none of a copy's): it may hide copies' bytes under it.
    hidden = true;
    if (++passed > kForeignLocksPassed) return TFound::Hidden;
    parts.emplace_back(first, std::max(first, lockStart));
    if (probe.l_len > 0) parts.emplace_back(std::min(end, lockStart + std::int64_t(probe.l_len)), end);
  }
  return hidden ? TFound::Hidden : TFound::Nothing;
}

TInstancePresence::TFound TInstancePresence::OtherIn(std::int64_t range, std::int64_t from, std::int64_t to,
                                                     std::uint32_t& holder) const {
  bool clear = false;
  for (const TPlace* place : {&FFolder, &FFile}) {
    if (!place->Held) continue;
    const TFound found = OtherAt(place->Fd, range, from, to, holder);
    if (found == TFound::Copy) return found;
    clear = clear || found == TFound::Nothing;
  }
  return clear ? TFound::Nothing : TFound::Hidden;
}

void TInstancePresence::Announce() { Lock(kRunning); }

std::optional<std::uint32_t> TInstancePresence::Claim() {
  FBlind = false;
  // Seen as deciding before looking: a copy that looks later waits for this one or gives way.
  Lock(kDeciding);
  if (!Held()) return std::nullopt;
  const std::int64_t id = std::int64_t(FId);
  const auto patience = std::chrono::steady_clock::now() + kDecidingPatience;
  std::uint32_t other = 0;
  for (;;) {
    // A copy of a lower id deciding as well goes first: it runs, or it saw one that does. (One of
    // the same id, which this copy's own lock never hides, counts as lower: both give way rather
    // than both run.)
    const TFound lower = OtherIn(kDeciding, 0, id + 1, other);
    // One of a higher id may have looked before this copy's lock was there; it is waited for
    // until it has either locked its running byte or given way.
    const TFound higher = lower == TFound::Copy ? TFound::Nothing : OtherIn(kDeciding, id + 1, kIds, other);
    if (higher == TFound::Copy && std::chrono::steady_clock::now() < patience) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // The deciding range is looked at before the running one: a copy takes its running byte
    // before it lets its deciding byte go, so none slips between the two looks.
    const TFound running = lower == TFound::Copy ? TFound::Nothing : OtherIn(kRunning, 0, kIds, other);
    if (lower == TFound::Copy || running == TFound::Copy) {
      Unlock(kDeciding);
      return other;
    }
    // Other programs' locks hid the copies from this one: it runs, seen, and says it could not look.
    FBlind = lower == TFound::Hidden || higher == TFound::Hidden || running == TFound::Hidden;
    Lock(kRunning);
    Unlock(kDeciding);
    return std::nullopt;
  }
}
