/*
 * Turns a button's Execute texts into a TProgramLaunch and starts it. AfterPrintLaunch looks at
 * the files on disk to choose the program but starts nothing; RunAfterPrintApplication reads the
 * keys, passes them through it and starts the result. An empty Program tells the second that there
 * is nothing to run.
 */
#include "production/operator/after_print_program.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "production/panels/panel_values.h"

TProgramLaunch AfterPrintLaunch(const QString& executeFile, const QString& executeParameters,
                                const QString& executeDirectory, const QString& programFolder) {
  TProgramLaunch launch;
  const QString file = CleanPanelFileName(executeFile);
  if (file.isEmpty()) return launch;
  launch.WorkingDirectory = executeDirectory.trimmed().isEmpty() ? programFolder : executeDirectory.trimmed();
  QString path = file;
  if (QFileInfo(file).isRelative()) {
    // Beside the working folder first, as a shell's open would look; a bare name without such
    // a file is left to the search path.
    for (const QString& folder : {launch.WorkingDirectory, programFolder}) {
      // With "tools/a" the working folder "/w" and program folder "/p" give "/w/tools/a", then
      // "/p/tools/a"; the first that is a file wins.
      const QString candidate = QDir(folder).filePath(file);
      if (QFileInfo(candidate).isFile()) {
        path = QFileInfo(candidate).absoluteFilePath();
        break;
      }
    }
  }
  const QFileInfo info(path);
  // A bare name found in neither folder is normally no file here, so it falls through and is
  // started as a program.
  if (info.isFile() && !info.isExecutable()) {
    launch.Program = QStringLiteral("xdg-open");
    launch.Arguments = {path};
    return launch;
  }
  launch.Program = path;
  launch.Arguments = QProcess::splitCommand(executeParameters);
  return launch;
}

bool RunAfterPrintApplication(const TMyIniFile& panel, const QString& section, const QString& programFolder,
                              QString* failure) {
  const TProgramLaunch launch =
      AfterPrintLaunch(panel.ReadString(section, QStringLiteral("ExecuteFile"), QString()),
                       panel.ReadString(section, QStringLiteral("ExecuteParameters"), QString()),
                       panel.ReadString(section, QStringLiteral("ExecuteDirectory"), QString()), programFolder);
  // Leaves failure untouched, so a button with nothing to run brings no message.
  if (launch.Program.isEmpty()) return false;
  QProcess process;
  process.setProgram(launch.Program);
  process.setArguments(launch.Arguments);
  process.setWorkingDirectory(launch.WorkingDirectory);
  // Detached, the program outlives this local QProcess.
  if (process.startDetached()) return true;
  if (failure)
    *failure = FillPlaceholders(GetLangText(QStringLiteral("strProgramNotStarted")),
                                {QDir::toNativeSeparators(launch.Program), process.errorString()});
  return false;
}
