/*
 * Shares each serial device between print jobs and the status monitor, with one lock per device
 * for the whole process. A print guard first raises the device's pause count and then waits for
 * the mutex; a poll takes the mutex only while that count is zero, so prints go first.
 */
#include "printers/ports/serial_port_lock.h"

#include "app/language.h"
#include "base/my_exception.h"

#include <QFileInfo>
#include <atomic>
#include <map>
#include <mutex>

class TDeviceLock {
 public:
  explicit TDeviceLock(QString key) : Key(std::move(key)) {}
  const QString Key;
  // Recursive: a print command holds the port and its driver opens it again underneath.
  std::recursive_timed_mutex Mutex;
  // Guards alive or waiting: while any, the monitor starts no poll.
  std::atomic<int> Pauses{0};
};

namespace {

struct TLockTable {
  std::mutex Mutex;
  std::map<QString, std::shared_ptr<TDeviceLock>> Locks;
};

TLockTable& Table() {
  static TLockTable table;
  return table;
}

}  // namespace

// Links to one device resolve to the same key and so share a lock. A path that does not resolve is
// its own key.
QString SerialDeviceLockKey(const QString& devicePath) {
  const QString canonical = QFileInfo(devicePath).canonicalFilePath();
  return canonical.isEmpty() ? devicePath : canonical;
}

std::shared_ptr<TDeviceLock> SerialDeviceLock(const QString& devicePath) {
  const QString key = SerialDeviceLockKey(devicePath);
  TLockTable& table = Table();
  std::lock_guard<std::mutex> hold(table.Mutex);
  // A new key starts with a null pointer, filled while the table is held, so two threads cannot
  // make two locks for one device.
  auto& lock = table.Locks[key];
  if (!lock) lock = std::make_shared<TDeviceLock>(key);
  return lock;
}

TSerialPortGuard::TSerialPortGuard(const QString& devicePath, std::chrono::milliseconds wait) {
  if (devicePath.isEmpty()) return;
  std::shared_ptr<TDeviceLock> lock = SerialDeviceLock(devicePath);
  ++lock->Pauses;  // no new poll starts from here on
  if (!lock->Mutex.try_lock_for(wait)) {
    // The destructor does not run when a constructor throws, so the count is taken back here.
    --lock->Pauses;
    throw EMyException(GetLangText(QStringLiteral("strSerialPortBusy")) + ": " + devicePath);
  }
  FLock = std::move(lock);
}

// Must run on the thread that made the guard, which owns the mutex. With two nested guards the
// inner one leaves the count at 1 and the mutex held.
TSerialPortGuard::~TSerialPortGuard() {
  if (!FLock) return;
  FLock->Mutex.unlock();
  --FLock->Pauses;
}

TMonitorPollLock::TMonitorPollLock(const QString& devicePath, std::chrono::milliseconds wait)
    : FLock(SerialDeviceLock(devicePath)) {
  // Also refuses a poll on the printing thread itself, which the recursive mutex would let in.
  if (FLock->Pauses.load() > 0) return;
  FAcquired = FLock->Mutex.try_lock_for(wait);
  // A print that asked meanwhile goes first.
  if (FAcquired && FLock->Pauses.load() > 0) {
    FLock->Mutex.unlock();
    FAcquired = false;
  }
}

TMonitorPollLock::~TMonitorPollLock() {
  if (FAcquired) FLock->Mutex.unlock();
}

bool TMonitorPollLock::PauseRequested() const { return FLock->Pauses.load() > 0; }
