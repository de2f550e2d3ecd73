// The real program, started as a process in folders of its own.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <unistd.h>
#include <memory>

#include "app/registry_settings.h"
#include "platform/process_list.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// One installation: registry, data and program folders, and its INI file in the program folder.
class TInstallation {
 public:
  explicit TInstallation(const QString& name) : Root(TestEnv::FreshFolder(name)) {
    for (const char* sub : {"registry", "common", "user", "program", "home"}) QDir().mkpath(Root + "/" + sub);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VEROLANT_REGISTRY_DIR", Root + "/registry");
    env.insert("VEROLANT_COMMON_DATA_DIR", Root + "/common");
    env.insert("VEROLANT_USER_DATA_DIR", Root + "/user");
    env.insert("VEROLANT_PROGRAM_DIR", Root + "/program");
    env.insert("HOME", Root + "/home");
    env.insert("XDG_CONFIG_HOME", Root + "/home/.config");
    env.insert("XDG_DATA_HOME", Root + "/home/.local/share");
    env.insert("VEROLANT_NONINTERACTIVE", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
  }

  // The installation's key: English texts, the INI in the program folder.
  void WriteRegistry(bool onlyOneInstance) const {
    const QByteArray oldRegistry = qgetenv("VEROLANT_REGISTRY_DIR");
    const QByteArray oldProgram = qgetenv("VEROLANT_PROGRAM_DIR");
    qputenv("VEROLANT_REGISTRY_DIR", (Root + "/registry").toLocal8Bit());
    qputenv("VEROLANT_PROGRAM_DIR", (Root + "/program").toLocal8Bit());
    TRegistryItems items;
    items.Language = "EN";
    items.IniPathType = iptProgramFolder;
    items.CurrAppPath = CurrentAppFolder();
    items.OnlyOneInstance = onlyOneInstance;
    const bool written = SetCurrentAppRegistrySettings(items);
    qputenv("VEROLANT_REGISTRY_DIR", oldRegistry);
    qputenv("VEROLANT_PROGRAM_DIR", oldProgram);
    ASSERT_TRUE(written);
  }

  void WriteIni(const QByteArray& text) const {
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QString IniPath() const { return Root + "/program/Verolant.ini"; }
  QString ErrorLog() const { return Root + "/errors.log"; }
  QByteArray DebugIni() const {
    return "[Debugging]\r\nDebug=1\r\nErrorLogFilename=" + ErrorLog().toLocal8Bit() + "\r\n";
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments = {}) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->start(QStringLiteral(VEROLANT_BINARY_PATH), arguments);
    return process;
  }

  QString Root;
};

// Waits until the file holds the text; false at the deadline.
bool WaitForText(const QString& path, const QByteArray& text, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    if (ReadAll(path).contains(text)) return true;
    QThread::msleep(50);
  }
  return false;
}

}  // namespace

TEST(StartupProcess, DebugRunLogsFormCreationAndEndsCleanlyOnSigterm) {
  TInstallation installation("run-debug");
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto program = installation.Start();
  ASSERT_TRUE(program->waitForStarted(10000));
  ASSERT_TRUE(WaitForText(installation.ErrorLog(), "Creating forms: ")) << program->readAllStandardError().constData();

  const QList<QByteArray> lines = ReadAll(installation.ErrorLog()).split('\n');
  int formLines = 0;
  for (const QByteArray& line : lines) {
    if (!line.contains("Creating forms: ")) continue;
    ++formLines;
    // "yyyy-MM-dd hh:mm:ss,zzz Creating forms: <milliseconds>"
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} Creating forms: \d+\r$)")
                    .match(QString::fromLatin1(line))
                    .hasMatch())
        << line.constData();
  }
  EXPECT_EQ(formLines, 1);

  ::kill(pid_t(program->processId()), SIGTERM);
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().constData();
  // The settings object was freed: its INI file is still whole.
  EXPECT_TRUE(ReadAll(installation.IniPath()).contains("Debug=1"));
}

TEST(StartupProcess, HiddenMainWindowStartEndsAfterStartUp) {
  TInstallation installation("run-hidden");
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto program = installation.Start({"label.vlx;d;3"});
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_TRUE(program->readAllStandardError().contains("printing from the command line"));
  EXPECT_TRUE(ReadAll(installation.ErrorLog()).contains("Creating forms: "));
}

TEST(StartupProcess, SecondInstanceIsRefusedWhenOnlyOneInstanceIsSet) {
  TInstallation installation("run-single");
  // The first copy starts while the switch is still off, so that another copy running on
  // this machine (a parallel test) cannot make it refuse itself.
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto first = installation.Start();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(WaitForText(installation.ErrorLog(), "Creating forms: "));
  installation.WriteRegistry(true);

  auto second = installation.Start();
  const bool secondEnded = second->waitForFinished(30000);
  ::kill(pid_t(first->processId()), SIGTERM);
  first->waitForFinished(30000);
  ASSERT_TRUE(secondEnded);
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  const QString refusal = QString::fromLocal8Bit(second->readAllStandardError());
  const TProcess self(uint32_t(::getpid()), "verolant");  // the same account as both copies
  EXPECT_TRUE(refusal.contains("Program is already running: " + self.Domain + "\\" + self.User + "."))
      << refusal.toStdString();
  // only the first instance created forms
  EXPECT_EQ(ReadAll(installation.ErrorLog()).count("Creating forms: "), 1);
}

TEST(StartupProcess, FirstStartTakesTheIniFoundInTheProgramFolderWithoutAUser) {
  TInstallation installation("run-choice");
  installation.WriteIni(installation.DebugIni());  // no registry key yet: the choice is asked
  auto program = installation.Start({"label.vlx;D"});
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitCode(), 0);
  EXPECT_TRUE(ReadAll(installation.ErrorLog()).contains("Creating forms: "));  // the chosen INI was read

  const QByteArray oldRegistry = qgetenv("VEROLANT_REGISTRY_DIR");
  const QByteArray oldProgram = qgetenv("VEROLANT_PROGRAM_DIR");
  qputenv("VEROLANT_REGISTRY_DIR", (installation.Root + "/registry").toLocal8Bit());
  qputenv("VEROLANT_PROGRAM_DIR", (installation.Root + "/program").toLocal8Bit());
  TRegistryItems items;
  const bool found = GetCurrentAppRegistrySettings(items);
  qputenv("VEROLANT_REGISTRY_DIR", oldRegistry);
  qputenv("VEROLANT_PROGRAM_DIR", oldProgram);
  ASSERT_TRUE(found);
  EXPECT_EQ(items.IniPathType, iptProgramFolder);
}
