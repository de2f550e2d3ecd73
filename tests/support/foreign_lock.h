#pragma once
// Another program's lock on a file or folder (a backup tool's, a file sharer's): a process of its
// own that takes it with flock or with a POSIX record lock (lockf: fcntl's F_SETLK over the whole
// file, what flock becomes on NFS), shared or exclusive, and holds it until it is destroyed.
// Header-only.

#include <QProcess>
#include <QString>

namespace TestEnv {

struct TForeignLock {
  enum TCall { Flock, Lockf };
  enum TKind { Shared, Exclusive };

  TForeignLock(const QString& path, TCall call, TKind kind) {
    Process.start("python3", {"-c",
                              "import fcntl, os, sys, time\n"
                              "call, kind = sys.argv[2], sys.argv[3]\n"
                              "folder = os.path.isdir(sys.argv[1])\n"
                              "fd = os.open(sys.argv[1], os.O_RDONLY if folder or kind == 'sh' else os.O_RDWR)\n"
                              "op = fcntl.LOCK_SH if kind == 'sh' else fcntl.LOCK_EX\n"
                              "(fcntl.flock if call == 'flock' else fcntl.lockf)(fd, op)\n"
                              "print('locked', flush=True)\n"
                              "time.sleep(600)\n",
                              path, call == Flock ? "flock" : "lockf", kind == Shared ? "sh" : "ex"});
    Locked = Process.waitForReadyRead(30000);
  }
  ~TForeignLock() {
    Process.kill();
    Process.waitForFinished(30000);
  }
  TForeignLock(const TForeignLock&) = delete;
  TForeignLock& operator=(const TForeignLock&) = delete;

  QProcess Process;
  bool Locked = false;
};

// The locks other programs take on the settings folder or running.lock that the one-instance
// tests try: a backup tool's flock, a POSIX record lock (lockf, what flock becomes on NFS),
// shared or exclusive, on one place or both.
struct TForeignLockCase {
  const char* Name;
  bool OnFolder, OnFile;
  TForeignLock::TCall Call;
  TForeignLock::TKind Kind;
};
// clang-format off
inline constexpr TForeignLockCase ForeignLockCases[] = {
    {"flock shared on the folder", true, false, TForeignLock::Flock, TForeignLock::Shared},
    {"flock exclusive on the folder", true, false, TForeignLock::Flock, TForeignLock::Exclusive},
    {"lockf shared on the folder", true, false, TForeignLock::Lockf, TForeignLock::Shared},
    {"lockf shared on running.lock", false, true, TForeignLock::Lockf, TForeignLock::Shared},
    {"lockf exclusive on running.lock", false, true, TForeignLock::Lockf, TForeignLock::Exclusive},
    {"lockf shared on both", true, true, TForeignLock::Lockf, TForeignLock::Shared},
};
// clang-format on

}  // namespace TestEnv
