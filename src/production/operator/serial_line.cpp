#include "production/operator/serial_line.h"

#include <sys/stat.h>

#include <QFile>

#include "base/ansi_codec.h"
#include "printers/ports/port_name.h"

TSerialLineStatus TSerialLineReader::Read(const TByteSource& source, QString& line) {
  char byte = 0;
  for (;;) {
    const std::int64_t got = source(&byte, 1);
    if (got < 0) return TSerialLineStatus::ReadError;
    if (got == 0) return TSerialLineStatus::NoLineYet;
    if (byte == '\0') continue;
    if (byte == '\r' || byte == '\n') {
      if (FPending.isEmpty()) continue;  // the LF of CR LF, or an empty line
      line = FromAnsi(FPending);
      FPending.clear();
      return TSerialLineStatus::Line;
    }
    FPending.append(byte);
    if (FPending.size() >= MaxSerialLineLength) {
      FPending.clear();
      return TSerialLineStatus::TooLong;
    }
  }
}

std::optional<QString> WaitForDataDevice(const QString& portName) {
  const TPortAddress address =
      ClassifyPortName(portName.trimmed(), [](const QString&) { return TQueueVerdict::Unknown; });
  if (address.Kind == TPortKind::Serial && !address.Path.isEmpty()) return address.Path;
  // Any other path of a character device (a pseudo-terminal, a link to one) is a device too.
  const QString path = portName.trimmed();
  struct stat info {};
  if (path.startsWith(QLatin1Char('/')) && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
      S_ISCHR(info.st_mode))
    return path;
  return std::nullopt;
}
