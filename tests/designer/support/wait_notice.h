#pragma once
// The notice a designer print shows while it waits (for a counter file's lock, a label file
// away from its name, the printer's end of the job), as a user meets it: the modal window open
// now, if it is that notice, and a user's hand that presses its Stop each time it shows.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace TestEnv {

// The wait notice open and shown now, or null.
inline QWidget* ShownWaitNotice() {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal->objectName() == QStringLiteral("LockWaitNotice") && modal->isVisible() ? modal : nullptr;
}

// Looks every 20 ms while it lives and presses Stop on each wait notice it finds, counting them.
class TStopEveryWaitNotice {
 public:
  TStopEveryWaitNotice() {
    QObject::connect(&FHand, &QTimer::timeout, [this] {
      QWidget* notice = ShownWaitNotice();
      if (!notice) return;
      ++Notices;
      if (auto* stop = notice->findChild<QPushButton*>(QStringLiteral("StopBtn"))) stop->click();
    });
    FHand.start(20);
  }
  void Stop() { FHand.stop(); }
  int Notices = 0;

 private:
  QTimer FHand;
};

}  // namespace TestEnv
