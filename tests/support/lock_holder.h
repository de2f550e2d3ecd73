#pragma once
// Another station's print in the middle of taking its numbers: a process of its own that holds
// a lock file's lock (its first byte, as a print does) and names itself in it as process 1 on
// the host "holder", until it is destroyed. Header-only; every test program may use it.
//
// AtOnce takes the lock as soon as it is free. InTurn takes it in turn with the program's runs,
// as a station's print does: it marks itself waiting (so the run that lets the lock go leaves
// the lock file for it) and passes the gate before the lock, so it takes the lock the moment
// the run that holds it, or waits for it at the gate, lets it go, before that run can take it
// again.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>

namespace TestEnv {

struct TLockHolder {
  enum TTurn { AtOnce, InTurn };

  explicit TLockHolder(const QString& lockFile, TTurn turn = AtOnce) {
    Process.start("python3", {"-c",
                              "import fcntl, os, sys, time\n"
                              "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)\n"
                              "inTurn = sys.argv[2] == 'turn'\n"
                              "if inTurn:\n"
                              "    fcntl.lockf(fd, fcntl.LOCK_SH, 1, 2)\n"
                              "    print('queued', flush=True)\n"
                              "    fcntl.lockf(fd, fcntl.LOCK_EX, 1, 1)\n"
                              "fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0)\n"
                              "if inTurn:\n"
                              "    fcntl.lockf(fd, fcntl.LOCK_UN, 2, 1)\n"
                              "os.write(fd, b'1\\nverolant\\nholder\\n')\n"
                              "print('locked', flush=True)\n"
                              "time.sleep(600)\n",
                              lockFile, turn == InTurn ? "turn" : "once"});
    if (turn == AtOnce) {
      Locked = Process.waitForReadyRead(30000);
      return;
    }
    Queued = Process.waitForReadyRead(30000) && Process.readLine().trimmed() == "queued";
  }
  ~TLockHolder() {
    Process.kill();
    Process.waitForFinished(30000);
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

  // InTurn: whether it took the lock, waiting up to ms for it.
  bool TookLock(int ms = 0) {
    const QDeadlineTimer deadline(ms);
    while (!Locked) {
      while (Process.canReadLine())
        if (Process.readLine().trimmed() == "locked") Locked = true;
      if (Locked || !Process.waitForReadyRead(int(deadline.remainingTime()))) break;
    }
    return Locked;
  }
  // InTurn: whether the kernel keeps it waiting for a byte of the lock file that a run holds
  // (its blocked request is listed in /proc/locks), waiting up to ms for that.
  bool WaitsInKernel(int ms) {
    const QDeadlineTimer deadline(ms);
    const QByteArray blocked = " " + QByteArray::number(Process.processId()) + " ";
    for (;;) {
      QFile locks("/proc/locks");
      if (locks.open(QIODevice::ReadOnly))
        for (const QByteArray& line : locks.readAll().split('\n'))
          if (line.contains("->") && line.contains(blocked)) return true;
      if (deadline.hasExpired() || Process.waitForFinished(5)) return false;
    }
  }

  QProcess Process;
  bool Queued = false;  // InTurn: marked waiting
  bool Locked = false;
};

}  // namespace TestEnv
