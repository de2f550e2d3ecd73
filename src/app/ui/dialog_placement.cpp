#include "app/ui/dialog_placement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// Takes back, when the dialog hides, the place its show gave it: the next show centres it again,
// as it does a dialog never placed by the program. The place has to stay marked as chosen until
// the dialog is on the screen: Qt hands the window system the place of a window shown unmarked
// only as a size, and the window manager then puts the window where it likes (a corner of the
// work area, say).
class TForgetPlaceOnHide : public QObject {
 public:
  explicit TForgetPlaceOnHide(QDialog& dialog) : QObject(&dialog), FDialog(dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &FDialog && event->type() == QEvent::Hide) {
      FDialog.setAttribute(Qt::WA_Moved, false);
      FDialog.removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QDialog& FDialog;
};

// The size for what the dialog now shows; the screen fit then checks it against the screen (a
// dialog too tall for it gets its scrolling content and its height before it is placed).
void FinishDialogSize(QDialog& dialog) {
  QLayout* layout = dialog.layout();
  if (!layout) return;
  // Qt sized the dialog before its show event filled it. A size the program gave it stays.
  const bool sized = dialog.testAttribute(Qt::WA_Resized);
  if (sized)
    layout->activate();
  else
    dialog.adjustSize();
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(&dialog, &request);
  if (!sized) dialog.setAttribute(Qt::WA_Resized, false);
}

// The frame of some shown window of the program: the same window manager frames the dialog.
QMargins FrameOfAShownWindow() {
  for (const QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible())
      if (const QMargins frame = KnownWindowFrame(*window); !frame.isNull()) return frame;
  return {};
}

int ClampedCorner(int corner, int length, int areaStart, int areaLength) {
  return std::max(areaStart, std::min(corner, areaStart + areaLength - length));
}

}  // namespace

QMargins KnownWindowFrame(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
          frame.bottom() - inner.bottom()};
}

QRect FrameCentredWithin(const QSize& frame, const QRect& over, const QRect& area) {
  const QPoint centred(over.x() + (over.width() - frame.width()) / 2, over.y() + (over.height() - frame.height()) / 2);
  return FrameMovedInto(QRect(centred, frame), area);
}

QRect FrameMovedInto(const QRect& frame, const QRect& area) {
  return QRect(QPoint(ClampedCorner(frame.x(), frame.width(), area.x(), area.width()),
                      ClampedCorner(frame.y(), frame.height(), area.y(), area.height())),
               frame.size());
}

void PlaceDialogForShow(QDialog& dialog) {
  if (dialog.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) return;
  const bool positioned = dialog.testAttribute(Qt::WA_Moved);
  const bool resized = dialog.testAttribute(Qt::WA_Resized);
  FinishDialogSize(dialog);
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (owner && !owner->isVisible()) owner = nullptr;
  // A place the program chose lies on the screen it chose; a centred dialog opens on its owner's.
  QScreen* screen = positioned ? QGuiApplication::screenAt(dialog.geometry().center()) : nullptr;
  if (!screen) screen = owner ? owner->screen() : dialog.screen();
  if (!screen) return;
  if (QWindow* window = dialog.windowHandle()) window->setScreen(screen);
  const QRect area = screen->availableGeometry();
  // The frame the window manager will put round the dialog: its own once known, else that of
  // its owner or another shown window (the same manager frames them all).
  QMargins frame = KnownWindowFrame(dialog);
  if (frame.isNull()) frame = owner ? KnownWindowFrame(*owner) : FrameOfAShownWindow();
  if (positioned) {
    // The program's place, as the dialog's own corner; moved only when its frame would leave
    // the work area.
    const QRect now = dialog.geometry().marginsAdded(frame);
    const QRect moved = FrameMovedInto(now, area);
    if (moved != now) dialog.setGeometry(moved.marginsRemoved(frame));
  } else {
    const QRect over = owner ? owner->frameGeometry() : area;
    // The dialog's own rectangle, inside the frame: the window manager puts its frame round it.
    dialog.setGeometry(FrameCentredWithin(dialog.size().grownBy(frame), over, area).marginsRemoved(frame));
    new TForgetPlaceOnHide(dialog);
  }
  if (!resized) dialog.setAttribute(Qt::WA_Resized, false);
}
