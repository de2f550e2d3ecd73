#include "base/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <mutex>

#include "base/format_date_time.h"
#include "base/ansi_codec.h"
#include "base/credential_mask.h"

namespace {

std::mutex logMutex;

QString StripEnclosing(QString name, QChar quote) {
  if (name.size() >= 2 && name.startsWith(quote) && name.endsWith(quote)) name = name.mid(1, name.size() - 2);
  return name;
}

}  // namespace

void AppendLogLine(const QString& fileName, const QString& line) {
  try {
    const QString name = StripEnclosing(StripEnclosing(fileName, QLatin1Char('\'')), QLatin1Char('"'));
    if (name.isEmpty()) return;
    // The error log and the exception file are sent with support requests: no credentials.
    const QByteArray bytes = ToAnsi(MaskCredentials(line)) + "\r\n";
    const QByteArray path = name.toLocal8Bit();
    std::lock_guard lock(logMutex);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One write per line: with O_APPEND it lands whole at the end even when other
    // processes append to the same file.
    ssize_t written;
    do {
      written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    } while (written < 0 && errno == EINTR);
    ::close(fd);
  } catch (...) {
    // Logging must never take the program down.
  }
}

QString LogTimeStamp(bool withMilliseconds) {
  return FormatDateTime(
      withMilliseconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz ") : QStringLiteral("yyyy-MM-dd hh:mm:ss "),
      QDateTime::currentDateTime());
}
