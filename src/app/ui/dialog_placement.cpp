#include "app/ui/dialog_placement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace {

// Watches a dialog the placement centred, from its show to its hide.
//  - The first time the window manager has framed it, the frame it really put round the dialog
//    may differ from the one the placement reckoned with (none known yet, another window's): a
//    dialog whose frame then leaves the work area moves onto it. Later moves are the user's.
//  - Its place stays marked as chosen until it hides: Qt hands the window system the place of a
//    window shown unmarked only as a size, and the window manager then put the dialog where it
//    liked (now and then a corner of the work area). Once it hides the mark goes, so the next
//    show centres it again, as it does a dialog never placed by the program.
class TCentredDialogWatch : public QObject {
 public:
  explicit TCentredDialogWatch(QDialog& dialog) : QObject(&dialog), FDialog(dialog), FWindow(dialog.windowHandle()) {
    dialog.installEventFilter(this);
    if (FWindow) FWindow->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == FWindow && type == QEvent::Expose && FFramePending) KeepFramedOnWorkArea();
    if (watched != &FDialog) return QObject::eventFilter(watched, event);
    if ((type == QEvent::Move || type == QEvent::Resize) && FFramePending) KeepFramedOnWorkArea();
    if (type == QEvent::Hide) {
      FDialog.setAttribute(Qt::WA_Moved, false);
      FDialog.removeEventFilter(this);
      if (FWindow) FWindow->removeEventFilter(this);
      deleteLater();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Checked once the window manager has put the dialog up (its window exposed): before that,
  // while the manager takes the window on, Qt reports the place of a frame the manager has yet
  // to move into place (the screen's corner).
  void KeepFramedOnWorkArea() {
    if (!FWindow || !FWindow->isVisible() || !FWindow->isExposed()) return;
    const QMargins frame = KnownWindowFrame(FDialog);
    // Not framed yet, or a frame a manager reports while it still follows a resize (the old
    // size of the window round the new one: hundreds of pixels).
    if (frame.isNull() || frame.top() > MaxFrameWidth || frame.bottom() > MaxFrameWidth ||
        frame.left() > MaxFrameWidth || frame.right() > MaxFrameWidth)
      return;
    FFramePending = false;
    const QScreen* screen = FDialog.screen();
    if (!screen) return;
    const QRect now = FDialog.frameGeometry();
    const QRect moved = FrameMovedInto(now, screen->availableGeometry());
    if (moved != now) FDialog.move(FDialog.pos() + (moved.topLeft() - now.topLeft()));
  }

  static constexpr int MaxFrameWidth = 96;

  QDialog& FDialog;
  QPointer<QWindow> FWindow;
  bool FFramePending = true;
};

// The size the dialog's content asks for, bounded by the work area less the window manager's
// frame: QWidget::adjustSize() bounds a window by two thirds of the screen instead, which put
// a dialog the screen had room for (Program settings, 681 pixels high on a 728-pixel work area)
// at 512 pixels with its content behind a scroll bar.
QSize ContentSize(const QDialog& dialog, const QRect& area) {
  QSize size = dialog.sizeHint();
  if (const QLayout* layout = dialog.layout(); layout && layout->hasHeightForWidth())
    size.setHeight(layout->totalHeightForWidth(size.width()));
  if (!area.isEmpty()) size = size.boundedTo(area.size().shrunkBy(ExpectedWindowFrame(dialog)));
  return size.expandedTo(dialog.minimumSize()).boundedTo(dialog.maximumSize());
}

// The size for what the dialog now shows; the screen fit then checks it against the screen (a
// dialog too tall for it gets its scrolling content and its height before it is placed).
void FinishDialogSize(QDialog& dialog, const QRect& area) {
  QLayout* layout = dialog.layout();
  if (!layout) return;
  // Qt sized the dialog before its show event filled it. A size the program gave it stays.
  const bool sized = dialog.testAttribute(Qt::WA_Resized);
  layout->activate();
  if (!sized) {
    dialog.resize(ContentSize(dialog, area));
    dialog.setAttribute(Qt::WA_Resized, false);  // the content's size, not the program's
  }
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
  const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
  // A window manager makes the frame at its full size first and only then moves the window
  // into its place within it: until then Qt reads the frame as lying wholly right of and below
  // the window (none on the left and the top, all of it on the other sides). Such a frame's
  // place is not known yet; taken for known, the title bar's height counted at the bottom
  // moved a dialog near the work area's foot up by as much.
  if (margins.left() == 0 && margins.top() == 0 && (margins.right() > 0 || margins.bottom() > 0)) return {};
  return margins;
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
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (owner && !owner->isVisible()) owner = nullptr;
  QScreen* screen = owner ? owner->screen() : dialog.screen();
  FinishDialogSize(dialog, screen ? screen->availableGeometry() : QRect());
  // A place the program chose before the show is the program's to keep.
  if (dialog.testAttribute(Qt::WA_Moved)) return;
  if (dialog.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) return;
  const bool resized = dialog.testAttribute(Qt::WA_Resized);
  if (!screen) return;
  if (QWindow* window = dialog.windowHandle()) window->setScreen(screen);
  const QRect area = screen->availableGeometry();
  const QRect over = owner ? owner->frameGeometry() : area;
  // The dialog's own rectangle, inside the frame: the window manager puts its frame round it.
  const QMargins frame = ExpectedWindowFrame(dialog);
  dialog.setGeometry(FrameCentredWithin(dialog.size().grownBy(frame), over, area).marginsRemoved(frame));
  if (!resized) dialog.setAttribute(Qt::WA_Resized, false);
  new TCentredDialogWatch(dialog);
}

QMargins ExpectedWindowFrame(const QWidget& window) {
  if (const QMargins own = KnownWindowFrame(window); !own.isNull()) return own;
  const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
  if (owner && owner->isVisible()) return KnownWindowFrame(*owner);
  return FrameOfAShownWindow();
}
