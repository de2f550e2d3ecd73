#include "app/ui/dialog_screen_fit.h"

#include "app/ui/dialog_placement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

// Room for the window manager's frame (title bar and borders) while the window's own frame is
// not known yet, before the window manager has framed it.
constexpr int kScreenFitFrameAllowance = 48;

// The work area of the dialog's screen; empty without a screen.
QRect ScreenFitWorkArea(const QWidget* window) {
  const QScreen* screen = window->screen();
  return screen ? screen->availableGeometry() : QRect();
}

// Height the window manager's frame adds to the window: its own frame, else the one it is
// expected to get (its owner's: the same manager frames them all), so the fit reckons with the
// room its placement gave it and does not resize it again while the manager takes it on. While
// the manager follows a resize, its frame can still have the window's old size, which would
// read as a frame hundreds of pixels high and squash the dialog: such a figure is not taken.
int ScreenFitFrameHeight(const QWidget* window) {
  const QMargins frame = ExpectedWindowFrame(*window);
  const int framed = frame.top() + frame.bottom();
  return framed > 0 && framed <= 2 * kScreenFitFrameAllowance ? framed : kScreenFitFrameAllowance;
}

}  // namespace

// The icon and the three buttons are each about as wide as the bar is high, with the gaps
// between them.
int TitleBarWidth(const QWidget& window) {
  QString title = window.windowTitle();
  title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
  const QString name = QGuiApplication::applicationDisplayName();
  if (!name.isEmpty() && !title.endsWith(name))
    title += (title.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + name;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  constexpr int kTitleBarParts = 5;  // the icon, three buttons and the gaps round the title
  return metrics.horizontalAdvance(title) + kTitleBarParts * (metrics.height() + 8);
}

namespace {

// A scroll area as tall as its content up to a limit the dialog's screen sets; as wide as its
// content, so the content only ever scrolls up and down.
class TScreenFitScrollArea : public QScrollArea {
 public:
  explicit TScreenFitScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click on a control that takes no focus (a format button) hands the focus to the nearest
    // container that does: the scroll area must not be one, or the keys typed next would
    // scroll it instead of reaching the control that had them.
    setFocusPolicy(Qt::NoFocus);
  }

  // True when the limit changed.
  bool SetHeightLimit(int limit) {
    if (limit == FHeightLimit) return false;
    FHeightLimit = limit;
    updateGeometry();
    return true;
  }

  QSize sizeHint() const override {
    if (!widget()) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    QSize hint = widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    if (hint.height() > FHeightLimit)
      hint = QSize(hint.width() + verticalScrollBar()->sizeHint().width(), FHeightLimit);
    return hint;
  }

  QSize minimumSizeHint() const override {
    if (!widget()) return QScrollArea::minimumSizeHint();
    const int width = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width();
    return {width + 2 * frameWidth(), std::min(FHeightLimit, 4 * fontMetrics().height())};
  }

 protected:
  // The content changed its size (a group shown or hidden): the dialog lays itself out again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }

 private:
  int FHeightLimit = QWIDGETSIZE_MAX;
};

// Takes the item holding target (a widget or a layout) out of layout or one of its nested
// layouts; null when none holds it.
QLayoutItem* ScreenFitTakeItem(QLayout* layout, const QObject* target) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == target || item->layout() == target) return layout->takeAt(i);
    if (QLayout* nested = item->layout())
      if (QLayoutItem* found = ScreenFitTakeItem(nested, target)) return found;
  }
  return nullptr;
}

// The layout, within layout, whose own items include the widget; null when none.
QLayout* ScreenFitLayoutHolding(QLayout* layout, const QWidget* widget) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == widget) return layout;
    if (QLayout* nested = item->layout())
      if (QLayout* found = ScreenFitLayoutHolding(nested, widget)) return found;
  }
  return nullptr;
}

