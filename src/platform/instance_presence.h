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
// inherit them. Each copy locks one byte at the offset of its own id (its process id) in one of
// two ranges: "deciding" while it finds out whether it may run, "running" from then on. Asking
// the kernel about a range (F_OFD_GETLK) names a copy holding a byte of it, through the byte's
// offset, so no list of the kernel's locks is read. Other programs' locks on the folder (a
// backup tool's flock) never touch these ranges. The locks go with their process, a killed one
// as well.

#include <QString>
#include <cstdint>
#include <optional>

class TInstancePresence {
 public:
  // Opens the folder and the file, making them when missing; takes no lock yet. Nothing waits:
  // something that is no regular file at the file's name (a named pipe, a link, a folder) is not
  // opened. id is what the others learn of this copy: its process id.
  explicit TInstancePresence(const QString& lockFile, std::uint32_t id = 0);
  ~TInstancePresence();
  TInstancePresence(const TInstancePresence&) = delete;
  TInstancePresence& operator=(const TInstancePresence&) = delete;

  // Something that is no regular file stands at the lock file's name.
  bool LockFileNotRegular() const { return FNotRegular; }

  // Makes this copy seen as running by the copies that look later. Asks nothing and waits for
  // nothing: a copy that does not care whether others run.
  void Announce();

  // Makes this copy the one that runs, unless another copy does. Nothing when this copy now runs
  // (or cannot tell, see Held); else the id of the copy that runs or is deciding before it (0
  // when its id cannot be told). Copies that claim at the same moment decide in turn, the lower
  // id first: one of them runs, the others are refused. Waits only while a copy of a higher id
  // is between its look and its lock (microseconds), and not beyond a few seconds for one that
  // was stopped there.
  std::optional<std::uint32_t> Claim();

  // This copy can be seen and can see the others: its lock took on at least one of the places.
  bool Held() const { return FFolder.Held || FFile.Held; }
  // Why no place could be locked (an errno), when Held is false.
  int Error() const { return FError; }

 private:
  struct TPlace {
    int Fd = -1;
    bool Held = false;  // this copy's lock took there
  };
  TPlace FFolder;
  TPlace FFile;
  std::uint32_t FId = 0;
  bool FNotRegular = false;
  int FError = 0;

  // Locks (or lets go of) this copy's byte of the range at every place that is open.
  void Lock(std::int64_t range);
  void Unlock(std::int64_t range);
  // Whether a process other than this copy holds a byte of the range's ids [from, to) at any
  // place this copy holds; holder receives its id (0 when it cannot be told).
  bool OtherIn(std::int64_t range, std::int64_t from, std::int64_t to, std::uint32_t& holder) const;
};
