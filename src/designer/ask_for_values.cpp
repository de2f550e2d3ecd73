/*
 * Runs the value-asking form for a bare label or for an open label window and turns its result
 * into an ar code. Both overloads share RunAskForm(); the window one also repaints objects as
 * their values change.
 */
#include "designer/ask_for_values.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/ui/message_box_handler.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"

namespace {

int RunAskForm(TAskForm& form, bool showBack, bool& askBeforeEachLabel, const TAskArea& area, bool fromOperatorPanel) {
  form.BackBtn()->setVisible(showBack);
  form.AskBeforeEachLabelChBox()->setChecked(askBeforeEachLabel);
  // Tested before the non-interactive case, so an empty list reports arNothingToAsk there too.
  if (form.AskList().empty()) return arNothingToAsk;
  if (IsNonInteractive()) return arCancel;
  form.TabOnLastRowConfirms = fromOperatorPanel;
  form.Place(area);
  const int result = form.exec();
  // Copied back even after Cancel or Back; the early returns above leave the caller's value
  // untouched.
  askBeforeEachLabel = form.AskBeforeEachLabelChBox()->isChecked();
  if (result == QDialog::Accepted) return arOK;
  if (result == kAskBackResult) return arBack;
  return arCancel;
}

}  // namespace

int AskForValues(QWidget* owner, TThermalLabel& label, TMyIniFile* ini, bool showBack, bool& askBeforeEachLabel,
                 const TAskArea& area, bool fromOperatorPanel) {
  TAskForm form(label, ini, owner);
  return RunAskForm(form, showBack, askBeforeEachLabel, area, fromOperatorPanel);
}

int AskForValues(QWidget* owner, TMDIChild& window, bool showBack, bool& askBeforeEachLabel, const TAskArea& area,
                 bool fromOperatorPanel) {
  TAskForm form(window.ThermalLabel(), window.IniFile(), owner ? owner : &window);
  // Capturing window by reference suits a form that lives only for this call. Only objects showing
  // the changed model repaint, and none while refresh is locked.
  form.ObjectChanged = [&window](IThObjectModel* model) {
    for (TThermalObject* object : window.Objects())
      if (object->ObiektModel() == model && !window.LockedRefresh()) object->update();
  };
  return RunAskForm(form, showBack, askBeforeEachLabel, area, fromOperatorPanel);
}
