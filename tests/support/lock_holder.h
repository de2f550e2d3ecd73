#pragma once
// Another station's print in the middle of taking its numbers: a process of its own that holds
// a lock file's lock (its first byte, as a print does) and names itself in it as process 1 on
// the host "holder", until it is destroyed. Header-only; every test program may use it.

#include <QProcess>
#include <QString>

namespace TestEnv {

struct TLockHolder {
  explicit TLockHolder(const QString& lockFile) {
    Process.start("python3", {"-c",
                              "import fcntl, os, sys, time\n"
                              "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)\n"
                              "fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0)\n"
                              "os.write(fd, b'1\\nverolant\\nholder\\n')\n"
                              "print('locked', flush=True)\n"
                              "time.sleep(600)\n",
                              lockFile});
    Locked = Process.waitForReadyRead(30000);
  }
  ~TLockHolder() {
    Process.kill();
    Process.waitForFinished(30000);
  }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;
  QProcess Process;
  bool Locked = false;
};

}  // namespace TestEnv
