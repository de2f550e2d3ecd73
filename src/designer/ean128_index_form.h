#pragma once
// The order list: a list of names the user puts in a new order with four buttons (to top,
// up, down, to bottom), confirmed with OK. Two callers fill it: the GS1 identifier editor
// with the identifiers of a barcode ("IZ" + code, in the order of their Index), and the
// designer with the objects of a label window in print order (ObjectsOrder). The caller
// fills the list, shows the dialog and reads the list back after OK.
//
// An item may carry data of its caller (Qt::UserRole); moving an item moves its data with
// it, so a caller can tell apart two items with the same text.

#include <QStringList>

#include "app/ui/localized_form.h"
#include "barcodes/codec/iz_record.h"

class QLabel;
class QListWidget;
class QPushButton;

class TEAN128IndexForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TEAN128IndexForm(QWidget* parent = nullptr);

  // The objects mode (caption "Objects order"); otherwise the identifiers mode.
  bool ObjectsOrder = false;

  QLabel* ListLabel;
  QListWidget* ListBox;
  QPushButton* TopBtn;
  QPushButton* UpBtn;
  QPushButton* DownBtn;
  QPushButton* BottomBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // Captions follow the mode; shown with the first item selected when none is.
  void LocalizeFromRes() override;
  void PrepareShow();

  // The selected item moves and stays selected; nothing happens without a selection.
  void TopBtnClick();
  void UpBtnClick();
  // The last item moves nowhere.
  void DownBtnClick();
  void BottomBtnClick();

  // The texts in list order.
  QStringList Items() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MoveSelected(int to);
};

// The identifiers of a table with an order number, as "IZ" + code, by number (identifiers
// sharing a number in their table order).
QStringList AIOrderItems(const ATIZ& table);
// Every listed identifier takes its position in the list plus one as its order number;
// identifiers not listed keep theirs, unknown texts are skipped.
void ApplyAIOrder(ATIZ& table, const QStringList& items);
