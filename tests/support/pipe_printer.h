#pragma once
// A printer at the end of a named pipe the test makes: the program writes its job into the
// pipe and the test reads it when it chooses, so the program waits in its write once the pipe
// is full (a printer that stops taking data, at the moment the test picks); or a one-shot
// reader that ends at the first end of file it meets. Header-only.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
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

// A reader that reads a named pipe once, to its end, as `cat pipe > out` does: it is there before
// any writer comes, and it ends at the first end of file, that is as soon as the first writer
// that came closes the pipe, whether it wrote anything or not. The close is seen (inotify) when it
// happens, so a writer that opens the pipe, closes it and opens it again always loses its reader,
// however fast the second open follows the close.
class TOneShotPipeReader {
 public:
  // Makes the pipe at path and opens it for reading without waiting for a writer.
  explicit TOneShotPipeReader(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0) return;
    FReader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    FCloses = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FCloses >= 0 && ::inotify_add_watch(FCloses, name.constData(), IN_CLOSE_WRITE) < 0)
      ::close(FCloses), FCloses = -1;
  }
  ~TOneShotPipeReader() { End(); }
  TOneShotPipeReader(const TOneShotPipeReader&) = delete;
  TOneShotPipeReader& operator=(const TOneShotPipeReader&) = delete;

  bool Open() const { return FReader >= 0 && FCloses >= 0; }
  // Reads what arrived; once a writer closed the pipe, reads the rest and ends.
  void ReadOn() {
    if (FReader < 0) return;
    char event[sizeof(inotify_event) + 256];
    const bool writerClosed = ::read(FCloses, event, sizeof event) > 0;
    for (char buffer[65536];;) {
      const ssize_t n = ::read(FReader, buffer, sizeof buffer);
      if (n <= 0) break;
      Job.append(buffer, n);
    }
    if (writerClosed) End();
  }
  bool Ended() const { return FReader < 0; }

  QByteArray Job;  // everything read

 private:
  void End() {
    if (FReader >= 0) ::close(FReader);
    if (FCloses >= 0) ::close(FCloses);
    FReader = FCloses = -1;
  }
  int FReader = -1;
  int FCloses = -1;  // inotify: the pipe closed by a writer
};

}  // namespace TestEnv
