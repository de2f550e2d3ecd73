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

}  // namespace

TRecordAppend AppendRecordToRegularFile(const QByteArray& name, const QByteArray& record,
                                        const QByteArray& firstRecord) {
  TRecordAppend result;
  result.Opened = OpenRegularFile(name, O_WRONLY | O_APPEND | O_CREAT);
  if (!result.Opened.Ok()) {
    if (result.Opened.Error == 0 && !result.Opened.NotRegular()) result.Opened.Error = EIO;
    return result;
  }
  const int fd = result.Opened.Fd;
  struct stat seen {};
  const bool empty = ::fstat(fd, &seen) == 0 && seen.st_size == 0;
  result.Opened.Error = WriteWholeAtEnd(fd, empty && !firstRecord.isEmpty() ? firstRecord + record : record);
  if (::close(fd) != 0 && result.Opened.Error == 0 && errno != EINTR) result.Opened.Error = errno;
  result.Opened.Fd = -1;
  return result;
}
