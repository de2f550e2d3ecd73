#pragma once
// The calculation applied to a linked numeric value: multiply it by, or subtract from it, a
// number typed or taken from a database field, with a set number of decimals.

#include <QString>
#include <functional>
#include <optional>

#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TMultiplierForm : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TMultiplierForm(QWidget* parent = nullptr);

  // Exchange fields. The kind: 0 multiplication off, 1 on, 2 subtraction off, 3 on.
  int EKindOfOperation = 0;
  QString EMultiplier;
  int EDigits = 0;
  QString EMultiplierField;
  // Chooses a field of the label's open table; none while no table is open (the button is
  // then disabled).
  TSelectFieldFunction SelectField;

  QCheckBox* ActiveBox = nullptr;
  QRadioButton* MultiplicationRBtn = nullptr;
  QRadioButton* SubtractionRBtn = nullptr;
  QLabel* MultiplierLbl = nullptr;
  QLineEdit* MultiplierEdit = nullptr;
  QLineEdit* DigitsEdit = nullptr;
  QPushButton* FieldBtn = nullptr;

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  QString MultiplierKey() const;
  void FieldBtnClick();

  class QGroupBox* FKindGroup = nullptr;
  QLabel* FDigitsLbl = nullptr;
  QString FField;
};
