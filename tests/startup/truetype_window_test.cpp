// The TrueType text dialog in the real program on a private X display (Xvfb), driven by
// xdotool as a user's keyboard would: select all, Return opens the dialog, the typed text
// is confirmed with Ctrl+Return and saved with Ctrl+S; Escape leaves the text as it was.
// The saved label is read back by Python's XML parser.
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <utility>

#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"
#include "support/python.h"

namespace {

using TestEnv::TDrivenProgram;

// The text of the object named in a saved plain-XML label, as Python's XML parser reads it.
QString SavedText(const QString& file, const QString& name) {
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import sys,xml.etree.ElementTree as E\n"
                                   "for c in E.parse(sys.argv[1]).getroot().iter('Component'):\n"
                                   "  if c.findtext('ObjectName')==sys.argv[2]: print(c.findtext('Text'))\n",
                                   file, name});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return QString::fromUtf8(python.readAllStandardError());
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST(TrueTypeWindow, TheDialogOpensWithReturnTakesTypedTextWithCtrlReturnAndEscapeChangesNothing) {
  for (const char* tool : {"Xvfb", "xdotool", "import"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, xdotool and imagemagick";
  TVirtualDisplay display(QStringLiteral("1280x1024x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";

  const QString root = TestEnv::FreshInstallation("truetype_window");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/program/Verolant.ini", "[MainWindowSettings]\r\nMaximized=1\r\n");
  const QString label = root + "/home/one_text.xml";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("labels/one_truetype.xml"), label));
  QFile::setPermissions(label, QFile::permissions(label) | QFile::WriteOwner);

  QProcess program;
  program.setProcessEnvironment(TestEnv::ProgramEnvironmentOnDisplay(root, display.Display));
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {label});
  ASSERT_TRUE(program.waitForStarted(10000));
  const auto stop = [&] {
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill(), program.waitForFinished(5000);
  };

  TDrivenProgram driven(display.Display, root);
  const QString main = driven.WaitForWindow({"--pid", QString::number(program.processId())});
  if (main.isEmpty()) {
    stop();
    FAIL() << "no window appeared: " << program.readAllStandardError().toStdString();
  }
  // The label of the command line opens before the program's event loop runs, so the keys
  // reach its window.
  driven.Keys(main, {"ctrl+a", "Return"});
  QString dialog = driven.WaitForWindow({"--name", "True Type"});
  if (dialog.isEmpty()) {
    stop();
    FAIL() << "Return did not open the TrueType dialog: " << program.readAllStandardError().toStdString();
  }
  QImage shot = driven.Screenshot();
  int dark = 0;
  int light = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) {
      const int grey = qGray(shot.pixel(x, y));
      dark += grey < 64;
      light += grey > 192;
    }
  EXPECT_FALSE(shot.isNull());
  EXPECT_GT(dark, 1000);
  EXPECT_GT(light, 20000);

  // The memo holds the whole text selected: typing replaces it.
  driven.Type(dialog, "Typed on X");
  driven.Keys(dialog, {"ctrl+Return"});
  EXPECT_TRUE(driven.WindowGone("True Type"));
  driven.Keys(main, {"ctrl+s"});
  QDeadlineTimer saved(30000);
  while (!saved.hasExpired() && SavedText(label, "Name") != "Typed on X") QThread::msleep(250);
  EXPECT_EQ(SavedText(label, "Name"), "Typed on X");

  // Escape in the dialog keeps the text.
  driven.Keys(main, {"ctrl+a", "Return"});
  dialog = driven.WaitForWindow({"--name", "True Type"});
  ASSERT_FALSE(dialog.isEmpty());
  driven.Type(dialog, "Not kept");
  driven.Keys(dialog, {"Escape"});
  EXPECT_TRUE(driven.WindowGone("True Type"));
  // Saved again (a new file takes the old one's place), the text is still the one typed first.
  const auto stamp = [&label] {
    const QFileInfo file(label);
    return std::pair(file.fileTime(QFileDevice::FileModificationTime), file.size());
  };
  const auto before = stamp();
  driven.Keys(main, {"ctrl+s"});
  QDeadlineTimer resaved(30000);
  while (!resaved.hasExpired() && stamp() == before) QThread::msleep(100);
  EXPECT_NE(stamp(), before) << "Ctrl+S did not save the label again";
  EXPECT_EQ(SavedText(label, "Name"), "Typed on X");
  stop();
}

}  // namespace
