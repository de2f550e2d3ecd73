#pragma once
// A copy of the program held at the step where it decides whether it may run: the gate locks a
// "deciding" byte of the highest id in a settings folder and its running.lock, as a copy does
// between its look and its lock. Copies that decide meanwhile wait for it, so several copies are
// brought to that step together and let go at the same moment (Open), each having looked at
// the others' deciding bytes before any running byte is there. Header-only.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/instance_presence.h"

namespace TestEnv {

class TPresenceGate {
 public:
  explicit TPresenceGate(const QString& lockFile) {
    const QByteArray folder = QFile::encodeName(QFileInfo(lockFile).path());
    FFolder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FFile = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    struct stat status {};
    if (FFolder >= 0 && ::fstat(FFolder, &status) == 0) FFolderInode = status.st_ino;
    Closed = FFolder >= 0 && FFile >= 0 && Lock(F_RDLCK);
  }
  ~TPresenceGate() {
    if (FFolder >= 0) ::close(FFolder);
    if (FFile >= 0) ::close(FFile);
  }
  TPresenceGate(const TPresenceGate&) = delete;
  TPresenceGate& operator=(const TPresenceGate&) = delete;

  // How many copies stand at the deciding step on the folder now (the gate not counted).
  int Deciding() const {
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly)) return -1;
    int count = 0;
    const QByteArray inode = ":" + QByteArray::number(qulonglong(FFolderInode)) + " ";
    for (const QByteArray& line : locks.readAll().split('\n')) {
      if (!line.contains("OFDLCK") || !line.contains(inode) || line.contains("->")) continue;
      const QList<QByteArray> fields = line.simplified().split(' ');
      const qint64 start = fields.size() >= 2 ? fields.at(fields.size() - 2).toLongLong() : -1;
      if (start >= PresenceBytes::kDeciding && start < PresenceBytes::kDeciding + PresenceBytes::kIds - 1) ++count;
    }
    return count;
  }

  // Waits until each of the copies stands at the deciding step or has ended, at least one
  // standing there; ended() tells how many have ended. While the gate is closed a copy ends only
  // by giving way to one deciding before it (or, after a few seconds at the gate, by running), so
  // then every copy has seen the others' deciding bytes or given way. False when all have ended
  // and at the deadline.
  template <typename Ended>
  bool WaitForDeciding(int copies, Ended ended, int milliseconds = 60000) const {
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
      const int deciding = Deciding();
      const int gone = ended();
      if (deciding >= 1 && deciding + gone >= copies) return true;
      if (gone >= copies) return false;
      QThread::usleep(200);
    }
    return false;
  }

  // Lets the waiting copies go on, all at once.
  void Open() { Lock(F_UNLCK); }

  bool Closed = false;  // the gate's byte is locked at both places

 private:
  int FFolder = -1;
  int FFile = -1;
  ino_t FFolderInode = 0;

  bool Lock(short type) const {
    bool all = true;
    for (const int fd : {FFolder, FFile}) {
      struct flock byte {};
      byte.l_type = type;
      byte.l_whence = SEEK_SET;
      byte.l_start = off_t(PresenceBytes::kDeciding + PresenceBytes::kIds - 1);
      byte.l_len = 1;
      all = ::fcntl(fd, F_OFD_SETLK, &byte) == 0 && all;
    }
    return all;
  }
};

}  // namespace TestEnv
