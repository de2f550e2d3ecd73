// The resolution of the label's printer changed in the real program on a private X display
// (Xvfb and openbox), driven by xdotool as a person would: an open label's Label properties,
// Printer settings, 300 dpi, Close, Yes, OK. The label takes the new resolution at once: saved
// with Ctrl+S it says 300 dpi (read back by Python's XML parser), and its next job, printed
// with Ctrl+P and Return, is the 300-dpi one. Skipped without the display tools.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "base/shared_types.h"
#include "printers/printer_models.h"
#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"
#include "support/python.h"

namespace {

// An element of a saved plain-XML label, as Python's XML parser reads it.
QString PrinterResolutionSavedElement(const QString& file, const QString& element) {
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,xml.etree.ElementTree as E\n"
                                   "print(E.parse(sys.argv[1]).getroot().findtext(sys.argv[2]))\n",
                                   file, element});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(PrinterResolutionWindow, ThreeHundredDpiChosenInPrinterSettingsReachesTheOpenLabel) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool", "python3"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1366x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  const QString root = TestEnv::FreshInstallation("printer_resolution_window");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const QString port = root + "/home/job.prn";
  WriteAll(root + "/program/Verolant.ini",
           QStringLiteral("[MainWindowSettings]\r\nMaximized=1\r\n[PrinterOptions_001]\r\nName=Zebra\r\nModel=%1\r\n"
                          "DPI=203.2\r\nPortName=%2\r\n")
               .arg(int(pmZebZT410))
               .arg(port)
               .toUtf8());
  const QString label = root + "/home/label.xml";
  WriteAll(label,
           QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Verolant version=\"1.0\" type=\"VerolantLabel\"><Version>1.35</Version>"
                          "<Printer>%1</Printer><DPI>0</DPI><PortName>%2</PortName><PrinterName>Zebra</PrinterName>"
                          "<WidthMM>800</WidthMM><HeightMM>300</HeightMM><Components><Count>1</Count><Component>"
                          "<Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
                          "<HeightMM>40</HeightMM><ObjectName>Title</ObjectName><Text>Title</Text><Font>2</Font>"
                          "</Component></Components></Verolant>")
               .arg(int(pmZebZT410))
               .arg(port)
               .toUtf8());

  QProcess program;
  program.setProcessEnvironment(TestEnv::ProgramEnvironmentOnDisplay(root, display.Display));
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {label});
  ASSERT_TRUE(program.waitForStarted(10000));
  const TestEnv::TEndedWithScope stop{program};
  const auto said = [&program] { return program.readAllStandardError().toStdString(); };

  TestEnv::TDrivenProgram driven(display.Display, root);
  const QStringList ofTheProgram{"--pid", QString::number(program.processId())};
  const QString main = driven.WaitForWindow(ofTheProgram);
  ASSERT_FALSE(main.isEmpty()) << "no window appeared: " << said();
  // The label of the command line opens before the program's event loop runs, so the input
  // below is handled with its window there; the pointer needs the main window framed and
  // maximised, standing where the click is aimed.
  ASSERT_TRUE(driven.SettledGeometry(main)) << "the main window was not framed: " << said();
  // The Label menu, first in the menu bar, by the pointer; then its items by the keyboard, once
  // it has popped up.
  const qsizetype windowsBefore = driven.VisibleWindows(ofTheProgram).size();
  driven.Tool("xdotool", {"mousemove", "--window", main, "20", "10", "click", "1"});
  QDeadlineTimer popUp(30000);
  while (!popUp.hasExpired() && driven.VisibleWindows(ofTheProgram).size() <= windowsBefore) QThread::msleep(100);
  ASSERT_GT(driven.VisibleWindows(ofTheProgram).size(), windowsBefore) << "the Label menu did not pop up: " << said();
  // Label properties... is the tenth item the keys reach (Log out is disabled).
  driven.Tool("xdotool", QStringList{"key", "--delay", "150"} + QStringList(10, "Down") + QStringList{"Return"});
  const QString properties = driven.WaitForWindow({"--name", "^Label properties"});
  ASSERT_FALSE(properties.isEmpty()) << said();
  // Printer settings... is the fifth stop of the keyboard focus.
  driven.Keys(properties, {"Tab", "Tab", "Tab", "Tab", "Tab", "space"});
  const QString printers = driven.WaitForWindow({"--name", "^Printer settings"});
  ASSERT_FALSE(printers.isEmpty()) << said();
  // " &300 dpi", then Close (the window's cancel button) and Yes to keeping the changes.
  driven.Keys(printers, {"alt+3", "Escape"});
  const QString question = driven.WaitForWindow({"--name", "^Warning"});
  ASSERT_FALSE(question.isEmpty()) << said();
  driven.Keys(question, {"alt+y"});
  ASSERT_TRUE(driven.WindowGone("^Printer settings")) << said();
  driven.Keys(properties, {"Return"});  // OK
  ASSERT_TRUE(driven.WindowGone("^Label properties")) << said();

  // Saved, the label says 300 dpi (the resolution's ordinal, dpi300).
  driven.Keys(main, {"ctrl+s"});
  QDeadlineTimer saved(30000);
  while (!saved.hasExpired() && PrinterResolutionSavedElement(label, "DPI") != QStringLiteral("2"))
    QThread::msleep(250);
  EXPECT_EQ(PrinterResolutionSavedElement(label, "DPI"), QStringLiteral("2")) << said();

  // Printed, the job is the 300-dpi one: the 80 mm label is 945 dots wide, not 640.
  driven.Keys(main, {"ctrl+p"});
  const QString print = driven.WaitForWindow({"--name", "^Print"});
  ASSERT_FALSE(print.isEmpty()) << said();
  driven.Keys(print, {"Return"});
  QByteArray job;
  QDeadlineTimer printed(30000);
  while (!printed.hasExpired() && !job.trimmed().endsWith("^XZ")) {
    QThread::msleep(250);
    job = ReadAll(port);
  }
  EXPECT_TRUE(job.contains("^PW945")) << job.toStdString() << said();
  EXPECT_FALSE(job.contains("^PW640")) << job.toStdString();
}

}  // namespace
