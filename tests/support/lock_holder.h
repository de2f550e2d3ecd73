#pragma once
// Another station's print in the middle of taking its numbers: a child of the test process (see
// forked_child.h) that holds a lock file's lock (its first byte, as a print does) and names
// itself in it as process 1 on the host "holder", until it is destroyed. Header-only; every
// test program may use it.
//
// AtOnce takes the lock as soon as it is free. InTurn takes it in turn with the program's runs,
// as a station's print does: it marks itself waiting (so the run that lets the lock go leaves
// the lock file for it) and passes the gate before the lock, so it takes the lock the moment
// the run that holds it, or waits for it at the gate, lets it go, before that run can take it
// again.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include "support/forked_child.h"
#include "support/hang_guard.h"

namespace TestEnv {

struct TLockHolder {
  enum TTurn { AtOnce, InTurn };

  explicit TLockHolder(const QString& lockFile, TTurn turn = AtOnce)
      : FPath(QFile::encodeName(lockFile)), Child([file = FPath.constData(), turn](int report) {
          const int fd = ::open(file, O_RDWR | O_CREAT, 0777);
          if (fd < 0) return;
          if (turn == InTurn) {
            if (!TForkedChild::RecordLock(fd, F_RDLCK, 2, 1)) return;  // marked waiting
            TForkedChild::Report(report, "queued\n");
            if (!TForkedChild::RecordLock(fd, F_WRLCK, 1, 1)) return;  // through the gate
          }
          if (!TForkedChild::RecordLock(fd, F_WRLCK, 0, 1)) return;
          if (turn == InTurn) TForkedChild::RecordLock(fd, F_UNLCK, 1, 2);
          static const char kOwner[] = "1\nverolant\nholder\n";
          for (size_t done = 0; done < sizeof kOwner - 1;) {
            const ssize_t n = ::write(fd, kOwner + done, sizeof kOwner - 1 - done);
            if (n <= 0 && errno != EINTR) return;
            if (n > 0) done += size_t(n);
          }
          TForkedChild::Report(report, "locked\n");
        }) {
    const QDeadlineTimer deadline(HangGuardMs);
    if (turn == AtOnce) {
      Locked = Child.ReadLine(deadline) == "locked";
      return;
    }
    Queued = Child.ReadLine(deadline) == "queued";
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

  // InTurn: whether it took the lock, waiting up to ms for it.
  bool TookLock(int ms = 0) {
    const QDeadlineTimer deadline(ms);
    while (!Locked) {
      const QByteArray line = Child.ReadLine(deadline);
      if (line.isEmpty()) break;
      Locked = line == "locked";
    }
    return Locked;
  }
  // InTurn: whether the kernel keeps it waiting for a byte of the lock file that a run holds
  // (its blocked request is listed in /proc/locks), waiting up to ms for that.
  bool WaitsInKernel(int ms) {
    const QDeadlineTimer deadline(ms);
    const QByteArray blocked = " " + QByteArray::number(Child.Pid()) + " ";
    for (;;) {
      QFile locks("/proc/locks");
      if (locks.open(QIODevice::ReadOnly))
        for (const QByteArray& line : locks.readAll().split('\n'))
          if (line.contains("->") && line.contains(blocked)) return true;
      // Checked again every few milliseconds, sooner when the child reports or ends.
      if (deadline.hasExpired() || !Child.Running()) return false;
      Child.WaitForReport(QDeadlineTimer(5));
    }
  }
  // Whether it still lives (it holds the lock until destroyed).
  bool Running() { return Child.Running(); }

 private:
  QByteArray FPath;  // made before the fork: the child allocates nothing

 public:
  TForkedChild Child;
  bool Queued = false;  // InTurn: marked waiting
  bool Locked = false;
};

}  // namespace TestEnv
