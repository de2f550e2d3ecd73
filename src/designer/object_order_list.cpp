/*
 * Puts a label window's objects into a list the user can reorder and gives the window the
 * resulting order. Each entry carries its object's index in the window, so the indexes read back
 * after the dialog are right only while the window's objects stay as they were when the list was
 * filled.
 */
#include "designer/object_order_list.h"

#include <QListWidget>

#include "designer/designer_dialogs.h"
#include "designer/ean128_index_form.h"
#include "designer/mdi_child.h"
#include "designer/object_inspector.h"
#include "designer/thermal_object.h"

void FillObjectsOrder(TEAN128IndexForm& form, const TMDIChild& window) {
  form.ObjectsOrder = true;
  form.ListBox->clear();
  for (int i = 0; i < window.ObjectCount(); ++i) {
    auto* item = new QListWidgetItem(window.ObjectAt(i)->ObjectName(), form.ListBox);
    item->setData(Qt::UserRole, i);
  }
  form.LocalizeFromRes();
}

std::vector<TThermalObject*> ObjectsInListOrder(const TEAN128IndexForm& form, const TMDIChild& window) {
  std::vector<TThermalObject*> order;
  for (int row = 0; row < form.ListBox->count(); ++row) {
    bool ok = false;
    const int i = form.ListBox->item(row)->data(Qt::UserRole).toInt(&ok);
    // Entries carrying 2, 0 and 1 give the window's third object first, then its first and second.
    // An entry without a usable index is skipped.
    if (ok && i >= 0 && i < window.ObjectCount()) order.push_back(window.ObjectAt(i));
  }
  return order;
}

bool ShowObjectsOrderList(QWidget* owner, TMDIChild& window) {
  TEAN128IndexForm form(owner);
  FillObjectsOrder(form, window);
  if (form.exec() != QDialog::Accepted) return false;
  window.SetObjectOrder(ObjectsInListOrder(form, window));
  return true;
}

void RegisterObjectOrderDialogs(TDesignerDialogs& dialogs) {
  dialogs.Register(TDesignerDialog::ObjectsOrder, [](const TDesignerDialogContext& context) {
    // Without a window the command ends with false before the dialog is built.
    return context.Window && ShowObjectsOrderList(context.Owner, *context.Window);
  });
  dialogs.Register(TDesignerDialog::ObjectsInspector, [](const TDesignerDialogContext& context) {
    return context.Window && ShowObjectOrderDialog(context.Owner, *context.Window);
  });
}
