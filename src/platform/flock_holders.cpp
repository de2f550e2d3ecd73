#include "platform/flock_holders.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <sys/sysmacros.h>

std::vector<pid_t> FlockHolders(dev_t device, ino_t inode) {
  std::vector<pid_t> holders;
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return holders;
  // "3: FLOCK  ADVISORY  READ 1234 fe:00:10953347 0 EOF"; a waiter's line has "->" after the
  // number. The device is major:minor in hexadecimal, the inode in decimal.
  for (const QByteArray& line : locks.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 6 || fields.at(1) != "FLOCK") continue;
    const QList<QByteArray> file = fields.at(5).split(':');
    if (file.size() != 3) continue;
    bool ok[4] = {};
    const uint major = file.at(0).toUInt(&ok[0], 16);
    const uint minor = file.at(1).toUInt(&ok[1], 16);
    const qulonglong number = file.at(2).toULongLong(&ok[2]);
    const pid_t pid = pid_t(fields.at(4).toLong(&ok[3]));
    if (ok[0] && ok[1] && ok[2] && ok[3] && major == ::major(device) && minor == ::minor(device) &&
        number == qulonglong(inode))
      holders.push_back(pid);
  }
  return holders;
}
