/*
 * Each EMyException logs its own message while being constructed, caught or not, to a process-wide
 * target guarded by one mutex.
 */
#include "base/my_exception.h"

#include <mutex>

#include "base/error_log.h"

namespace {
std::mutex targetMutex;
bool targetEnabled = false;
QString targetFile;
}  // namespace

void SetExceptionFileTarget(bool enabled, const QString& fileName) {
  std::lock_guard lock(targetMutex);
  targetEnabled = enabled;
  targetFile = fileName;
}

EMyException::EMyException(const QString& message) : std::runtime_error(message.toStdString()), FWMessage(message) {
  bool enabled;
  QString file;
  {
    // Copies both settings under the lock, so the file is written after its release.
    std::lock_guard lock(targetMutex);
    enabled = targetEnabled;
    file = targetFile;
  }
  if (enabled && !file.isEmpty()) AppendLogLine(file, LogTimeStamp(false) + message);
}
