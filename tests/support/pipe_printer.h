#pragma once
// A printer at the end of a named pipe the test makes: the program writes its job into the
// pipe and the test reads it when it chooses, so the program waits in its write once the pipe
// is full (a printer that stops taking data, at the moment the test picks). Header-only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestEnv {

class TPipePrinter {
 public:
  // Makes the pipe at path and opens it for reading without waiting for a writer.
  explicit TPipePrinter(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) == 0) FReader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~TPipePrinter() { Close(); }
  TPipePrinter(const TPipePrinter&) = delete;
  TPipePrinter& operator=(const TPipePrinter&) = delete;

  bool Open() const { return FReader >= 0; }
  // Reads what the pipe holds into Job, waiting at most waitMs for it; false when nothing came.
  bool ReadSome(int waitMs) {
    pollfd p{FReader, POLLIN, 0};
    if (FReader < 0 || ::poll(&p, 1, waitMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = ::read(FReader, buffer, sizeof buffer);
    if (n > 0) Job.append(buffer, n);
    return n > 0;
  }
  // Reads what is left, then goes away: a writer that comes later finds no reader.
  void ReadRestAndClose() {
    while (ReadSome(0)) {
    }
    Close();
  }

  QByteArray Job;  // everything read so far

 private:
  void Close() {
    if (FReader >= 0) ::close(FReader);
    FReader = -1;
  }
  int FReader = -1;
};

}  // namespace TestEnv
