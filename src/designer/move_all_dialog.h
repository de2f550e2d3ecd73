#pragma once
// The move-all dialog: an offset across and down in millimetres with one decimal, typed or
// stepped by 0.1 mm with the arrow buttons (the buttons stop at -999.9 and 999.9). The
// caller moves every object by the answer after OK (MoveAllObjects).

#include "app/ui/localized_form.h"

class QLabel;
class QLineEdit;
class QToolButton;

class TMoveAllDlg : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TMoveAllDlg(QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  // The offsets in tenths of a millimetre, from the edits (read with "," or ".").
  int EHorizontal() const;
  int EVertical() const;
  QLineEdit* HorizontalEdit() const { return FHorizontal; }
  QLineEdit* VerticalEdit() const { return FVertical; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* AddRow(class QGridLayout* grid, int row, QLabel*& caption, const QString& name);

  QLabel* FHorizontalLbl = nullptr;
  QLabel* FVerticalLbl = nullptr;
  QLineEdit* FHorizontal = nullptr;
  QLineEdit* FVertical = nullptr;
};

// One step of an arrow button: the edit's number (either decimal separator) plus or minus
// 0.1, kept within -999.9..999.9, written with one decimal and the given separator.
QString StepMoveAllValue(const QString& text, bool up, QChar decimalSeparator);
