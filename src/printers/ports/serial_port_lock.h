#pragma once
// One lock per serial device for this process, shared by the printer status monitor and by
// everything that prints.
//
// A serial device opens exclusively, so two users of this process that reached for it at the
// same moment would make one of them fail. The monitor therefore holds the device's lock for
// one poll only (TMonitorPollLock) and skips a poll while somebody else wants the port; every
// print and printer command holds it for its whole use of the port (TSerialPortGuard: the
// monitor pauses while the guard lives and goes on when it ends).
//
// The table of locks is process-wide on purpose, like the device it stands for: a lock made
// per window or per driver would not keep two of them apart. Entries are small and never
// removed (a program uses a handful of devices).

#include <QString>
#include <chrono>
#include <memory>

class TDeviceLock;

// The key of a device: its canonical path, so a symbolic link (/dev/serial/by-id/..., a
// pseudo-terminal link) and its target share one lock. A path that does not exist keys as
// written.
QString SerialDeviceLockKey(const QString& devicePath);

// The device's lock (made on first use).
std::shared_ptr<TDeviceLock> SerialDeviceLock(const QString& devicePath);

// The printing side: pauses the device's monitor, waits for a poll that is running to end
// and then holds the device until the scope ends, also when it ends by an exception. When
// the monitor still holds the port after the wait, the constructor raises EMyException
// ("strSerialPortBusy": the device is in use by the printer monitor) before any byte went out,
// and the monitor goes on. Guards nest on one thread; an empty path guards nothing.
class TSerialPortGuard {
 public:
  static constexpr std::chrono::milliseconds DefaultWait{2500};

  explicit TSerialPortGuard(const QString& devicePath, std::chrono::milliseconds wait = DefaultWait);
  ~TSerialPortGuard();
  TSerialPortGuard(const TSerialPortGuard&) = delete;
  TSerialPortGuard& operator=(const TSerialPortGuard&) = delete;

 private:
  std::shared_ptr<TDeviceLock> FLock;  // null: nothing guarded
};

// The monitor's side: one poll. Acquired() is false (and nothing is held) when a print has
// paused the monitor or the device stayed held for the whole wait; the poll is then skipped.
class TMonitorPollLock {
 public:
  TMonitorPollLock(const QString& devicePath, std::chrono::milliseconds wait);
  ~TMonitorPollLock();
  TMonitorPollLock(const TMonitorPollLock&) = delete;
  TMonitorPollLock& operator=(const TMonitorPollLock&) = delete;

  bool Acquired() const { return FAcquired; }
  // A print asked for the port while the poll runs: the poll should end early.
  bool PauseRequested() const;

 private:
  std::shared_ptr<TDeviceLock> FLock;
  bool FAcquired = false;
};
