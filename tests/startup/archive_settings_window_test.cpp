// The archive settings opened from the real program's main window on a private X display with
// a window manager (Xvfb and openbox), with the mouse on the Label menu and the keys of a
// person: the archive's dialog comes up, Space ticks its first box (logging on) and Return
// saves. Python's configparser reads [SavingToArchive] back: logging on, and the file name,
// separators and items the dialog does not show for the archive kept as they were. Skipped
// without the display tools.
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"

namespace {

// [section] of the INI file as Python's configparser reads it (key case kept); empty when the
// file or the section is missing.
QJsonObject ArchiveSettingsAsPythonReadsThem(const QString& file, const QString& section) {
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,json,sys\n"
                               "p=configparser.RawConfigParser(interpolation=None,strict=False)\n"
                               "p.optionxform=str\n"
                               "p.read(sys.argv[1],encoding='latin-1')\n"
                               "print(json.dumps(dict(p[sys.argv[2]]) if p.has_section(sys.argv[2]) else {}))"),
                file, section});
  if (!python.waitForFinished(30000) || python.exitCode() != 0) return {};
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(ArchiveSettingsWindow, OpenedFromTheLabelMenuAndSavedWithTheKeyboard) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1366x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  const QString root = TestEnv::FreshInstallation("archive_settings_window");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const QString ini = root + "/program/Verolant.ini";
  WriteAll(ini,
           "[SavingToArchive]\r\nEnabled=0\r\nLogToTextFile=1\r\nGlobalSettingsFilename='/srv/archive.log'\r\n"
           "DividingChar=|\r\nDelimitingChar=\r\nComponentID1=10001\r\nComponentField1=\r\n");
  QProcess program;
  program.setProcessEnvironment(TestEnv::ProgramEnvironmentOnDisplay(root, display.Display));
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const TestEnv::TEndedWithScope stop{program};
  const auto said = [&program] { return program.readAllStandardError().toStdString(); };

  TestEnv::TDrivenProgram driven(display.Display, root);
  const QString welcome = driven.WaitForWindow({"--name", "^Welcome"});
  ASSERT_FALSE(welcome.isEmpty()) << "no welcome window: " << said();
  driven.Keys(welcome, {"Escape"});
  ASSERT_TRUE(driven.WindowGone("^Welcome")) << said();
  // The main window carries the program's name alone (the splash window has no title).
  QString main;
  QDeadlineTimer mainShown(60000);
  while (main.isEmpty() && !mainShown.hasExpired()) {
    const QString found =
        driven.Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.processId())});
    for (const QString& window : found.split(u'\n', Qt::SkipEmptyParts))
      if (driven.WindowTitle(window) == "Verolant") main = window;
    if (main.isEmpty()) QThread::msleep(250);
  }
  ASSERT_FALSE(main.isEmpty()) << "no main window: " << said();
  // The Label menu is the menu bar's first; from its bottom, Up passes Exit, and the print
  // command, disabled without a label, is skipped: the archive settings come next.
  driven.Tool("xdotool", {"windowactivate", "--sync", main});
  driven.Tool("xdotool", {"mousemove", "--window", main, "20", "12", "click", "1"});
  driven.Tool("xdotool", {"key", "--delay", "150", "Up", "Up", "Return"});
  const QString dialog = driven.WaitForWindow({"--name", "^Archive settings"});
  ASSERT_FALSE(dialog.isEmpty()) << "the Label menu opened no archive settings: " << said();
  driven.Keys(dialog, {"space", "Return"});
  ASSERT_TRUE(driven.WindowGone("^Archive settings")) << said();

  QJsonObject keys;
  QDeadlineTimer written(30000);
  while (!written.hasExpired() &&
         (keys = ArchiveSettingsAsPythonReadsThem(ini, "SavingToArchive")).value("Enabled").toString() != "1")
    QThread::msleep(250);
  EXPECT_EQ(keys.value("Enabled").toString(), "1") << said();
  EXPECT_EQ(keys.value("GlobalSettingsFilename").toString(), "'/srv/archive.log'");
  EXPECT_EQ(keys.value("DividingChar").toString(), "|");
  EXPECT_EQ(keys.value("ComponentID1").toString(), "10001");
  EXPECT_EQ(keys.value("DatabaseProtocol").toString(), "ado");  // written by the dialog's OK
}

}  // namespace
