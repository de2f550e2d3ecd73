#include "app/ui/splash_window.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "support/test_env.h"

TEST(SplashWindow, CentresOnTheChosenMonitorOrTheFirst) {
  const QList<QRect> monitors{{0, 0, 1920, 1080}, {1920, -200, 1280, 1025}};
  const QSize window(481, 271);
  struct Case {
    int index;
    QPoint expected;
  } cases[] = {
      {0, {719, 404}},  // (1920-481)/2 = 719.5 -> 719
      {1, {1920 + 399, -200 + 377}},
      {5, {719, 404}},  // not present: the first monitor
      {-1, {719, 404}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplashPosition(monitors, c.index, window), c.expected) << c.index;
  // a window wider than its monitor: the negative half rounds toward zero
  EXPECT_EQ(SplashPosition({{0, 0, 100, 100}}, 0, {301, 101}), QPoint(-100, 0));
}

TEST(SplashWindow, MonitorIndexFiveOnOneScreenCentresOnTheFirstAndClosingFreesIt) {
  const QString folder = TestEnv::FreshFolder("splash");
  TMyIniFile ini(folder + "/Verolant.ini");
  ini.WriteString("MainWindowSettings", "MonitorIndex", "5");
  QPointer<TWinietaForm> splash = CreateSplashWindow();
  ASSERT_EQ(SplashWindow(), splash.data());
  EXPECT_FALSE(splash->Image1.isNull());
  EXPECT_EQ(splash->size(), splash->Image1.size());
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  splash->IniFile = &ini;
  splash->show();
  const QRect screen = QGuiApplication::screens().first()->geometry();
  EXPECT_EQ(splash->pos(), QPoint(screen.left() + (screen.width() - splash->width()) / 2,
                                  screen.top() + (screen.height() - splash->height()) / 2));
  splash->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(splash.isNull());
  EXPECT_EQ(SplashWindow(), nullptr);
}

// The prepared pixels the splash draws are the PNG's picture, pixel for pixel.
TEST(SplashWindow, PreparedPixelsAreThoseOfThePicture) {
  const QImage drawn = SplashPicture();
  const QImage picture = QImage(QStringLiteral(":/splash/splash.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(drawn.format(), QImage::Format_RGB32);
  EXPECT_EQ(drawn, picture);
}
