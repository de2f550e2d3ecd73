#pragma once
// The property dialogs of rectangles and lines: position, size, the border thickness of a
// rectangle, the colour (only where the label prints colours) and "don't print". A line is
// edited as its bounding box.

#include "base/shared_types.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TColorComboBox;
class TSpinButton;

class TShapeSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  // Exchange fields: tenths of a millimetre, and the stored colour value.
  int ELeftMM = 0;
  int ETopMM = 0;
  int EWidthMM = 1;
  int EHeightMM = 1;
  int ELineSizeMM = 1;  // the rectangle's border; a line has none
  TColor EColor = 0;

  QLabel* LocationLbl = nullptr;
  QGroupBox* GroupBox1 = nullptr;      // the position group
  QGroupBox* GroupBox3 = nullptr;      // the size group
  QLabel* LineSizeLbl = nullptr;       // rectangle only
  QLineEdit* LineSizeEdit = nullptr;   // rectangle only
  TSpinButton* LineSizeBtn = nullptr;  // rectangle only
  QLabel* ColorLbl = nullptr;
  TColorComboBox* ColorComboBox = nullptr;
  QCheckBox* InvisibleCBox = nullptr;  // set and read by the opener

  void LocalizeFromRes() override;
  // The thickness spin button: steps of 0.1 mm within 0.1 ... 999.9; the focus goes to OK.
  void LineSizeUp();
  void LineSizeDown();

 protected:
  TShapeSetupDlg(bool rectangle, QWidget* parent);

  void ShowFields() override;
  void CheckFields() override;
  bool AskSizeQuestions() override;
  void WriteFields() override;

 private:
  bool FRectangle;
  // Read by the close query, written to the exchange fields by the hide.
  int FLeft = 0;
  int FTop = 0;
  int FLineSize = 1;
};

class TRectangleSetupDlg : public TShapeSetupDlg {
  Q_OBJECT

 public:
  explicit TRectangleSetupDlg(QWidget* parent = nullptr) : TShapeSetupDlg(true, parent) {}
};

class TLineSetupDlg : public TShapeSetupDlg {
  Q_OBJECT

 public:
  explicit TLineSetupDlg(QWidget* parent = nullptr) : TShapeSetupDlg(false, parent) {}
};
