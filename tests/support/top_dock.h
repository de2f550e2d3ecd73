#pragma once
// A panel along the top of the screen that the window manager keeps windows away from, as a
// desktop's top bar: a dock window reserving its height (_NET_WM_STRUT_PARTIAL), so the
// screen's work area starts below it. For tests that run on a private X display with a window
// manager (the xcb platform); the properties are set with xprop before the panel is mapped,
// since a window manager reads a window's type when it takes the window on.
// Header-only: the test programs compile *_test.cpp files only.

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <string>

#include "support/driven_display.h"

class TTopDock {
 public:
  explicit TTopDock(int height) : FHeight(height) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    FPanel.setGeometry(screen.x(), screen.y(), screen.width(), height);
    const QString id = QString::number(FPanel.winId());
    const QString strut =
        QStringLiteral("0,0,%1,0,0,0,0,0,%2,%3,0,0").arg(height).arg(screen.x()).arg(screen.x() + screen.width() - 1);
    FSet = Xprop({"-id", id, "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set", "_NET_WM_WINDOW_TYPE",
                  "_NET_WM_WINDOW_TYPE_DOCK"}) &&
           Xprop({"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set", "_NET_WM_STRUT_PARTIAL", strut});
    FPanel.show();
  }

  // True once the screen's work area starts below the panel (the window manager took the
  // panel on and told the work area); generous, for a loaded machine.
  bool WaitUntilReserved() const {
    return FSet && QTest::qWaitFor(
                       [this] {
                         const QScreen* screen = QGuiApplication::primaryScreen();
                         return screen->availableGeometry().top() == screen->geometry().top() + FHeight;
                       },
                       30000);
  }
  // Which side failed when WaitUntilReserved() did not hold: the panel's properties, the
  // window manager (which did not take the panel on, or told no work area below it), or Qt
  // (which did not take the work area the manager told).
  std::string Failure() const {
    if (!FSet) return "xprop could not make the panel a dock reserving the screen's top";
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString listed = TestEnv::ToolOnDisplay(display, QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST"});
    if (!TestEnv::ManagedWindows(listed).contains(FPanel.winId()))
      return "the window manager did not take the panel on: " + listed.toStdString();
    const QString area = TestEnv::ToolOnDisplay(display, QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"});
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    return QStringLiteral("the window manager took the panel on and tells %1; Qt's work area is %2,%3 %4x%5")
        .arg(area)
        .arg(available.x())
        .arg(available.y())
        .arg(available.width())
        .arg(available.height())
        .toStdString();
  }

 private:
  static bool Xprop(const QStringList& arguments) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    return xprop.waitForFinished(30000) && xprop.exitStatus() == QProcess::NormalExit && xprop.exitCode() == 0;
  }

  int FHeight;
  QWidget FPanel;
  bool FSet = false;
};
