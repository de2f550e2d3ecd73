#include "app/ui/splash_window.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QResource>
#include <QSysInfo>
#include <QtEndian>
#include <cstring>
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
  Image1 = SplashPicture();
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

QImage SplashPicture() {
  // The pixels as the window draws them (scripts/make_splash_pixels.py writes them from the
  // PNG): decoding the PNG cost as much as the rest of the splash window. They are stored
  // uncompressed, so the picture is the program's own memory: nothing to unpack or copy.
  const QResource pixels(QStringLiteral(":/splash/splash.rgb32"));
  const bool inProgram = pixels.compressionAlgorithm() == QResource::NoCompression;
  const QByteArray data = inProgram
                              ? QByteArray::fromRawData(reinterpret_cast<const char*>(pixels.data()), pixels.size())
                              : pixels.uncompressedData();
  if (data.size() >= 8) {
    quint32 width = 0, height = 0;
    std::memcpy(&width, data.constData(), 4);
    std::memcpy(&height, data.constData() + 4, 4);
    width = qFromLittleEndian(width);
    height = qFromLittleEndian(height);
    if (width > 0 && width <= 4096 && height > 0 && height <= 4096 &&
        static_cast<qsizetype>(width) * height * 4 + 8 == data.size() &&
        QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
      const auto* first = reinterpret_cast<const uchar*>(data.constData()) + 8;
      const QImage view(first, static_cast<int>(width), static_cast<int>(height), static_cast<qsizetype>(width) * 4,
                        QImage::Format_RGB32);
      // A picture on the resource's memory needs it 4-byte aligned and living as long as the
      // program: true of the uncompressed resource, not of unpacked data, which is copied.
      return inProgram && reinterpret_cast<quintptr>(first) % 4 == 0 ? view : view.copy();
    }
  }
  // Read by the built-in PNG reader alone: with the format left to be detected, Qt first loads
  // every image-format plug-in installed and asks each whether it knows the data.
  QImageReader reader(QStringLiteral(":/splash/splash.png"), QByteArrayLiteral("png"));
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QPoint SplashPosition(const QList<QRect>& monitors, int monitorIndex, QSize windowSize) {
  if (monitors.isEmpty()) return {0, 0};
  const QRect monitor = monitorIndex >= 0 && monitorIndex < monitors.size() ? monitors[monitorIndex] : monitors[0];
  return {monitor.left() + static_cast<int>(Delphi::Div(monitor.width() - windowSize.width(), 2)),
          monitor.top() + static_cast<int>(Delphi::Div(monitor.height() - windowSize.height(), 2))};
}
