#pragma once
// The PDF417 settings and value: truncation, security level, module width and height,
// columns and rows (0 rows: the encoder chooses). The barcode dialog reads AllInParams after
// the form closes, also after Cancel, when it still holds what was handed in.

#include <QString>

#include "dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

struct TPDF417InfoParams {
  bool Truncated = false;
  int SecLevel = 0;  // 0..8
  int HDim = 1;      // module width, dots
  int VDim = 1;      // module height, dots
  int RowsNum = 0;   // 0: the default
  int ColsNum = 1;
  int MaxHDim = 1;  // the printer's largest module width and height
  int MaxVDim = 1;
  QString Value;
};

class TPDF417PropertiesForm : public TSetupDialog {
  Q_OBJECT

 public:
  TPDF417PropertiesForm(const TPDF417InfoParams& params, QWidget* owner = nullptr);

  TPDF417InfoParams AllInParams;

  QLineEdit* ValueEdit = nullptr;
  QCheckBox* TruncatedChBox = nullptr;
  QComboBox* SecurityLevelCBox = nullptr;
  QComboBox* HDimensionCBox = nullptr;
  QComboBox* VDimensionCBox = nullptr;
  QComboBox* ColumnsNumberCBox = nullptr;
  QComboBox* RowsNumberCBox = nullptr;

  void LocalizeFromRes() override;

 protected:
  void ShowFields() override;
  void WriteFields() override;

 private:
  QLabel* FLabels[6] = {};
};
