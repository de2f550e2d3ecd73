#pragma once
// Running copies of the program that share a settings folder know of each other: each holds a
// shared lock on one file in that folder while it runs, and asks the kernel which other
// process holds it too. The lock goes with its process, a killed one as well, and programs the
// copy starts do not inherit it.

#include <QString>
#include <cstdint>

class TInstancePresence {
 public:
  // Takes the shared lock on the file, made with its folder when missing; without it (a folder
  // that cannot be written) this copy is simply not seen.
  explicit TInstancePresence(const QString& lockFile);
  ~TInstancePresence();
  TInstancePresence(const TInstancePresence&) = delete;
  TInstancePresence& operator=(const TInstancePresence&) = delete;

  bool Held() const { return FHeld; }
  // The process id of another process holding the lock; 0 when none does or it cannot be told.
  std::uint32_t OtherHolder() const;

 private:
  int FFd = -1;
  bool FHeld = false;
};
