#pragma once
// The Python interpreter the tests start their helper scripts with: the python3 on the PATH,
// resolved once per test program to the executable that runs. Where python3 is a version
// manager's shim (pyenv), every start by the name runs the manager's own script first, which
// took up to 15 s on a loaded machine; the interpreter behind it starts at once and behaves the
// same. Header-only.

#include <QFileInfo>
#include <QProcess>
#include <QString>

#include "support/hang_guard.h"

namespace TestEnv {

// The absolute path of the interpreter the python3 on the PATH runs ("python3" itself when it
// could not tell, so a start fails or succeeds as one by the name would).
inline const QString& Python() {
  static const QString python = [] {
    QProcess ask;
    ask.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys; print(sys.executable)")});
    if (ask.waitForFinished(HangGuardMs) && ask.exitStatus() == QProcess::NormalExit && ask.exitCode() == 0) {
      const QString path = QString::fromLocal8Bit(ask.readAllStandardOutput()).trimmed();
      if (QFileInfo(path).isAbsolute() && QFileInfo(path).isExecutable()) return path;
    }
    ask.kill();
    ask.waitForFinished(HangGuardMs);
    return QStringLiteral("python3");
  }();
  return python;
}

}  // namespace TestEnv
