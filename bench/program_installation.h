#pragma once
// The program as shipped, set up for a benchmark that starts it: an installation of its own
// under a folder (registry key, data folders, program INI), the executable to start, and what
// a figure is recorded with (the median of rounds, the machine's load). Header-only.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/registry_settings.h"
#include "process_run.h"

namespace ProgramInstallation {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The machine's load over the last minute, recorded with each figure.
inline double LoadAverage() {
  double load[1] = {0};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// The program started: the one built beside the benchmark, or VEROLANT_BENCH_PROGRAM (another
// build's, to compare two builds with the same benchmark).
inline QString ProgramPath() {
  const QString other = qEnvironmentVariable("VEROLANT_BENCH_PROGRAM");
  return other.isEmpty() ? QStringLiteral(VEROLANT_EXECUTABLE) : other;
}

// An installation of the program under root: its folders, its registry key (English texts,
// the INI in the program folder) and the program INI given.
class TInstallation {
 public:
  TInstallation(const QString& root, const QByteArray& ini) : Root(root) {
    for (const char* sub : {"registry", "common", "user", "program", "home", "job"}) QDir().mkpath(root + "/" + sub);
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert("VEROLANT_REGISTRY_DIR", root + "/registry");
    Env.insert("VEROLANT_COMMON_DATA_DIR", root + "/common");
    Env.insert("VEROLANT_USER_DATA_DIR", root + "/user");
    Env.insert("VEROLANT_PROGRAM_DIR", root + "/program");
    Env.insert("HOME", root + "/home");
    Env.insert("XDG_CONFIG_HOME", root + "/home/.config");
    Env.insert("XDG_DATA_HOME", root + "/home/.local/share");
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Env.insert("LC_ALL", "C.UTF-8");
    Env.remove("VEROLANT_NONINTERACTIVE");
    WriteKey();
    QFile file(root + "/program/Verolant.ini");
    file.open(QIODevice::WriteOnly);
    file.write(ini);
  }

  QString Root;
  QProcessEnvironment Env;

 private:
  // The key is written by this process with its folders pointing into the installation for
  // the moment it takes.
  void WriteKey() const {
    const QByteArray oldRegistry = qgetenv("VEROLANT_REGISTRY_DIR");
    const QByteArray oldProgram = qgetenv("VEROLANT_PROGRAM_DIR");
    qputenv("VEROLANT_REGISTRY_DIR", (Root + "/registry").toUtf8());
    qputenv("VEROLANT_PROGRAM_DIR", (Root + "/program").toUtf8());
    TRegistryItems items;
    items.Language = "EN";
    items.IniPathType = iptProgramFolder;
    items.CurrAppPath = CurrentAppFolder();
    SetCurrentAppRegistrySettings(items);
    const auto restore = [](const char* name, const QByteArray& value) {
      if (value.isNull())
        qunsetenv(name);
      else
        qputenv(name, value);
    };
    restore("VEROLANT_REGISTRY_DIR", oldRegistry);
    restore("VEROLANT_PROGRAM_DIR", oldProgram);
  }
};

// Starts the program on the label (its parameter file beside it), the port given.
inline TProcessRun RunOurs(const TInstallation& installation, const QString& label, const QString& port,
                           int limitSeconds) {
  QProcessEnvironment env = installation.Env;
  env.insert("VLOPORTNAME", port);
  return ProcessRun::Run(ProgramPath(), {label}, env, installation.Root + "/job", limitSeconds,
                         installation.Root + "/verolant.err");
}

// Ends the benchmark with the failure and the end of the run's error stream.
inline void ReportFailure(benchmark::State& state, const QString& who, const TProcessRun& run,
                          const QString& errorFile) {
  QFile errors(errorFile);
  errors.open(QIODevice::ReadOnly);
  const QByteArray text = errors.readAll().right(400);
  const std::string message = QStringLiteral("%1 failed (finished %2, exit %3): %4")
                                  .arg(who)
                                  .arg(run.Finished)
                                  .arg(run.ExitCode)
                                  .arg(QString::fromLocal8Bit(text))
                                  .toStdString();
  state.SkipWithError(message.c_str());
}

}  // namespace ProgramInstallation
