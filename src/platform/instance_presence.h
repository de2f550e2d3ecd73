#pragma once
// Running copies of the program that share a settings folder know of each other. Each holds
// two shared locks while it runs, and asks the kernel which other process holds one too:
// - a flock() lock on the settings folder itself, which stays whatever becomes of the files in
//   it (running.lock deleted or replaced while a copy runs) and needs no right to write there
//   (a read-only or full folder); its holders are read from /proc/locks;
// - an fcntl() lock on the file running.lock in that folder, which a copy of an older version
//   also holds and which works where a folder cannot be locked. The file is made readable by
//   every user (whatever the umask of the copy that made it), so users sharing the folder see
//   each other's copies.
// The locks go with their process, a killed one as well, and programs the copy starts do not
// inherit them.

#include <QString>
#include <cstdint>

#include <sys/types.h>

class TInstancePresence {
 public:
  // Takes both locks, making the folder and the file when missing. Nothing waits: something
  // that is no regular file at the file's name (a named pipe, a link, a folder) is not opened.
  explicit TInstancePresence(const QString& lockFile);
  ~TInstancePresence();
  TInstancePresence(const TInstancePresence&) = delete;
  TInstancePresence& operator=(const TInstancePresence&) = delete;

  // Something that is no regular file stands at the lock file's name.
  bool LockFileNotRegular() const { return FNotRegular; }
  // This copy is seen and can see the others: it holds at least one of the two locks.
  bool Held() const { return FFolderHeld || FFileHeld; }
  // Why neither lock could be had (an errno), when Held is false.
  int Error() const { return FError; }
  // The process id of another process holding either lock; 0 when none does or it cannot be
  // told.
  std::uint32_t OtherHolder() const;

 private:
  int FFd = -1;
  bool FFileHeld = false;
  bool FNotRegular = false;
  int FFolderFd = -1;
  bool FFolderHeld = false;
  dev_t FFolderDevice = 0;
  ino_t FFolderInode = 0;
  int FError = 0;

  void HoldFolder(const QString& folder);
  void HoldFile(const QString& lockFile);
};
