#include "app/ui/splash_window.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "base/delphi_rtl.h"
#include "app/my_ini_file.h"

namespace {
QPointer<TWinietaForm> currentSplash;
}

TWinietaForm* SplashWindow() { return currentSplash.data(); }

TWinietaForm* CreateSplashWindow() {
  auto* splash = new TWinietaForm;  // deletes itself on close (Qt::WA_DeleteOnClose)
  currentSplash = splash;
  return splash;
}

TWinietaForm::TWinietaForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  QElapsedTimer clock;
  clock.start();
  FStartTicks = clock.msecsSinceReference();
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("WinietaForm"));
  Image1 = PaintSplashPicture();
  setFixedSize(Image1.size());
}

TWinietaForm::~TWinietaForm() {
  if (currentSplash == this) currentSplash = nullptr;
}

void TWinietaForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const int monitorIndex = IniFile ? IniFile->ReadInteger("MainWindowSettings", "MonitorIndex", 0) : 0;
  QList<QRect> monitors;
  for (QScreen* screen : QGuiApplication::screens()) monitors.append(screen->geometry());
  move(SplashPosition(monitors, monitorIndex, size()));
}

void TWinietaForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Image1);
}

QImage PaintSplashPicture() {
  QImage picture(480, 270, QImage::Format_RGB32);
  picture.fill(QColor(244, 244, 246));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 70, 120), 2));
  painter.drawRect(picture.rect().adjusted(1, 1, -2, -2));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(64);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Verolant"));
  return picture;
}

QPoint SplashPosition(const QList<QRect>& monitors, int monitorIndex, QSize windowSize) {
  if (monitors.isEmpty()) return {0, 0};
  const QRect monitor = monitorIndex >= 0 && monitorIndex < monitors.size() ? monitors[monitorIndex] : monitors[0];
  return {monitor.left() + static_cast<int>(Delphi::Div(monitor.width() - windowSize.width(), 2)),
          monitor.top() + static_cast<int>(Delphi::Div(monitor.height() - windowSize.height(), 2))};
}
