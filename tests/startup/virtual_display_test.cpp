// The private X server of the tests lives on when its last client leaves: a server that resets
// then drops the connection of a client coming just at that moment (a program starting on it
// fails with "could not connect to display"). A reset also forgets what clients put on the root
// window, which is what is checked here, by xprop: one client sets a property and leaves, the
// next one finds it.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/hang_guard.h"
#include "support/virtual_display.h"

namespace {

// What xprop prints on the display for the arguments; its error output when it fails.
QString Xprop(const QString& display, const QStringList& arguments) {
  QProcess xprop;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  xprop.setProcessEnvironment(env);
  xprop.start(QStringLiteral("xprop"), arguments);
  if (!xprop.waitForFinished(TestEnv::HangGuardMs)) return QStringLiteral("xprop did not end");
  if (xprop.exitStatus() != QProcess::NormalExit || xprop.exitCode() != 0)
    return QString::fromLocal8Bit(xprop.readAllStandardError());
  return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

TEST(VirtualDisplay, OutlivesItsLastClientWithoutAReset) {
  for (const char* tool : {"Xvfb", "xprop"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb and x11-utils";
  TVirtualDisplay display;
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  EXPECT_EQ(Xprop(display.Display, {"-root", "-f", "VL_KEPT", "8s", "-set", "VL_KEPT", "kept"}), QString());
  EXPECT_EQ(Xprop(display.Display, {"-root", "VL_KEPT"}).trimmed(), QStringLiteral("VL_KEPT(STRING) = \"kept\""));
}

}  // namespace
