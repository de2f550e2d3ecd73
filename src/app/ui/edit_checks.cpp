/*
 * Adapts the number checks that report a bad value through a callback to dialog edits: the edit
 * pointer becomes a callback that moves the focus there.
 */
#include "app/ui/edit_checks.h"

#include "app/system_routines.h"

#include <QPointer>
#include <QWidget>

namespace {

// QPointer becomes null when the edit is destroyed, so a late call does nothing. A null edit gives
// an empty function.
std::function<void()> FocusOf(QWidget* edit) {
  if (!edit) return {};
  return [target = QPointer<QWidget>(edit)] {
    if (target && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
  };
}

}  // namespace

bool CheckFloatText(const QString& text, const QString& controlName, QWidget* edit) {
  return CheckFloatText(text, controlName, FocusOf(edit));
}

bool CheckFloatEdit(const QString& text, const QString& controlName, QWidget* edit, double low, double high) {
  return CheckFloatEdit(text, controlName, low, high, FocusOf(edit));
}

bool CheckIntText(const QString& text, const QString& controlName, QWidget* edit) {
  return CheckIntText(text, controlName, FocusOf(edit));
}

bool CheckIntEdit(const QString& text, const QString& controlName, QWidget* edit, int low, int high) {
  return CheckIntEdit(text, controlName, low, high, FocusOf(edit));
}
