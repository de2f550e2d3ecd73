#include "designer/print_input_gate.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "document/thermal_label.h"

namespace {

// What a user does to the program: keys, the pointer, touch, drops, closing a window.
bool IsUserInputEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// The widget, or the top-level window of widgets, an event goes to lies in window.
bool LiesIn(const QWidget* window, QObject* watched) {
  if (!window) return false;
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget == window || window->isAncestorOf(widget);
  return watched == window->window()->windowHandle();
}

// The print command's key, as a key press, the check for a shortcut, or the shortcut itself.
bool IsPrintKey(const QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
    return static_cast<const QKeyEvent*>(event)->matches(QKeySequence::Print);
  if (type == QEvent::Shortcut)
    return QKeySequence::keyBindings(QKeySequence::Print).contains(static_cast<const QShortcutEvent*>(event)->key());
  return false;
}

// The enabled action of window that the print command's key starts, or null.
QAction* PrintAction(QWidget* window) {
  if (!window) return nullptr;
  const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Print);
  for (QAction* action : window->findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts())
      if (keys.contains(key)) return action;
  return nullptr;
}

// Starts the action once no window of its own is open (a message the print ended with).
void TriggerWhenFree(QPointer<QAction> action) {
  QTimer::singleShot(0, qApp, [action] {
    if (!action) return;
    if (QApplication::activeModalWidget()) {
      QTimer::singleShot(50, qApp, [action] { TriggerWhenFree(action); });
      return;
    }
    if (action->isEnabled()) action->trigger();
  });
}

}  // namespace

TPrintInputGate::TPrintInputGate(QWidget& labelWindow, TThermalLabel& label)
    : FWindow(&labelWindow),
      FLabel(label),
      FKeptStopRequest(label.FStopRequested),
      FModalAtStart(QApplication::activeModalWidget()) {
  FLabel.FStopRequested = [this] { return LetEventsThrough(); };
  qApp->installEventFilter(this);
}

TPrintInputGate::~TPrintInputGate() {
  qApp->removeEventFilter(this);
  FLabel.FStopRequested = FKeptStopRequest;
  if (FPrintAsked) {
    if (QAction* action = PrintAction(FWindow ? FWindow->window() : nullptr)) TriggerWhenFree(action);
  }
}

bool TPrintInputGate::LetEventsThrough() {
  FLetting = true;
  struct TEndLetting {
    bool& Letting;
    ~TEndLetting() { Letting = false; }
  } endLetting{FLetting};
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // The kept request may serve events too (a wait's notice): they pass the same filter, so the
  // print command's key typed into the notice is kept as well.
  return FLabel.FBreakPrinting || (FKeptStopRequest && FKeptStopRequest());
}

bool TPrintInputGate::IsStopKey(QObject* watched, const QEvent* event) const {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape && LiesIn(FWindow, watched);
}

bool TPrintInputGate::InWindowOpenedSince(QObject* watched) const {
  QWidget* modal = QApplication::activeModalWidget();
  return modal && modal != FModalAtStart && LiesIn(modal, watched);
}

bool TPrintInputGate::eventFilter(QObject* watched, QEvent* event) {
  // Outside the events let through between labels the print's own questions run their loops.
  if (!FLetting || !IsUserInputEvent(event->type())) return false;
  if (IsPrintKey(event)) {
    FPrintAsked = true;
    return true;
  }
  return !IsStopKey(watched, event) && !InWindowOpenedSince(watched);
}
