#pragma once
// The value of a Data Matrix code with its symbol size and encodation, or, in its QR Code
// mode, of a QR Code with its symbol version. The encodation list offers automatic, ASCII,
// C40, TEXT and BASE256; a code stored with EDIFACT or ANSI X12 shows "auto" and keeps its
// encodation unless the user picks another.

#include <QString>

#include "dialogs/setup_dialog.h"
#include "model/barcode_model_types.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

class TDatamatrixDataForm : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TDatamatrixDataForm(QWidget* owner = nullptr);

  // -1: Data Matrix. 0 or more: QR Code, the version 1..40 (0: none chosen).
  int QRPreferredVersion = -1;
  TDMPreferredFormat DMPreferredFormat = dmfAuto;
  TDMEncodingMode DMEncodingMode = dmmAuto;
  QString Value;

  QPlainTextEdit* ValueMemo = nullptr;
  QLabel* FormatLbl = nullptr;
  QComboBox* FormatCombo = nullptr;
  QLabel* EncodingLbl = nullptr;
  QComboBox* EncodingCombo = nullptr;

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void WriteFields() override;

 private:
  bool QRMode() const { return QRPreferredVersion >= 0; }
  QLabel* FValueLbl = nullptr;
  bool FEncodingChosen = false;  // the user picked an encodation
};
