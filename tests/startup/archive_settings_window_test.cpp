// The archive settings opened from the real program's main window on a private X display with
// a window manager (Xvfb and openbox), with the mouse on the Label menu and the keys of a
// person: the archive's dialog comes up, Space ticks its first box (logging on) and Return
// saves. Python's configparser reads [SavingToArchive] back: logging on, and the file name,
// separators and items the dialog does not show for the archive kept as they were. A print from
// the command line then writes its archive line. Skipped without the display tools.
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"
#include "support/python.h"

namespace {

// [section] of the INI file as Python's configparser reads it (key case kept); empty when the
// file or the section is missing.
QJsonObject ArchiveSettingsAsPythonReadsThem(const QString& file, const QString& section) {
  QProcess python;
  python.start(TestEnv::Python(),
               {QStringLiteral("-c"),
                QStringLiteral("import configparser,json,sys\n"
                               "p=configparser.RawConfigParser(interpolation=None,strict=False)\n"
                               "p.optionxform=str\n"
                               "p.read(sys.argv[1],encoding='latin-1')\n"
                               "print(json.dumps(dict(p[sys.argv[2]]) if p.has_section(sys.argv[2]) else {}))"),
                file, section});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0) return {};
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The program on a private display with a window manager; skipped (false) without the tools.
struct TArchiveProgramOnDisplay {
  std::unique_ptr<TVirtualDisplay> Display;
  std::unique_ptr<TestEnv::TWindowManagerOnDisplay> Manager;
  QProcess Program;
  std::unique_ptr<TestEnv::TEndedWithScope> Stop;

  // Starts the program of the installation under root without an argument.
  void Start(const QString& root) {
    Display = std::make_unique<TVirtualDisplay>(QStringLiteral("1366x768x24"));
    ASSERT_FALSE(Display->Display.isEmpty()) << "Xvfb did not start";
    Manager = std::make_unique<TestEnv::TWindowManagerOnDisplay>(Display->Display);
    ASSERT_TRUE(Manager->WaitUntilRunning()) << Manager->Failure();
    Program.setProcessEnvironment(TestEnv::ProgramEnvironmentOnDisplay(root, Display->Display));
    Program.start(QStringLiteral(VEROLANT_BINARY_PATH), {});
    ASSERT_TRUE(Program.waitForStarted(10000));
    Stop.reset(new TestEnv::TEndedWithScope{Program});
  }
  std::string Said() { return Program.readAllStandardError().toStdString(); }

  // Past the welcome window, the Label menu's archive settings: Space ticks logging on and
  // Return saves.
  void SwitchTheArchiveOn(const QString& root) {
    TestEnv::TDrivenProgram driven(Display->Display, root);
    const QString welcome = driven.WaitForWindow({"--name", "^Welcome"});
    ASSERT_FALSE(welcome.isEmpty()) << "no welcome window: " << Said();
    driven.Keys(welcome, {"Escape"});
    ASSERT_TRUE(driven.WindowGone("^Welcome")) << Said();
    // The main window carries the program's name alone (the splash window has no title).
    QString main;
    QDeadlineTimer mainShown(60000);
    while (main.isEmpty() && !mainShown.hasExpired()) {
      const QString found =
          driven.Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(Program.processId())});
      for (const QString& window : found.split(u'\n', Qt::SkipEmptyParts))
        if (driven.WindowTitle(window) == "Verolant") main = window;
      if (main.isEmpty()) QThread::msleep(250);
    }
    ASSERT_FALSE(main.isEmpty()) << "no main window: " << Said();
    // The Label menu is the menu bar's first; from its bottom, Up passes Exit, and the print
    // command, disabled without a label, is skipped: the archive settings come next.
    driven.Tool("xdotool", {"windowactivate", "--sync", main});
    driven.Tool("xdotool", {"mousemove", "--window", main, "20", "12", "click", "1"});
    driven.Tool("xdotool", {"key", "--delay", "150", "Up", "Up", "Return"});
    const QString dialog = driven.WaitForWindow({"--name", "^Archive settings"});
    ASSERT_FALSE(dialog.isEmpty()) << "the Label menu opened no archive settings: " << Said();
    driven.Keys(dialog, {"space", "Return"});
    ASSERT_TRUE(driven.WindowGone("^Archive settings")) << Said();
  }
};

bool ArchiveDisplayToolsMissing() {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) return true;
  return false;
}

// [SavingToArchive] Enabled once configparser reads it as 1 (the INI is written on OK).
QJsonObject ArchiveSettingsOnceEnabled(const QString& ini) {
  QJsonObject keys;
  QDeadlineTimer written(30000);
  while (!written.hasExpired() &&
         (keys = ArchiveSettingsAsPythonReadsThem(ini, "SavingToArchive")).value("Enabled").toString() != "1")
    QThread::msleep(250);
  return keys;
}

