// The program's dialogs on a 1366x768 screen with a window manager (Xvfb and openbox): each
// opens whole, its closing buttons, title bar and close box on the screen and not squashed,
// also the print dialog with its advanced part ticked open, the TrueType text dialog with
// formatted text (in German too) and the button configuration's Database page. The window
// manager's title bar is what pushes a tall dialog's buttons off a small screen, so the test
// needs one; the dialogs are shown by tests/tools/dialog_fit_probe.cpp, a program of its own on
// the private display, which also shows the rich-text editor whose Bold button the second test
// clicks with the mouse before typing.
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/driven_display.h"
#include "support/hang_guard.h"
#include "support/virtual_display.h"

namespace {

// A test's own bound: every wait of it ends inside its ctest timeout (120 s), the probe's end and
// the display's included, so that a slow machine fails with what the test saw, not a timeout.
constexpr int kTestBoundMs = 100000;

// Runs the probe with its argument (none: every dialog) on a private display of the screen size
// with a window manager, and expects each dialog it reports, count at least, to fit.
void ExpectEveryDialogFits(const char* screen, const QStringList& arguments, int count) {
  SCOPED_TRACE(screen);
  const QDeadlineTimer bound(kTestBoundMs);
  for (const char* tool : {"Xvfb", "openbox", "xprop"})
    ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
        << tool << " is missing: scripts/deps.sh installs xvfb, openbox and x11-utils";
  TVirtualDisplay display{QString::fromLatin1(screen)};
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display.Display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("LC_ALL", "C.UTF-8");
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(DIALOG_FIT_PROBE), arguments);
  ASSERT_TRUE(probe.waitForStarted(TestEnv::HangGuardMs)) << "the probe did not start";
  // The probe tells each dialog once it has measured it, or that it did not settle within its
  // own bound and what it last saw; the test waits for its end within the test's bound.
  QByteArray out;
  while (probe.state() != QProcess::NotRunning && !bound.hasExpired()) {
    probe.waitForReadyRead(int(std::min<qint64>(500, std::max<qint64>(bound.remainingTime(), 1))));
    out += probe.readAllStandardOutput();
  }
  const bool unfinished = probe.state() != QProcess::NotRunning;
  if (unfinished) {
    probe.kill();
    probe.waitForFinished(5000);
  }
  out += probe.readAllStandardOutput();
  const QString errors = QString::fromLocal8Bit(probe.readAllStandardError());
  ASSERT_FALSE(unfinished) << "the probe had not shown every dialog after " << kTestBoundMs / 1000
                           << " s; it told: " << out.constData() << errors.toStdString();
  ASSERT_EQ(probe.exitCode(), 0) << errors.toStdString();
  const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_GE(lines.size(), count) << errors.toStdString();
  for (const QString& line : lines) {
    const QStringList fields = line.split(u'\t');
    EXPECT_EQ(fields.value(1), QStringLiteral("ok"))
        << fields.value(0).toStdString() << ": " << fields.value(2).toStdString();
  }
}

TEST(DialogScreenFit, EveryDialogKeepsItsButtonsOnA1366x768ScreenWithTitleBars) {
  ExpectEveryDialogFits("1366x768x24", {}, 9);
}

// Call parameters and the TrueType text dialog (plain and formatted text) open whole, nothing
// behind a scroll bar, on a 1366x768 and a 1024x768 screen below a 40-pixel top bar, in English
// and German.
TEST(DialogScreenFit, CallParametersAndTrueTypeTextOpenWholeOnA1366x768Screen) {
  ExpectEveryDialogFits("1366x768x24", {"whole"}, 6);
}
TEST(DialogScreenFit, CallParametersAndTrueTypeTextOpenWholeOnA1024x768Screen) {
  ExpectEveryDialogFits("1024x768x24", {"whole"}, 6);
}

// The rich-text editor's Bold button clicked with the mouse leaves the keyboard in the editor,
// also in a dialog too tall for the screen, whose content scrolls: what is typed next is bold.
TEST(RichTextEditorWindow, BoldClickedWithTheMouseLeavesTheKeyboardInTheText) {
  const QDeadlineTimer bound(kTestBoundMs);
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1366x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();

  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display.Display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("LC_ALL", "C.UTF-8");
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(DIALOG_FIT_PROBE), {QStringLiteral("bold")});
  ASSERT_TRUE(probe.waitForStarted(10000));
  QByteArray out;
  while (!out.contains('\n') && !bound.hasExpired() && probe.state() == QProcess::Running) {
    probe.waitForReadyRead(100);
    out += probe.readAllStandardOutput();
  }
  const QStringList where = QString::fromUtf8(out).trimmed().split(u'\t');
  ASSERT_EQ(where.value(0), "bold") << out.constData() << probe.readAllStandardError().constData();
  const TestEnv::TDrivenProgram driven(display.Display, TestEnv::FreshFolder(QStringLiteral("bold_focus")));
  driven.Tool("xdotool", {"mousemove", "--sync", where.value(1), where.value(2), "click", "1"});
  driven.Tool("xdotool", {"type", "--delay", "50", "xyz"});
  const bool finished = probe.waitForFinished(int(std::max<qint64>(bound.remainingTime(), 1)));
  if (!finished) probe.kill(), probe.waitForFinished(5000);
  ASSERT_TRUE(finished) << "the probe had not told what was typed after " << kTestBoundMs / 1000 << " s";
  out += probe.readAllStandardOutput();
  const QStringList typed = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts).value(1).split(u'\t');
  ASSERT_EQ(typed.value(0), "typed") << out.constData();
  EXPECT_TRUE(typed.value(1).contains("xyz")) << "the keys went elsewhere, to " << typed.value(3).toStdString();
  EXPECT_EQ(typed.value(2), "1") << "typed without bold";
  EXPECT_EQ(typed.value(3), "Editor");
}

}  // namespace
