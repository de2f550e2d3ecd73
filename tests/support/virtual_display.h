#pragma once
// A private X server (Xvfb) for tests that need a real display. The server picks a free
// display number itself and writes it to its standard output once it accepts clients
// (-displayfd), so parallel test processes never race for a number or connect to a server
// that is still starting. It never resets (-noreset): a server that resets when its last client
// leaves drops the connection of a client coming at that moment, a program starting then would
// fail with "could not connect to display".

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

class TVirtualDisplay {
 public:
  explicit TVirtualDisplay(const QString& screen = QStringLiteral("1024x768x24")) {
    FServer.start("Xvfb", {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    if (!FServer.waitForStarted(5000)) return;
    QByteArray number;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && FServer.state() == QProcess::Running && !number.contains('\n')) {
      FServer.waitForReadyRead(100);
      number += FServer.readAllStandardOutput();
    }
    bool ok = false;
    const int n = number.trimmed().toInt(&ok);
    if (ok && FServer.state() == QProcess::Running) Display = QStringLiteral(":%1").arg(n);
  }
  ~TVirtualDisplay() {
    FServer.terminate();
    if (!FServer.waitForFinished(5000)) FServer.kill(), FServer.waitForFinished(5000);
  }
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

  QString Display;  // ":N", empty when no server could start

 private:
  QProcess FServer;
};
