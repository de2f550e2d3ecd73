#include "platform/record_append.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes bytes at the end of the file. A write the disk cuts short is followed by one for the
// rest, whose failure gives the reason; what went in is then cut off again, unless another
// writer appended after it meanwhile (its record is not ours to cut). 0 or the errno.
int WriteWholeAtEnd(int fd, const QByteArray& bytes) {
  const off_t start = ::lseek(fd, 0, SEEK_END);
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : ENOSPC;
      struct stat now {};
      if (done > 0 && start >= 0 && ::fstat(fd, &now) == 0 && now.st_size == start + done)
        (void)!::ftruncate(fd, start);
      return error;
    }
    done += written;
  }
  return 0;
}

// Closes what was opened, keeping the first failure.
void CloseAppended(TRecordAppend& result) {
  if (::close(result.Opened.Fd) != 0 && result.Opened.Error == 0 && errno != EINTR) result.Opened.Error = errno;
  result.Opened.Fd = -1;
}

bool OpenedToWrite(TRecordAppend& result, const QByteArray& name, int flags) {
  result.Opened = OpenRegularFile(name, flags);
  if (result.Opened.Ok()) return true;
  if (result.Opened.Error == 0 && !result.Opened.NotRegular()) result.Opened.Error = EIO;
  return false;
}

}  // namespace

TRecordAppend AppendRecordToRegularFile(const QByteArray& name, const QByteArray& record,
                                        const QByteArray& firstRecord) {
  TRecordAppend result;
  if (!OpenedToWrite(result, name, O_WRONLY | O_APPEND | O_CREAT)) return result;
  const int fd = result.Opened.Fd;
  struct stat seen {};
  const bool empty = ::fstat(fd, &seen) == 0 && seen.st_size == 0;
  result.Opened.Error = WriteWholeAtEnd(fd, empty && !firstRecord.isEmpty() ? firstRecord + record : record);
  CloseAppended(result);
  return result;
}

TRecordAppend ReplaceRegularFileWithRecord(const QByteArray& name, const QByteArray& record) {
  TRecordAppend result;
  if (!OpenedToWrite(result, name, O_WRONLY | O_CREAT)) return result;
  // Emptied once the descriptor is known to be a regular file: a truncating open would empty
  // whatever stood at the name.
  if (::ftruncate(result.Opened.Fd, 0) != 0)
    result.Opened.Error = errno;
  else
    result.Opened.Error = WriteWholeAtEnd(result.Opened.Fd, record);
  CloseAppended(result);
  return result;
}
