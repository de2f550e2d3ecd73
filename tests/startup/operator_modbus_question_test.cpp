// The real program in operator mode on a private X display with a window manager (Xvfb and
// openbox): a Modbus controller (the pymodbus server) triggers the record window, whose
// button asks the quantity before each print. A second trigger that comes while the question
// is up is kept: once the operator answers the question with the Return key (xdotool), the
// first record prints, and the second trigger's record is asked for and printed after it.
// Skipped without the display tools or pymodbus.
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "support/coil_server.h"
#include "support/command_line_job.h"
#include "support/driven_display.h"
#include "support/loopback_listener.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"

namespace {

TEST(OperatorModbusQuestion, ATriggerDuringTheQuantityQuestionPrintsAfterIt) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  if (!TCoilServer::PymodbusPresent()) GTEST_SKIP() << "python3-pymodbus is not installed (scripts/deps.sh)";
  TVirtualDisplay display(QStringLiteral("1366x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  const QString root = TestEnv::FreshInstallation("operator-modbus-question");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const int modbusPort = TestEnv::UnusedLoopbackPort();
  TCoilServer controller(modbusPort, "11000000");  // the first trigger: record 01
  ASSERT_TRUE(controller.Started);
  TestEnv::TLoopbackListener printer({.HangGuardMs = 90000});
  ASSERT_TRUE(printer.Listening());
  WriteAll(root + "/items.csv", "Code,Name\r\n01-A,first\r\n02-B,second\r\n03-C,third\r\n");
  const QString database = QStringLiteral(
                               "<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                               "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                               .arg(root + "/items.csv");
  WriteAll(root + "/label.xml", LabelXml(kZebra, database, "Name"));
  QDir().mkpath(root + "/panels");
  WriteAll(root + "/panels/operatorLine1.ini",
           ("[Panel]\r\nVersion=2\r\n[Button2x3]\r\nCaption=Items\r\nConfirmPrinting=1\r\nLabelName=" + root +
            "/label.xml\r\nDatabaseActive=1\r\nDatabaseType=0\r\nDatabaseName=" + root +
            "/items.csv\r\nTableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn1=Code\r\n"
            "BaseConfirmPrinting=1\r\nModbusPrintEnabled=1\r\nModbusIP=127.0.0.1:" +
            QString::number(modbusPort) + "\r\n")
               .toUtf8());

  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(root, printer.PortName(), display.Display));
  program.setWorkingDirectory(root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {root + "/panels/operatorLine1;Button2x3"});
  ASSERT_TRUE(program.waitForStarted(10000));
  struct TStop {
    QProcess& Program;
    ~TStop() {
      Program.terminate();
      if (!Program.waitForFinished(20000)) Program.kill(), Program.waitForFinished(5000);
    }
  } stop{program};
  const auto said = [&program] { return program.readAllStandardError().toStdString(); };

  TestEnv::TDrivenProgram driven(display.Display, root);
  const auto windows = [&] {
    QStringList titles;
    const QString found =
        driven.Tool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(program.processId())});
    for (const QString& window : found.split(u'\n', Qt::SkipEmptyParts)) titles << driven.WindowTitle(window);
    return titles.join(QStringLiteral(", ")).toStdString();
  };
  const QString question = driven.WaitForWindow({"--name", "^Print$"});
  ASSERT_FALSE(question.isEmpty()) << "the first trigger asked nothing; windows shown: " << windows() << "; jobs "
                                   << printer.Connections(0).size() << "; " << said();
  // The second trigger while the question is up: coil 1 off, then on with the number 03.
  ASSERT_TRUE(controller.SetAndWaitUntilRead("00000000"));
  ASSERT_TRUE(controller.SetAndWaitUntilRead("11100000"));
  EXPECT_TRUE(printer.Connections(0).isEmpty()) << "printed before the question was answered";
  driven.Keys(question, {"Return"});
  const QList<QByteArray> first = printer.Connections(1);
  ASSERT_EQ(first.size(), 1) << "Yes printed nothing: " << said();
  // The kept trigger asks again: a new question window.
  QString again;
  QDeadlineTimer askedAgain(60000);
  while (again.isEmpty() && !askedAgain.hasExpired()) {
    const QString found = driven.Tool("xdotool", {"search", "--onlyvisible", "--name", "^Print$"});
    for (const QString& window : found.split(u'\n', Qt::SkipEmptyParts))
      if (window != question) again = window;
    if (again.isEmpty()) QThread::msleep(250);
  }
  ASSERT_FALSE(again.isEmpty()) << "the trigger that came during the question was lost; windows shown: " << windows()
                                << "; " << said();
  driven.Keys(again, {"Return"});
  const QList<QByteArray> both = printer.Connections(2);
  ASSERT_EQ(both.size(), 2) << said();
  for (int i = 0; i < 2; ++i) {
    const auto formats = Formats(both[i]);
    ASSERT_EQ(formats.size(), 1u) << both[i].constData();
    EXPECT_TRUE(formats[0].Data.contains(i == 0 ? "first" : "third")) << both[i].constData();
  }
}

}  // namespace
