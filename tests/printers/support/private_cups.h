#pragma once
// A private CUPS daemon for tests (scripts/private_cupsd.sh): its raw queue "rawfile" stores
// each job's bytes in a file. While it lives, libcups in this process talks to it.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <signal.h>
#include <string>

#include "support/test_files.h"

// A private CUPS daemon with a raw queue that stores each job in a file.
class PrivateCups {
 public:
  PrivateCups() : FDir(QStringLiteral("/tmp/vlcups-XXXXXX")) {
    FRoot = FDir.path() + "/c";
    QProcess p;
    p.start("bash", {QStringLiteral(VEROLANT_SOURCE_DIR "/scripts/private_cupsd.sh"), FRoot});
    p.waitForFinished(30000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      Why = p.exitCode() == 2 ? "cupsd is not installed (packages cups-daemon and cups-client)"
                              : "the private cupsd did not start: " + p.readAllStandardError().toStdString();
      return;
    }
    FOldServer = qgetenv("CUPS_SERVER");
    const QByteArray socket = (FRoot + "/run/cups.sock").toLocal8Bit();
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    Ok = true;
  }
  ~PrivateCups() {
    const QByteArray pid = ReadAll(FRoot + "/cupsd.pid").trimmed();
    if (!pid.isEmpty()) ::kill(pid.toInt(), SIGTERM);
    if (Ok) {
      qputenv("CUPS_SERVER", FOldServer);
      cupsSetServer(nullptr);
    }
  }
  // The bytes of job id, once the queue has written them.
  QByteArray Job(int id) const {
    const QString path = QStringLiteral("%1/out/job-%2.prn").arg(FRoot).arg(id);
    for (int i = 0; i < 200 && !QFileInfo::exists(path); ++i) QThread::msleep(50);
    return ReadAll(path);
  }
  bool Ok = false;
  std::string Why;

 private:
  QTemporaryDir FDir;
  QString FRoot;
  QByteArray FOldServer;
};
