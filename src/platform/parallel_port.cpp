/*
 * Maps a printer port number to a device file and lists the numbered device files under devRoot.
 */
#include "platform/parallel_port.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Device files named prefix + number in a folder, ordered by the number.
QStringList NumberedDevices(const QString& folder, const QString& prefix) {
  // Drops names such as "lpfoo" that the "lp*" pattern lets through.
  static const QRegularExpression digits(QStringLiteral("^\\d+$"));
  QStringList names;
  // QDir::System is what lets device files in; QDir::Files alone lists regular files.
  const QStringList entries = QDir(folder).entryList({prefix + "*"}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
  for (const QString& e : entries) {
    if (digits.match(e.mid(prefix.size())).hasMatch()) names << e;
  }
  // By number, since as text "lp10" would come before "lp2".
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    return a.mid(prefix.size()).toLongLong() < b.mid(prefix.size()).toLongLong();
  });
  QStringList paths;
  for (const QString& n : names) paths << folder + "/" + n;
  return paths;
}

}  // namespace

QString ParallelDevicePath(int portNumber, const QString& devRoot) {
  if (portNumber < 1) return QString();
  // LPT1 is lp0: ports count from 1, devices from 0.
  const QString usb = QStringLiteral("%1/usb/lp%2").arg(devRoot).arg(portNumber - 1);
  if (QFileInfo::exists(usb)) return usb;
  return QStringLiteral("%1/lp%2").arg(devRoot).arg(portNumber - 1);
}

QStringList ListParallelDevices(const QString& devRoot) {
  return NumberedDevices(devRoot + "/usb", QStringLiteral("lp")) + NumberedDevices(devRoot, QStringLiteral("lp"));
}
