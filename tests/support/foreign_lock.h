#pragma once
// Another program's lock on a file or folder (a backup tool's, a file sharer's): a child of the
// test process (see forked_child.h) that takes it with flock or with a POSIX record lock (lockf: fcntl's F_SETLK over
// the whole file, what flock becomes on NFS), shared or exclusive, and holds it until it is destroyed. Header-only.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/file.h>

#include "support/forked_child.h"
#include "support/hang_guard.h"

namespace TestEnv {

struct TForeignLock {
  enum TCall { Flock, Lockf };
  enum TKind { Shared, Exclusive };

  TForeignLock(const QString& path, TCall call, TKind kind)
      : FPath(QFile::encodeName(path)),
        Child([file = FPath.constData(), call, kind, folder = QFileInfo(path).isDir()](int report) {
          const int fd = ::open(file, folder || kind == Shared ? O_RDONLY : O_RDWR);
          if (fd < 0) return;
          if (call == Flock) {
            while (::flock(fd, kind == Shared ? LOCK_SH : LOCK_EX) != 0)
              if (errno != EINTR) return;
          } else if (!TForkedChild::RecordLock(fd, kind == Shared ? F_RDLCK : F_WRLCK, 0, 0)) {
            return;
          }
          TForkedChild::Report(report, "locked\n");
        }) {
    Locked = Child.ReadLine(QDeadlineTimer(HangGuardMs)) == "locked";
  }
  TForeignLock(const TForeignLock&) = delete;
  TForeignLock& operator=(const TForeignLock&) = delete;

 private:
  QByteArray FPath;  // made before the fork: the child allocates nothing

 public:
  TForkedChild Child;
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
