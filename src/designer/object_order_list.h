#pragma once
// The Objects order command: the order list in its objects mode, filled with the names of
// the active label window's objects in print order. After OK the window takes the list's
// order. Each entry stands for its own object, so two objects of the same name each go where
// the user put them.

#include <vector>

class QWidget;
class TDesignerDialogs;
class TEAN128IndexForm;
class TMDIChild;
class TThermalObject;

// Objects mode, one entry per object of the window in print order.
void FillObjectsOrder(TEAN128IndexForm& form, const TMDIChild& window);
// The window's objects in the order of the form's entries.
std::vector<TThermalObject*> ObjectsInListOrder(const TEAN128IndexForm& form, const TMDIChild& window);
// Shows the list for the window; true after OK (the window then has the list's order).
bool ShowObjectsOrderList(QWidget* owner, TMDIChild& window);

// The objects order list and the object inspector as the designer's dialogs.
void RegisterObjectOrderDialogs(TDesignerDialogs& dialogs);
