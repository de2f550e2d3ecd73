#pragma once
// The splash window shown while the program starts: frameless, on top, showing a prepared
// picture. It deletes itself when closed and then clears SplashWindow(). The picture holds the
// program's name already drawn, so the window brings up no font: the font system starts when
// the main window first needs it, not earlier for the splash's one word.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

class TMyIniFile;

class TWinietaForm : public QWidget {
  Q_OBJECT

 public:
  TWinietaForm();
  ~TWinietaForm() override;

  qint64 FStartTicks = 0;         // monotonic milliseconds at creation
  TMyIniFile* IniFile = nullptr;  // not owned; read when the window is shown
  QImage Image1;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

// The splash window while it exists, else nullptr.
TWinietaForm* SplashWindow();

// Creates the splash window (it owns itself) and makes it SplashWindow().
TWinietaForm* CreateSplashWindow();

// The picture: the program's name on a plain background (resources/splash/splash.png, 480 x 270).
QImage SplashPicture();

// Top-left corner that centres a window on the monitor of the index (an index that is not
// present means monitor 0); halves round toward zero.
QPoint SplashPosition(const QList<QRect>& monitors, int monitorIndex, QSize windowSize);
