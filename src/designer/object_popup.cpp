/*
 * Builds a context menu from a table of item names and text keys and forwards its commands to the
 * label window it belongs to. Opening it stores the object, refreshes texts and enabled states,
 * and only then shows the menu. A triggered item runs its command through the window's Guarded,
 * after which the main form, if there is one, updates its menu items.
 */
#include "designer/object_popup.h"

#include "app/language.h"
#include "app/ui/localized_form.h"
#include "designer/designer_dialogs.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/object_commands.h"
#include "designer/thermal_object.h"

namespace {

// Item name and text key, in the menu's order; an empty name is a separator.
struct TPopupItem {
  const char* Name;
  const char* TextKey;
};
constexpr TPopupItem PopupItems[] = {
    {"PopupDuplicateItem", "mnuDuplicate"},
    {"PopupDeleteItem", "mnuDelete"},
    {"", ""},
    {"PopupBringToFrontItem", "mnuBringToFront"},
    {"PopupSendToBackItem", "mnuSendToBack"},
    {"", ""},
    {"PopupHelpItem", "mnuHelp"},
    {"PopupPropertiesItem", "mnuProperties"},
    {"", ""},
    {"PopupAlignItem", "mnuAlignment"},
};

}  // namespace

TObjectPopup::TObjectPopup(TMDIChild* window) : QMenu(window), FWindow(window) {
  setObjectName(QStringLiteral("ObiektPopup"));
  // One command for each named table item, in the same order and without the separators. An item
  // added to the table needs its command at the matching place here, or the items after it run the
  // wrong one.
  void (TObjectPopup::*commands[])() = {&TObjectPopup::Duplicate,  &TObjectPopup::Delete, &TObjectPopup::BringToFront,
                                        &TObjectPopup::SendToBack, &TObjectPopup::Help,   &TObjectPopup::Properties,
                                        &TObjectPopup::Alignment};
  // Advances for named items only: the separator after Duplicate and Delete leaves it at 2, where
  // BringToFront stands.
  int next = 0;
  for (const TPopupItem& item : PopupItems) {
    if (*item.Name == 0)
      addSeparator();
    else
      AddItem(item.Name, commands[next++]);
  }
}

QAction* TObjectPopup::AddItem(const char* name, void (TObjectPopup::*command)()) {
  QAction* action = addAction(QString());
  action->setObjectName(QString::fromLatin1(name));
  connect(action, &QAction::triggered, this, [this, command] {
    // The command runs on the window's selection; its errors are shown, never raised.
    FWindow->Guarded([&] { (this->*command)(); });
    if (FWindow->MainForm()) FWindow->MainForm()->UpdateMenuItems(FWindow);
  });
  return action;
}

TThermalObject* TObjectPopup::PopupComponent() const { return FPopupComponent.data(); }

void TObjectPopup::Localize() {
  for (const TPopupItem& item : PopupItems)
    if (*item.Name != 0)
      if (QAction* action = findChild<QAction*>(QString::fromLatin1(item.Name)))
        action->setText(GetLangText(QString::fromLatin1(item.TextKey)));
}

void TObjectPopup::UpdateItems() {
  const bool any = !FWindow->Selected().isEmpty();
  // The items are looked up by object name and used without a check, so these names must match the
  // table's.
  for (const char* name : {"PopupDuplicateItem", "PopupDeleteItem", "PopupBringToFrontItem", "PopupSendToBackItem"})
    findChild<QAction*>(QString::fromLatin1(name))->setEnabled(any);
  // The size is tested first because first() needs a list that is not empty.
  const bool one = FWindow->Selected().size() == 1 && FWindow->Dialogs().HasObjectSetup(FWindow->Selected().first());
  findChild<QAction*>(QStringLiteral("PopupPropertiesItem"))->setEnabled(one);
  findChild<QAction*>(QStringLiteral("PopupAlignItem"))
      ->setEnabled(any && FWindow->Dialogs().Has(TDesignerDialog::Align));
}

void TObjectPopup::PopupFor(TThermalObject* object, const QPoint& globalPoint) {
  // Kept for PopupComponent; the commands below work on the window's selection instead.
  FPopupComponent = object;
  Localize();
  UpdateItems();
  popup(globalPoint);
}

void TObjectPopup::Duplicate() { CopyComponents(*FWindow, caDuplicate); }

void TObjectPopup::Delete() { FWindow->EditDeleteItemClick(); }

void TObjectPopup::BringToFront() { FWindow->EditBringToFrontItemClick(); }

void TObjectPopup::SendToBack() { FWindow->EditSendToBackItemClick(); }

void TObjectPopup::Help() { ShowUserManualForCurrentLanguage(); }

void TObjectPopup::Properties() {
  // Counted again here, so the command does nothing unless exactly one object is selected when it
  // runs.
  if (FWindow->Selected().size() == 1) FWindow->RunObjectSetup(FWindow->Selected().first());
}

void TObjectPopup::Alignment() {
  if (FWindow->Dialogs().Has(TDesignerDialog::Align))
    FWindow->Dialogs().Run(TDesignerDialog::Align, {FWindow->MainForm(), FWindow, nullptr});
}
