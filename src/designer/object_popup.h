#pragma once
// The object pop-up menu of a label window: what the right button on a design object, its
// selection frame or a fast-frame object opens, after that object was selected. Its items
// act on the window's selection like the main window's Edit items of the same names:
// Duplicate, Delete, Bring to front, Send to back, Help (the user manual), Properties (one
// object selected) and Alignment.

#include <QMenu>
#include <QPointer>

class TMDIChild;
class TThermalObject;

class TObjectPopup : public QMenu {
  Q_OBJECT

 public:
  explicit TObjectPopup(TMDIChild* window);

  // Shows the menu for the object at a point of the screen; texts and enabling are taken
  // afresh each time, so a language chosen meanwhile shows.
  void PopupFor(TThermalObject* object, const QPoint& globalPoint);
  // The object the menu was opened on; null once it is gone.
  TThermalObject* PopupComponent() const;

 private:
  QAction* AddItem(const char* name, void (TObjectPopup::*command)());
  void Localize();
  void UpdateItems();
  void Duplicate();
  void Delete();
  void BringToFront();
  void SendToBack();
  void Help();
  void Properties();
  void Alignment();

  TMDIChild* FWindow;
  QPointer<TThermalObject> FPopupComponent;
};
