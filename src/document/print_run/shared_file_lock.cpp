#include "document/print_run/shared_file_lock.h"

#include "base/my_exception.h"

#include <QLockFile>

namespace {
// A run holds the lock while it prints; a lock older than this was left by a program that
// ended without releasing it (on this machine a dead process is recognised at once).
constexpr int SharedFileStaleLockMs = 15 * 60 * 1000;
}  // namespace

std::unique_ptr<QLockFile> LockSharedFile(const QString& file, const TSharedFileLockTexts& texts, int waitMs) {
  const QString lockName = file + QStringLiteral(".lock");
  auto lock = std::make_unique<QLockFile>(lockName);
  lock->setStaleLockTime(SharedFileStaleLockMs);
  if (lock->tryLock(waitMs)) return lock;
  if (lock->error() == QLockFile::LockFailedError) throw EMyException(texts.Locked + u' ' + file);
  throw EMyException(texts.NotMade + u' ' + lockName);
}
