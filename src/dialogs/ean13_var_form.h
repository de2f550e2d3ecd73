#pragma once
// An EAN-13 value with a variable measure: a two-digit prefix, a four-digit article code and
// a five-digit quantity or price; OK puts the price check digit between article code and
// quantity (12 characters; the EAN-13 check digit is the barcode's). Every place must hold a
// digit: an empty one would reach the check digit as a blank.

#include <QString>

#include "dialogs/setup_dialog.h"

class QLabel;
class QLineEdit;

class TEAN13VarForm : public TSetupDialog {
  Q_OBJECT

 public:
  // value is the caller's text; OK writes the new value through it.
  TEAN13VarForm(QString& value, QWidget* owner = nullptr);

  QLineEdit* PrefixEdit = nullptr;
  QLineEdit* ArticleCodeEdit = nullptr;
  QLineEdit* QuantityPriceEdit = nullptr;

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  QString& FValue;
  QLabel* FLabels[3] = {};
};
