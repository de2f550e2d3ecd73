#pragma once
// A private CUPS daemon for tests (scripts/private_cupsd.sh): its raw queue "rawfile" stores
// each job's bytes in a file. While it lives, libcups in this process talks to it. Its folder
// lies in the temporary folder (TMPDIR) and goes once the daemon has ended.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/test_files.h"

// A private CUPS daemon with a raw queue that stores each job in a file.
class PrivateCups {
 public:
  PrivateCups() {
    // The daemon's socket lies in its folder; a temporary folder too long for a socket's path
    // gives way to /tmp.
    constexpr qsizetype kOwnPart = sizeof "/vlcups-XXXXXX/c/run/cups.sock" - 1;
    const bool fits = QFile::encodeName(QDir::tempPath()).size() + kOwnPart < qsizetype(sizeof(sockaddr_un::sun_path));
    FDir = std::make_unique<QTemporaryDir>((fits ? QDir::tempPath() : QStringLiteral("/tmp")) + "/vlcups-XXXXXX");
    if (!FDir->isValid()) {
      Why = "no folder for the private cupsd: " + FDir->errorString().toStdString();
      return;
    }
    FRoot = FDir->path() + "/c";
    QProcess p;
    p.start("bash", {QStringLiteral(VEROLANT_SOURCE_DIR "/scripts/private_cupsd.sh"), FRoot});
    // The script gives the daemon a minute to answer.
    const bool ended = p.waitForFinished(90000);
    if (!ended) p.kill(), p.waitForFinished(5000);
    if (ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 2) {
      Installed = false;
      Why = "cupsd is not installed (packages cups-daemon and cups-client)";
      return;
    }
    if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
      Why = "the private cupsd did not start: " + p.readAllStandardError().toStdString();
      return;
    }
    FOldServer = qgetenv("CUPS_SERVER");
    const QByteArray socket = (FRoot + "/run/cups.sock").toLocal8Bit();
    qputenv("CUPS_SERVER", socket);
    cupsSetServer(socket.constData());
    Ok = true;
  }
  ~PrivateCups() {
    StopDaemon();
    if (Ok) {
      qputenv("CUPS_SERVER", FOldServer);
      cupsSetServer(nullptr);
    }
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // The bytes of job id, once the queue has written them (it renames the whole file into
  // place); empty when none came within boundMs.
  QByteArray Job(int id, int boundMs = 60000) const {
    const QString path = QStringLiteral("%1/out/job-%2.prn").arg(FRoot).arg(id);
    const QDeadlineTimer hangGuard(boundMs);
    while (!QFileInfo::exists(path) && !hangGuard.hasExpired()) QThread::msleep(20);
    return ReadAll(path);
  }
  bool Ok = false;
  // False when cupsd or lpadmin is missing: a daemon that is installed and does not start is a
  // failure, not a reason to skip.
  bool Installed = true;
  std::string Why;

 private:
  // Ends the daemon and waits until it has: it writes its state as it ends, and its folder can
  // only go after that. The daemon is no child of this process (the script started it), so its
  // end is watched through a process file descriptor, which also keeps a signal from reaching
  // another process that took its number.
  void StopDaemon() {
    const QByteArray pid = ReadAll(FRoot + "/cupsd.pid").trimmed();
    if (pid.isEmpty()) return;
    const int fd = int(::syscall(SYS_pidfd_open, pid.toInt(), 0));
    if (fd < 0) return;  // already gone
    if (ReadAll(QStringLiteral("/proc/%1/comm").arg(pid.constData())).trimmed() == "cupsd") {
      for (const int signal : {SIGTERM, SIGKILL}) {
        ::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0);
        pollfd ended{fd, POLLIN, 0};
        if (::poll(&ended, 1, signal == SIGTERM ? 30000 : 10000) > 0) break;
      }
    }
    ::close(fd);
  }

  std::unique_ptr<QTemporaryDir> FDir;
  QString FRoot;
  QByteArray FOldServer;
};

// The first statement after a PrivateCups is made: skips the test where CUPS is not installed,
// fails it where the daemon did not start.
#define REQUIRE_PRIVATE_CUPS(cups)                   \
  if (!(cups).Installed) GTEST_SKIP() << (cups).Why; \
  ASSERT_TRUE((cups).Ok) << (cups).Why