// Keeps one dialog within its screen's work area (see the header).
class TDialogScreenFit : public QObject {
 public:
  explicit TDialogScreenFit(QDialog* dialog) : QObject(dialog), FDialog(dialog) { dialog->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FDialog) {
      switch (event->type()) {
        case QEvent::Show:
          // Its window exists now: its exposure tells when the window manager has put it up.
          if (QWindow* window = FDialog->windowHandle()) window->installEventFilter(this);
          Fit();
          break;
        case QEvent::LayoutRequest:  // the layout has already resized the dialog to its content
        case QEvent::ScreenChangeInternal:
          Fit();
          break;
        case QEvent::WindowTitleChange:  // another language, say
          if (FDialog->isVisible()) Fit();
          break;
        case QEvent::Move:  // the window manager placed it, or the user moved it
          if (UpOnScreen()) KeepTopOnScreen(ScreenFitWorkArea(FDialog));
          break;
        default:
          break;
      }
    } else if (watched == FDialog->windowHandle() && event->type() == QEvent::Expose && UpOnScreen()) {
      KeepTopOnScreen(ScreenFitWorkArea(FDialog));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Fit() {
    if (FDialog->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) return;
    const QRect area = ScreenFitWorkArea(FDialog);
    if (area.isEmpty() || !FDialog->layout()) return;
    // While the window manager takes the window on (mapped, not yet exposed) its size stays as
    // placed: a window resized then was put in the work area's corner.
    const QWindow* window = FDialog->windowHandle();
    const bool takenOn = window && window->isVisible() && !window->isExposed();
    if (!takenOn) WidenForTitle(area);
    const int room = area.height() - ScreenFitFrameHeight(FDialog);
    // Only content that cannot shrink to the screen scrolls: content taller than the screen at
    // the size it asks for but not at its least (a text box, a list) is laid out in the room
    // there is, whole. The least is the layout's, or the size a fixed layout keeps.
    const int least = std::max(FDialog->minimumSizeHint().height(), FDialog->minimumHeight());
    if (!FScroll && least > room && !PutContentIntoScrollArea()) return;
    if (!FScroll && !takenOn && FDialog->height() > room) ResizeKeepingWhetherSized({FDialog->width(), room});
    if (FScroll) {
      // The scroll area gets what the dialog's other parts leave of the screen.
      const int others = FDialog->layout()->sizeHint().height() - FScroll->sizeHint().height();
      // The dialog takes its new height at once, not on a later turn of the event loop: on
      // Show it is not mapped yet, and mapped at its old height the window manager places its
      // frame for that height, while Qt's resize that follows carries the position it had
      // before, which puts the title bar above the screen.
      if (FScroll->SetHeightLimit(std::max(room - others, FScroll->fontMetrics().height() * 4)))
        FDialog->layout()->activate();
      if (FDialog->height() > room) FDialog->resize(FDialog->width(), std::max(room, FDialog->minimumHeight()));
    }
    // Only a dialog already up on the screen moves: one that is still being shown is placed by
    // its show (app/ui/dialog_placement.h), and a move now would count as a position chosen for
    // it. Only a scrolling dialog that grew while shown moves: where a dialog first shows, and
    // where one that fits the screen stays, is its owner's choice.
    if (UpOnScreen() && FScroll && FShownHeight > 0 && FDialog->height() > FShownHeight) KeepBottomOnScreen(area);
    // A dialog that grew wider while shown (a part switched on) keeps its right side, with its
    // buttons and close box, on the screen.
    if (UpOnScreen() && FShownWidth > 0 && FDialog->width() > FShownWidth) KeepRightOnScreen(area);
    if (UpOnScreen()) KeepTopOnScreen(area);
    FShownHeight = FDialog->isVisible() ? FDialog->height() : 0;
    FShownWidth = FDialog->isVisible() ? FDialog->width() : 0;
  }

  // A window manager cuts a title its title bar has no room for ("Waiting fo... - Verolant"):
  // a dialog laid out by a layout is at least as wide as its title needs, where the work area
  // has the room (a dialog placed by coordinates keeps its width, as its controls would not
  // follow, and so does one the program gave a size: the operator's windows take exact parts
  // of the monitor).
  void WidenForTitle(const QRect& area) {
    if (FDialog->testAttribute(Qt::WA_Resized)) return;
    const QMargins frame = ExpectedWindowFrame(*FDialog);
    const int wanted =
        std::min({TitleBarWidth(*FDialog), area.width() - frame.left() - frame.right(), FDialog->maximumWidth()});
    if (FDialog->width() < wanted) ResizeKeepingWhetherSized({wanted, FDialog->height()});
  }

  // A size given here is the fit's, not the program's: the form base's show still gives the
  // dialog the size of what it then shows (app/ui/dialog_placement.h).
  void ResizeKeepingWhetherSized(const QSize& size) {
    const bool sized = FDialog->testAttribute(Qt::WA_Resized);
    FDialog->resize(size);
    if (!sized) FDialog->setAttribute(Qt::WA_Resized, false);
  }

  // True once the window manager has put the dialog's window up on the screen (it is exposed);
  // false while its show event runs, before Qt has placed it, and while the manager still takes
  // the window on: Qt then reports the place of a frame the manager has yet to move into place
  // (the screen's corner), and a move made for it would be carried out after the manager's own.
  bool UpOnScreen() const {
    const QWindow* window = FDialog->windowHandle();
    return FDialog->isVisible() && window && window->isVisible() && window->isExposed();
  }

  void KeepRightOnScreen(const QRect& area) {
    const QRect frame = FDialog->frameGeometry();
    if (frame.right() <= area.right()) return;
    const int left = std::max(area.left(), area.right() + 1 - frame.width());
    FDialog->move(left, FDialog->y());
  }

  // The title bar stays on the screen: a dialog placed for its old size, or before the window
  // manager told its frame, may have its frame above the work area; it moves down (as far as
  // the work area lets it: a dialog taller than the screen keeps its top).
  void KeepTopOnScreen(const QRect& area) {
    if (area.isEmpty()) return;
    const QRect frame = FDialog->frameGeometry();
    if (frame.top() >= area.top()) return;
    FDialog->move(FDialog->x(), FDialog->y() + (area.top() - frame.top()));
  }

  // A dialog that grew while shown may reach below the screen: it moves up.
  void KeepBottomOnScreen(const QRect& area) {
    const QRect frame = FDialog->frameGeometry();
    if (frame.bottom() <= area.bottom()) return;
    const int top = std::max(area.top(), area.bottom() + 1 - frame.height());
    FDialog->move(FDialog->x(), top);
  }

  // The dialog's button row: its button box, else the row holding its Cancel, OK, Print or Close button, taken
  // out of the dialog's layout; null when the dialog has no such buttons.
  QLayoutItem* TakeButtonRow(QLayout* top) {
    for (auto* box : FDialog->findChildren<QDialogButtonBox*>())
      if (QLayoutItem* row = ScreenFitTakeItem(top, box)) return row;
    for (const char* name : {"CancelBtn", "OKBtn", "PrintBtn", "CloseBtn"}) {
      auto* button = FDialog->findChild<QPushButton*>(QString::fromLatin1(name));
      QLayout* holder = button ? ScreenFitLayoutHolding(top, button) : nullptr;
      if (!holder) continue;
      if (holder != top) return ScreenFitTakeItem(top, holder);
      // Buttons that sit in the dialog's own layout form a row of their own.
      auto* row = new QHBoxLayout;
      row->addStretch();
      for (const char* own : {"OKBtn", "PrintBtn", "CancelBtn", "CloseBtn"})
        if (auto* ownButton = FDialog->findChild<QPushButton*>(QString::fromLatin1(own)))
          if (QLayoutItem* item = ScreenFitTakeItem(top, ownButton)) {
            delete item;
            row->addWidget(ownButton);
          }
      return row;
    }
    return nullptr;
  }

  // The dialog's content moves into a scroll area above its button row; false when the dialog
  // has no button row to keep in view.
  bool PutContentIntoScrollArea() {
    QLayout* top = FDialog->layout();
    QLayoutItem* row = TakeButtonRow(top);
    if (!row) return false;
    const QMargins margins = top->contentsMargins();
    const QLayout::SizeConstraint constraint = top->sizeConstraint();
    auto* content = new QWidget;
    // Taking the layout over moves the widgets it lays out onto the content.
    content->setLayout(top);
    top->setSizeConstraint(QLayout::SetDefaultConstraint);
    FScroll = new TScreenFitScrollArea(FDialog);
    FScroll->setWidget(content);
    content->installEventFilter(FScroll);
    auto* outer = new QVBoxLayout(FDialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(constraint);
    outer->addWidget(FScroll, 1);
    auto* rowHolder = new QHBoxLayout;
    rowHolder->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
    if (QLayout* rowLayout = row->layout()) {
      rowLayout->setParent(nullptr);
      rowHolder->addLayout(rowLayout);
    } else if (QWidget* rowWidget = row->widget()) {
      delete row;
      rowHolder->addWidget(rowWidget);
    }
    outer->addLayout(rowHolder);
    // Shown now, not on a later turn of the event loop: a dialog wrapped while it shows is used
    // at once (a page acts only while it is visible).
    content->show();
    FScroll->show();
    return true;
  }

  QDialog* FDialog;
  TScreenFitScrollArea* FScroll = nullptr;
  int FShownHeight = 0;  // the height the shown dialog had when last fitted
  int FShownWidth = 0;   // and its width
};

}  // namespace

void KeepDialogOnScreen(QDialog* dialog) {
  if (dialog) new TDialogScreenFit(dialog);
}
