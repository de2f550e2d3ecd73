#pragma once
// The real program started by a test as a calling script starts it, in an installation of its
// own (see private_installation.h), and waited for: whether it ended, its exit status and
// what it wrote to its error stream. Header-only.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <functional>

#include "support/test_env.h"

namespace TestEnv {

struct TProgramRun {
  bool Finished = false;
  int ExitCode = -1;  // -1 when the program crashed or was killed
  QString Errors;
};

// The environment of a print from the command line in the installation under root: English
// texts, no VEROLANT_NONINTERACTIVE (the program finds out itself that nobody watches), the
// offscreen platform or the X display given, and VLOPORTNAME when a port is given.
inline QProcessEnvironment CommandLineEnvironment(const QString& root, const QString& port = {},
                                                  const QString& display = {}) {
  QProcessEnvironment env = ProgramEnvironment(root);
  if (display.isEmpty()) {
    env.insert("QT_QPA_PLATFORM", "offscreen");
  } else {
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", display);
  }
  env.insert("LC_ALL", "C.UTF-8");
  env.remove("VEROLANT_NONINTERACTIVE");
  if (!port.isEmpty()) env.insert("VLOPORTNAME", port);
  return env;
}

// A program a test started and drives: asked to end (then killed) when the test leaves the
// scope, whatever ends it.
struct TEndedWithScope {
  QProcess& Program;
  ~TEndedWithScope() {
    Program.terminate();
    if (!Program.waitForFinished(10000)) Program.kill(), Program.waitForFinished(5000);
  }
};

// Starts the program with the arguments in the folder and waits until it ends, at most waitMs:
// a limit far above what the run needs, so that only a hang reaches it (the program is then
// killed). whileRunning, when given, is called again and again until the program ends.
inline TProgramRun RunProgram(const QStringList& arguments, const QProcessEnvironment& env, const QString& folder,
                              int waitMs = 60000, const std::function<void()>& whileRunning = {}) {
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(folder);
  // As a shell or a service manager starts it: a file size limit's SIGXFSZ ends the process
  // unless the program turns it aside itself (a test's TFileSizeLimit ignores it for the test).
  program.setChildProcessModifier([] { ::signal(SIGXFSZ, SIG_DFL); });
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), arguments);
  TProgramRun run;
  QDeadlineTimer deadline(waitMs);
  if (whileRunning) {
    program.waitForStarted(5000);
    while (program.state() == QProcess::Running && !deadline.hasExpired()) {
      whileRunning();
      program.waitForFinished(20);
    }
  }
  run.Finished = program.state() == QProcess::NotRunning ||
                 program.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 1)));
  if (!run.Finished) {
    program.kill();
    program.waitForFinished(5000);
  }
  run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  run.Errors = QString::fromLocal8Bit(program.readAllStandardError());
  return run;
}

}  // namespace TestEnv
