// A parameter file printed from the command line with users in use, on a private X display
// (Xvfb and openbox) driven by xdotool: the login comes first, the file's lines print, and its
// last line, which only fills, opens the designer with the label. The user who logged in for
// the print is the designer's user: no second login is asked, and the designer's next print
// (Ctrl+P, Return) carries that user's name in the label's user-name object. Skipped without
// the display tools.
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>

#include "app/my_ini_file.h"
#include "app/users/password_hash.h"
#include "app/users/user.h"
#include "support/command_line_job.h"
#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"

namespace {

// A window of the program that is not a login dialog; empty when none came in time.
QString LoginDesignerMainWindow(const TestEnv::TDrivenProgram& driven, const QProcess& program) {
  QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    const QString found =
        driven.Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.processId())});
    for (const QString& window : found.split(u'\n', Qt::SkipEmptyParts))
      if (!driven.WindowTitle(window).startsWith(QLatin1String("Login"))) return window;
    QThread::msleep(250);
  }
  return QString();
}

TEST(CommandLineLoginDesigner, TheLoginOfAPrintedParameterFileCarriesOverToTheDesigner) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1024x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << "openbox did not start";

  const QString root = TestEnv::FreshInstallation("command_line_login_designer");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const QString port = root + "/job.prn";
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n[Users]\r\nDontAskAboutUsers=0\r\n");
  {
    TMyIniFile ini(root + "/program/Verolant.ini");
    TUser anna;
    anna.FName = "anna";
    anna.FUserLevel = ulPrinter;
    anna.FPassword = HashPassword("secret7");
    SaveUsers(ini, {anna});
    ini.UpdateFile();
  }
  // The barcode is the label's user-name object: it shows whoever is logged in.
  QByteArray label = LabelXml();
  label.replace("<ObjectName>Code</ObjectName>", QStringLiteral("<ObjectName>Użytkownik</ObjectName>").toUtf8());
  WriteAll(root + "/label.xml", label);
  // The first line prints; the last one only fills the label the designer then shows.
  WriteAll(root + "/label.par", "D;1;Printed\r\nx;;Shown\r\n");

  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(root, port, display.Display));
  program.setWorkingDirectory(root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {root + "/label.xml"});
  ASSERT_TRUE(program.waitForStarted(10000));
  const TestEnv::TEndedWithScope stop{program};
  const auto said = [&program] { return program.readAllStandardError().toStdString(); };

  TestEnv::TDrivenProgram driven(display.Display, root);
  const QString login = driven.WaitForWindow({"--name", "^Login"});
  ASSERT_FALSE(login.isEmpty()) << "no login window: " << said();
  driven.Keys(login, {"Tab"});
  driven.Type(login, "secret7");
  driven.Keys(login, {"Return"});

  // The file's first line printed for anna before the designer opened.
  QDeadlineTimer firstJob(60000);
  while (!firstJob.hasExpired() && Formats(ReadAll(port)).empty()) QThread::msleep(250);
  const std::vector<TFormat> printed = Formats(ReadAll(port));
  ASSERT_EQ(printed.size(), 1u) << said();
  EXPECT_EQ(printed.front().Data.value(0), "Printed");

  // The designer takes keys at once: a second login would hold them back, and the print
  // would never come.
  const QString main = LoginDesignerMainWindow(driven, program);
  ASSERT_FALSE(main.isEmpty()) << "no designer window: " << said();
  driven.Keys(main, {"ctrl+p"});
  const QString ask = driven.WaitForWindow({"--name", "^Print"});
  ASSERT_FALSE(ask.isEmpty()) << "the designer did not print; a second login may hold it: " << said();
  driven.Keys(ask, {"Return"});
  // The port file holds the designer's job now (the file is written afresh for each job).
  const auto designerJob = [&port] {
    const std::vector<TFormat> formats = Formats(ReadAll(port));
    return formats.empty() || formats.back().Data.value(0) != "Shown" ? std::optional<TFormat>() : formats.back();
  };
  QDeadlineTimer secondJob(60000);
  while (!secondJob.hasExpired() && !designerJob()) QThread::msleep(250);
  const std::optional<TFormat> job = designerJob();
  ASSERT_TRUE(job.has_value()) << ReadAll(port).constData() << said();
  EXPECT_TRUE(job->Data.join(u'|').contains("anna")) << job->Data.join(u'|').toStdString();
  EXPECT_TRUE(driven.Tool("xdotool", {"search", "--onlyvisible", "--name", "^Login"}).isEmpty())
      << "a second login was asked";
}

}  // namespace
