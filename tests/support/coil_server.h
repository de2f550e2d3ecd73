#pragma once
// The Modbus TCP controller of the trigger tests: the pymodbus server of
// tests/fixtures/scales/coil_server.py, run by the system's Python, whose coils a test sets.
// Header-only.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>

class TCoilServer {
 public:
  // Serves coils 1-8 on 127.0.0.1:port, set at the start as coils ("11010000": coil 1 first).
  TCoilServer(int port, const char* coils) {
    FProcess.setProgram(QStringLiteral("/usr/bin/python3"));
    FProcess.setArguments({QStringLiteral(VEROLANT_FIXTURES_DIR "/scales/coil_server.py"), QString::number(port),
                           QString::fromLatin1(coils)});
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.start();
    Started = FProcess.waitForStarted(10000) && FProcess.waitForReadyRead(kCoilServerHangGuardMs);
  }
  ~TCoilServer() {
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  TCoilServer(const TCoilServer&) = delete;
  TCoilServer& operator=(const TCoilServer&) = delete;

  // Sets the coils and returns once the server has applied them.
  void Set(const char* coils) {
    FProcess.write(QByteArray(coils) + "\n");
    FProcess.waitForBytesWritten(5000);
    const QByteArray want = QByteArray("set ") + coils;
    QDeadlineTimer deadline(kCoilServerHangGuardMs);
    while (!FOutput.contains(want) && !deadline.hasExpired()) {
      FProcess.waitForReadyRead(100);
      FOutput += FProcess.readAllStandardOutput();
    }
    FOutput.clear();
  }
  // Sets the coils and returns once the reader has read them twice, so it has acted on them
  // (a trigger's callback returns before the reader asks again); false when it never read.
  bool SetAndWaitUntilRead(const char* coils) {
    FProcess.write(QByteArray(coils) + "\n");
    FProcess.waitForBytesWritten(5000);
    const QByteArray want = QByteArray("seen ") + coils;
    QDeadlineTimer deadline(kCoilServerHangGuardMs);
    while (!FOutput.contains(want) && !deadline.hasExpired()) {
      FProcess.waitForReadyRead(100);
      FOutput += FProcess.readAllStandardOutput();
    }
    const bool seen = FOutput.contains(want);
    FOutput.clear();
    return seen;
  }
  bool Started = false;

  // Whether the system's Python has pymodbus (python3-pymodbus).
  static bool PymodbusPresent() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import pymodbus")}) == 0;
  }

 private:
  static constexpr int kCoilServerHangGuardMs = 60000;
  QProcess FProcess;
  QByteArray FOutput;
};
