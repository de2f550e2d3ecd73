#pragma once
// Running copies of the program that share a settings folder know of each other through locks
// they hold on two places: the settings folder itself and the file running.lock in it.
// - The folder stays whatever becomes of the files in it (running.lock deleted or replaced while
//   a copy runs) and needs no right to write there (a read-only or full folder).
// - running.lock works where a folder cannot be locked. It is made readable by every user
//   (whatever the umask of the copy that made it), so users sharing the folder see each other.
//
// The locks are shared byte-range locks of the open file (fcntl's F_OFD_SETLK): a descriptor of
// the folder that the program opens and closes elsewhere (a listing, a sync after a write) does
// not let them go, as it would a lock of the process, and programs the copy starts do not
// inherit them. Each copy locks one byte at the offset of its own id in one of two ranges:
// "deciding" while it finds out whether it may run, "running" from then on. The id is the
// copy's process id and a random number drawn at its start, so two copies of one process id
// (each in a process-id namespace of its own, sharing the folder) differ. Asking the kernel about
// a range (F_OFD_GETLK) names a copy holding a byte of it, through the byte's offset, so no list
// of the kernel's locks is read.
//
// Other programs' locks there (a backup tool's flock, or its fcntl or lockf record lock, which is
// what flock becomes on NFS) are never taken for a copy: only a single byte locked by an open
// file in one of the ranges is one. Such a lock can hide the copies' bytes it covers at that
// place; the other place shows them, and where every place is hidden the copy cannot look (see
// Blind). The locks go with their process, a killed one as well.

#include <QString>
#include <cstdint>
#include <optional>

// Where the ranges lie in the folder and in running.lock: a copy's byte is at the range's start
// plus its id, far beyond any size of the file, so that nothing but these locks is ever there.
namespace PresenceBytes {
// Ids: the process id times 2^32 plus the random number; every id lies below kIds.
constexpr std::int64_t kIds = std::int64_t(1) << 54;
constexpr std::int64_t kRunning = std::int64_t(1) << 56;
constexpr std::int64_t kDeciding = std::int64_t(1) << 57;
// The process id a copy's id tells.
constexpr std::uint32_t ProcessOf(std::uint64_t id) { return std::uint32_t(id >> 32); }
}  // namespace PresenceBytes

class TInstancePresence {
 public:
  // Opens the folder and the file, making them when missing; takes no lock yet. Nothing waits:
  // something that is no regular file at the file's name (a named pipe, a link, a folder) is not
  // opened. pid is the process id the others learn of this copy (0: its own); the random part
  // of its id is drawn here.
  explicit TInstancePresence(const QString& lockFile, std::uint32_t pid = 0);
  ~TInstancePresence();
  TInstancePresence(const TInstancePresence&) = delete;
  TInstancePresence& operator=(const TInstancePresence&) = delete;

  // Something that is no regular file stands at the lock file's name.
  bool LockFileNotRegular() const { return FNotRegular; }

  // Makes this copy seen as running by the copies that look later. Asks nothing and waits for
  // nothing: a copy that does not care whether others run.
  void Announce();

  // Makes this copy the one that runs, unless another copy does. Nothing when this copy now runs
  // (or cannot tell, see Held and Blind); else the process id of the copy that runs or is
  // deciding before it. Copies that claim at the same moment decide in turn, the lower id first:
  // one of them runs, the others are refused. Waits only while a copy of a higher id is between
  // its look and its lock (microseconds), and not beyond a few seconds for one that was stopped
  // there.
  std::optional<std::uint32_t> Claim();

  // This copy can be seen: its lock took on at least one of the places.
  bool Held() const { return FFolder.Held || FFile.Held; }
  // Its last Claim could not look: at every place it holds, other programs' locks covered the
  // bytes of the copies it looked for. It runs as a copy that cannot look does.
  bool Blind() const { return FBlind; }
  // Why no place could be locked (an errno), when Held is false.
  int Error() const { return FError; }
  // What the others learn of this copy: its process id times 2^32 plus its random part.
  std::uint64_t Id() const { return FId; }

 private:
  struct TPlace {
    int Fd = -1;
    bool Held = false;  // this copy's lock took there
  };
  // What a look over a range found.
  enum class TFound { Nothing, Copy, Hidden };
  TPlace FFolder;
  TPlace FFile;
  std::uint64_t FId = 0;
  bool FNotRegular = false;
  bool FBlind = false;
  int FError = 0;

  // Locks (or lets go of) this copy's byte of the range at every place that is open.
  void Lock(std::int64_t range);
  void Unlock(std::int64_t range);
  // Whether another copy holds a byte of the range's ids [from, to) at a place this copy holds;
  // holder receives its process id. Hidden when no copy was found and every place this copy
  // holds had some of those bytes covered by another program's lock.
  TFound OtherIn(std::int64_t range, std::int64_t from, std::int64_t to, std::uint32_t& holder) const;
  static TFound OtherAt(int fd, std::int64_t range, std::int64_t from, std::int64_t to, std::uint32_t& holder);
};
