// A new label made from the welcome window of the real program while no printer is defined,
// on a private X display with a window manager (Xvfb and openbox), driven by xdotool as a
// person's keyboard would: No to "Add a printer now?" opens no Printer settings window, the
// label's properties come up, and after OK the label is there: Ctrl+S saves it to the file
// typed into the save dialog. Skipped without the display tools.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/virtual_display.h"

namespace {

TEST(NewLabelWindow, NoToThePrinterQuestionOpensNoPrinterSettingsAndTheLabelStays) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1366x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  const QString root = TestEnv::FreshInstallation("new_label_window");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  QProcess program;
  program.setProcessEnvironment(TestEnv::ProgramEnvironmentOnDisplay(root, display.Display));
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  const TestEnv::TEndedWithScope stop{program};
  const auto said = [&program] { return program.readAllStandardError().toStdString(); };

  TestEnv::TDrivenProgram driven(display.Display, root);
  const QString welcome = driven.WaitForWindow({"--name", "^Welcome"});
  ASSERT_FALSE(welcome.isEmpty()) << "no welcome window: " << said();
  driven.Keys(welcome, {"Return"});  // Create a new label is the first choice
  const QString question = driven.WaitForWindow({"--name", "^Confirmation"});
  ASSERT_FALSE(question.isEmpty()) << "no question about a printer: " << said();
  driven.Keys(question, {"alt+n"});

  const QString next = driven.WaitForWindow({"--name", "^(Label properties|Printer settings)"});
  ASSERT_FALSE(next.isEmpty()) << "after No neither the label's properties nor anything else came: " << said();
  const QString title = driven.WindowTitle(next);
  ASSERT_TRUE(title.startsWith("Label properties")) << "after No: " << title.toStdString();
  driven.Keys(next, {"Return"});
  ASSERT_TRUE(driven.WindowGone("^Label properties")) << said();

  // The label window lives inside the main window: saving it shows that it is there.
  const QString main = driven.WaitForWindow({"--pid", QString::number(program.processId())});
  ASSERT_FALSE(main.isEmpty());
  driven.Keys(main, {"ctrl+s"});
  const QString save = driven.WaitForWindow({"--name", "^Save as"});
  ASSERT_FALSE(save.isEmpty()) << "Ctrl+S found no label to save: " << said();
  const QString file = root + "/home/kept.vlx";
  driven.Type(save, file);
  driven.Keys(save, {"Return"});
  QDeadlineTimer saved(30000);
  while (!saved.hasExpired() && !QFile::exists(file)) QThread::msleep(250);
  EXPECT_TRUE(QFile::exists(file)) << said();
}

}  // namespace
