#pragma once
// The object inspector of a label window: a table of all its objects in print order (name,
// kind, value, what feeds the value, hidden and ask flags) with a filter, buttons and drag
// and drop to put them in a new order, selection of an object on the label and its property
// dialog. Closing it with its close button gives the window and the label document the new
// order; closing it any other way changes nothing.

#include <QTableWidget>
#include <memory>
#include <vector>

#include "app/ui/localized_form.h"
#include "designer/object_description.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TMDIChild;

// The descriptions in full print order (owned) and the rows shown (a filtered subset, in
// row order). Every move changes both lists, then renumbers the full order.
class TObjectInspectorLists {
 public:
  // A description goes last into both lists.
  void Add(TObiektOpis description);
  const std::vector<std::unique_ptr<TObiektOpis>>& AllObjectList() const { return FAll; }
  const std::vector<TObiektOpis*>& ObjectList() const { return FRows; }

  // Rows: the descriptions whose upper-cased name, type, value or information contains the
  // trimmed, upper-cased text, in full order; all of them for an empty text.
  void Filter(const QString& text);

  // Each returns the row the moved description is on afterwards; a row outside the rows
  // moves nothing (and is returned unchanged).
  int MoveToTop(int row);
  int MoveUp(int row);
  int MoveDown(int row);
  int MoveToBottom(int row);
  // The dragged row goes in front of the row under the drop point, or last for -1.
  int Drop(int row, int targetRow);

  // The objects in full order.
  std::vector<TThermalObject*> Order() const;

 private:
  void TakeOut(TObiektOpis* description);
  // Inserts into the full order in front of before (at the end for null).
  void PutBefore(TObiektOpis* description, const TObiektOpis* before);
  void Renumber();

  std::vector<std::unique_ptr<TObiektOpis>> FAll;
  std::vector<TObiektOpis*> FRows;
};

// The rows of the inspector; a row dropped onto the list moves like the buttons move it.
// The columns share the list's width in fixed parts whenever it changes.
class TObjectInspectorTable : public QTableWidget {
  Q_OBJECT

 public:
  using QTableWidget::QTableWidget;

 signals:
  void RowDropped(int row, int targetRow);

 protected:
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class TfrmKolejnosc : public TLocalizedForm {
  Q_OBJECT

 public:
  TfrmKolejnosc(QWidget* owner, TMDIChild& childWin);

  TMDIChild& ChildWin;
  TObjectInspectorLists Lists;

  QLabel* FilterLabel;
  QLineEdit* FilterEdit;
  QPushButton* ResetBtn;
  TObjectInspectorTable* ListView;
  QPushButton* TopBtn;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QPushButton* BottomBtn;
  QPushButton* SettingsBtn;
  QPushButton* CloseBtn;

  void LocalizeFromRes() override;
  // The selected row (-1 without one).
  int SelectedRow() const;
  void SelectRow(int row);
  // The moves of the selected row.
  void TopBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void BottomBtnClick();
  void DropRow(int row, int targetRow);
  // The property dialog of the selected row's object, then its row again.
  void SettingsBtnClick();

 private:
  void FillRows();
  void ShowRow(int row);
  void AfterMove(int row);
  void RowSelected();
  TDescriptionContext Context() const;
};

// Shows the inspector for a label window; true when it was closed with its close button,
// which gives the window the inspector's order (and marks the label modified when the
// order changed).
bool ShowObjectOrderDialog(QWidget* owner, TMDIChild& childWin);
