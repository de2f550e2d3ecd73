#pragma once
// The designer under a real X server, driven by the real pointer and keyboard. A test that
// starts with RUN_ON_REAL_DISPLAY() runs again, alone, in a child process of this test
// program on the xcb platform of a private Xvfb; there xdotool moves the pointer, presses
// buttons and types, and the events reach the widgets through the X server as a user's
// would: the widget that gets a press is the one Qt finds under the pointer, moves and the
// release follow the implicit grab, double clicks come from the server's timing. The
// parent reports the child's failures as its own. Without Xvfb or xdotool the test is
// skipped (scripts/deps.sh installs both).
//
// Header-only: the test programs compile *_test.cpp files only.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

#include "support/driven_display.h"
#include "support/virtual_display.h"

namespace RealPointer {

inline bool OnRealDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The tool a real-display test cannot run without, or an empty text when all are there.
inline QString MissingTool() {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
  return QString();
}

// The tools a test on a desktop with a window manager cannot run without, or an empty text.
inline QString MissingDesktopTool() {
  for (const char* tool : {"Xvfb", "xdotool", "openbox", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return QString::fromLatin1(tool);
  return QString();
}

// Runs the current test alone in a child of this program on a private Xvfb of that screen
// (with openbox managing the windows when asked) and fails when the child does not pass it.
inline void RunCurrentTestInChild(const QString& screen = QStringLiteral("1280x1024x24"), bool windowManager = false) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + test->name();
  TVirtualDisplay display(screen);
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  std::optional<TestEnv::TWindowManagerOnDisplay> manager;
  if (windowManager) {
    manager.emplace(display.Display);
    ASSERT_TRUE(manager->WaitUntilRunning()) << manager->Failure();
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("DISPLAY", display.Display);
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
  ASSERT_TRUE(child.waitForStarted(10000));
  const bool finished = child.waitForFinished(100000);
  if (!finished) child.kill(), child.waitForFinished(5000);
  const QString output = QString::fromLocal8Bit(child.readAll());
  // The child ran exactly this test and passed it (a filter that matched nothing passes).
  const bool passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                      output.contains(QStringLiteral("[  PASSED  ] 1 test"));
  EXPECT_TRUE(passed) << (finished ? "" : "the test on the real display hung\n") << output.toStdString();
}

// Counts the mouse button releases, key presses and key releases the windows of this
// program receive, so that a test knows when the X server has delivered what xdotool sent.
class TDeliveredInput : public QObject {
 public:
  TDeliveredInput() { qApp->installEventFilter(this); }
  ~TDeliveredInput() override { qApp->removeEventFilter(this); }
  int Releases = 0;
  int KeyPresses = 0;
  int KeyReleases = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Each event reaches its top-level window once, before any widget.
    if (watched->isWindowType()) {
      if (event->type() == QEvent::MouseButtonRelease) ++Releases;
      if (event->type() == QEvent::KeyPress) ++KeyPresses;
      if (event->type() == QEvent::KeyRelease) ++KeyReleases;
    }
    return false;
  }
};

// Runs xdotool with these commands while the event loop goes on, then waits until the
// program has received the given number of further button releases and key presses. The
// keys' releases are waited for a moment more but not required: a key that closes a pop-up
// menu takes the menu's keyboard grab with it, and the X server may then give its release
// to no window of this program.
inline bool XDo(const QStringList& commands, int releases, int keys = 0) {
  static TDeliveredInput* delivered = new TDeliveredInput;
  const int wantReleases = delivered->Releases + releases;
  const int wantPresses = delivered->KeyPresses + keys;
  const int wantKeyReleases = delivered->KeyReleases + keys;
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), commands);
  if (!xdotool.waitForStarted(10000)) return false;
  if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000)) return false;
  if (xdotool.exitCode() != 0) {
    ADD_FAILURE() << "xdotool " << commands.join(QLatin1Char(' ')).toStdString() << ": "
                  << xdotool.readAllStandardError().toStdString();
    return false;
  }
  if (!QTest::qWaitFor([&] { return delivered->Releases >= wantReleases && delivered->KeyPresses >= wantPresses; },
                       30000))
    return false;
  (void)QTest::qWaitFor([&] { return delivered->KeyReleases >= wantKeyReleases; }, 2000);
  return true;
}

inline QStringList ScreenPoint(const QWidget* widget, const QPoint& at) {
  const QPoint global = widget->mapToGlobal(at);
  return {QString::number(global.x()), QString::number(global.y())};
}

// A press at one point of a widget, the pointer moved in a few steps to another point of
// it (which may lie outside the widget), and the release there.
inline bool RealDrag(const QWidget* widget, const QPoint& from, const QPoint& to) {
  QStringList commands = QStringList{"mousemove"} + ScreenPoint(widget, from);
  commands += {"sleep", "0.05", "mousedown", "1"};
  for (int step = 1; step <= 4; ++step)
    commands += QStringList{"sleep", "0.03", "mousemove"} + ScreenPoint(widget, from + (to - from) * step / 4);
  commands += {"sleep", "0.05", "mouseup", "1"};
  return XDo(commands, 1);
}

// A click at one point of a widget.
inline bool RealClick(const QWidget* widget, const QPoint& at) {
  return XDo(QStringList{"mousemove"} + ScreenPoint(widget, at) + QStringList{"sleep", "0.05", "click", "1"}, 1);
}

// Keys typed together (xdotool's key names: "Escape", "ctrl+a"); each one is released.
inline bool RealKey(const QString& keys) {
  return XDo({"key", "--clearmodifiers", keys}, 0, static_cast<int>(keys.split(QLatin1Char('+')).size()));
}

// Shows a top-level window on the display and gives it the keyboard.
inline bool ShowActive(QWidget* window) {
  window->move(0, 0);
  window->show();
  window->activateWindow();
  window->raise();
  return QTest::qWaitForWindowExposed(window, 20000) && QTest::qWaitForWindowActive(window, 20000);
}

}  // namespace RealPointer

// The first statement of a test that needs the real display.
#define RUN_ON_REAL_DISPLAY()                                                              \
  if (!RealPointer::OnRealDisplay()) {                                                     \
    if (const QString missing = RealPointer::MissingTool(); !missing.isEmpty())            \
      GTEST_SKIP() << missing.toStdString() << " is missing: scripts/deps.sh installs it"; \
    RealPointer::RunCurrentTestInChild();                                                  \
    return;                                                                                \
  }

// The first statement of a test that needs a desktop of 1366 x 768 pixels with a window
// manager (openbox), as a small laptop's screen.
#define RUN_ON_REAL_DESKTOP() RUN_ON_REAL_DESKTOP_OF("1366x768x24")

// The same on a desktop of another screen ("1024x768x24").
#define RUN_ON_REAL_DESKTOP_OF(screen)                                                     \
  if (!RealPointer::OnRealDisplay()) {                                                     \
    if (const QString missing = RealPointer::MissingDesktopTool(); !missing.isEmpty())     \
      GTEST_SKIP() << missing.toStdString() << " is missing: scripts/deps.sh installs it"; \
    RealPointer::RunCurrentTestInChild(QStringLiteral(screen), true);                      \
    return;                                                                                \
  }
