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
