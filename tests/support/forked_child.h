#pragma once
// A child of the test process, forked from it, that does one small thing (takes a lock) and then
// waits to be killed: no interpreter to start, so it is ready as soon as the kernel lets it
// be, however busy the machine. It tells the test how far it got in lines it writes to the
// descriptor it is given. It dies with the test process, and holds none of the test's open
// files (a lock the test holds through one would otherwise stay held by the child).
//
// The child is a fork of a program with threads: what it runs may make async-signal-safe calls
// only (open, fcntl, flock, write), allocate nothing and take no lock; its arguments are made
// before the fork. Header-only.

#include <QByteArray>
#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TestEnv {

class TForkedChild {
 public:
  // Runs body(reportFd) in the child, which then waits to be killed.
  template <class F>
  explicit TForkedChild(const F& body) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    FPid = ::fork();
    if (FPid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(1);
      CloseAllBut(report[1]);
      body(report[1]);
      for (;;) ::pause();
    }
    ::close(report[1]);
    if (FPid < 0) {
      ::close(report[0]);
      return;
    }
    FReport = report[0];
  }
  ~TForkedChild() { Kill(); }
  TForkedChild(const TForkedChild&) = delete;
  TForkedChild& operator=(const TForkedChild&) = delete;

  pid_t Pid() const { return FPid; }

  bool Running() {
    if (FPid <= 0 || FEnded) return false;
    int status = 0;
    if (::waitpid(FPid, &status, WNOHANG) == FPid) FEnded = true;
    return !FEnded;
  }

  // The next line the child wrote, without its end, waiting for it until the deadline; empty
  // when none came by then or the child ended.
  QByteArray ReadLine(const QDeadlineTimer& deadline) {
    for (;;) {
      if (const qsizetype end = FBuffer.indexOf('\n'); end >= 0) {
        const QByteArray line = FBuffer.left(end);
        FBuffer.remove(0, end + 1);
        return line;
      }
      if (!WaitForReport(deadline)) return {};
    }
  }

  // Waits until the child writes or ends, at most until the deadline; false when it wrote
  // nothing (it ended, or the deadline came).
  bool WaitForReport(const QDeadlineTimer& deadline) {
    if (FReport < 0) return false;
    for (;;) {
      pollfd wait{FReport, POLLIN, 0};
      const qint64 left = deadline.remainingTime();
      const int ready = ::poll(&wait, 1, left < 0 ? -1 : int(std::min<qint64>(left, 1 << 30)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
      char bytes[256];
      const ssize_t n = ::read(FReport, bytes, sizeof bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {  // the child ended
        ::close(FReport);
        FReport = -1;
        return false;
      }
      FBuffer.append(bytes, n);
      return true;
    }
  }

  void Kill() {
    if (FPid > 0 && !FEnded) {
      ::kill(FPid, SIGKILL);
      int status = 0;
      while (::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
      }
      FEnded = true;
    }
    if (FReport >= 0) ::close(FReport), FReport = -1;
  }

  // In the child: writes the text (a line) to the test.
  static void Report(int fd, const char* text) {
    for (size_t done = 0, size = std::strlen(text); done < size;) {
      const ssize_t n = ::write(fd, text + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += size_t(n);
    }
  }

  // In the child: fcntl's record lock (F_SETLKW) of length bytes from start, waiting for it.
  static bool RecordLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    for (;;) {
      if (::fcntl(fd, F_SETLKW, &lock) == 0) return true;
      if (errno != EINTR) return false;
    }
  }

 private:
  static void CloseAllBut(int keep) {
    if (::close_range(3, unsigned(keep) - 1, 0) == 0 && ::close_range(unsigned(keep) + 1, ~0U, 0) == 0) return;
    rlimit limit{};
    const int last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? int(limit.rlim_cur) : 65536;
    for (int fd = 3; fd < last; ++fd)
      if (fd != keep) ::close(fd);
  }

  pid_t FPid = -1;
  int FReport = -1;
  bool FEnded = false;
  QByteArray FBuffer;
};

}  // namespace TestEnv