TEST(ArchiveSettingsWindow, OpenedFromTheLabelMenuAndSavedWithTheKeyboard) {
  if (ArchiveDisplayToolsMissing())
    GTEST_SKIP() << "a display tool is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  const QString root = TestEnv::FreshInstallation("archive_settings_window");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const QString ini = root + "/program/Verolant.ini";
  WriteAll(ini,
           "[SavingToArchive]\r\nEnabled=0\r\nLogToTextFile=1\r\nGlobalSettingsFilename='/srv/archive.log'\r\n"
           "DividingChar=|\r\nDelimitingChar=\r\nComponentID1=10001\r\nComponentField1=\r\n");
  TArchiveProgramOnDisplay program;
  ASSERT_NO_FATAL_FAILURE(program.Start(root));
  ASSERT_NO_FATAL_FAILURE(program.SwitchTheArchiveOn(root));
  const QJsonObject keys = ArchiveSettingsOnceEnabled(ini);
  EXPECT_EQ(keys.value("Enabled").toString(), "1") << program.Said();
  EXPECT_EQ(keys.value("GlobalSettingsFilename").toString(), "'/srv/archive.log'");
  EXPECT_EQ(keys.value("DividingChar").toString(), "|");
  EXPECT_EQ(keys.value("ComponentID1").toString(), "10001");
  EXPECT_EQ(keys.value("DatabaseProtocol").toString(), "ado");  // written by the dialog's OK
}

// The archive switched on from the Label menu writes a line for the next print of a label kept
// under the program's logs, into the print log's file (the archive's settings show no file name
// of their own). Without any file name the print says so, once.
TEST(ArchiveSettingsWindow, SwitchedOnFromTheLabelMenuItWritesEachPrintToThePrintLogsFile) {
  if (ArchiveDisplayToolsMissing())
    GTEST_SKIP() << "a display tool is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  const QString root = TestEnv::FreshInstallation("archive_settings_print");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const QString ini = root + "/program/Verolant.ini";
  const QString logFile = root + "/print.log";
  const QByteArray archive =
      "[SavingToArchive]\r\nEnabled=0\r\nLogToTextFile=1\r\nDividingChar=|\r\nDelimitingChar=\r\n"
      "ComponentID1=10001\r\nComponentField1=\r\nComponentID2=10002\r\nComponentField2=\r\n";
  WriteAll(ini, "[Parameters]\r\n1=Name\r\n[SavingToLog]\r\nEnabled=0\r\nGlobalSettingsFilename='" + logFile.toUtf8() +
                    "'\r\n" + archive);
  {
    TArchiveProgramOnDisplay program;
    ASSERT_NO_FATAL_FAILURE(program.Start(root));
    ASSERT_NO_FATAL_FAILURE(program.SwitchTheArchiveOn(root));
    ASSERT_EQ(ArchiveSettingsOnceEnabled(ini).value("Enabled").toString(), "1") << program.Said();
  }
  WriteAll(root + "/label.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
           "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
           "<Columns>1</Columns><SaveToLog><UseGlobalArchive>1</UseGlobalArchive></SaveToLog><Components>"
           "<Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
           "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text>"
           "<Font>2</Font></Component></Components></Verolant>");
  const QString port = root + "/job.prn";
  const auto print = [&] {
    return TestEnv::RunProgram({root + "/label.xml;D;3;Hello"}, TestEnv::CommandLineEnvironment(root, port), root);
  };
  const TestEnv::TProgramRun logged = print();
  ASSERT_TRUE(logged.Finished);
  EXPECT_EQ(logged.ExitCode, 0) << logged.Errors.toStdString();
  EXPECT_TRUE(ReadAll(port).contains("^FDHello^FS"));
  EXPECT_EQ(ReadAll(logFile), "label.xml|3\r\n") << logged.Errors.toStdString();

  // No file name anywhere: the print goes out, and the run says where the name is set.
  QByteArray withoutName = ReadAll(ini);
  withoutName.replace("GlobalSettingsFilename='" + logFile.toUtf8() + "'", "GlobalSettingsFilename=");
  WriteAll(ini, withoutName);
  QFile::remove(logFile);
  const TestEnv::TProgramRun told = print();
  ASSERT_TRUE(told.Finished);
  EXPECT_EQ(told.ExitCode, 0) << told.Errors.toStdString();
  EXPECT_EQ(told.Errors.count("no file name is given"), 1) << told.Errors.toStdString();
  EXPECT_TRUE(told.Errors.contains("Label > Print log settings")) << told.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(logFile));
}

}  // namespace
