#pragma once
// The property dialog of a printer-font text and of a counter (the same text with counting
// on): the value and where it comes from (a linked object, a calculation on it, a date, a
// value definition, a database field), the resident font of the label's printer family and
// its size, turn, position and size, the print-time checks and the counter settings.
//
// The fonts, the size inputs and the font number stored follow the printer family of the
// label's printer; every list item stores the number it names (printers/printer_font_names.h).

#include <QSize>
#include <QStringList>
#include <functional>

#include "base/shared_types.h"
#include "dialogs/chosen_field.h"
#include "dialogs/text_value_dialog.h"
#include "printers/printer_font_names.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TColorComboBox;
class TCounterFrame;

// What decides a printer-font text's size besides its value, as OK stores it.
struct TPrinterTextLook {
  TFontOrientation Orientation = fo0;
  TPrinterFonts Font = pf1;
  int FontHeight = 12;
  int FontWidth = 12;
  int VerticalMagnification = 0;
  int Gap = 0;
  TJust Just = tjNone;
  bool SlashZero = false;
};

class TTextSetupDlg : public TTextValueDialog {
  Q_OBJECT

 public:
  explicit TTextSetupDlg(QWidget* parent = nullptr);

  // ---- Exchange fields (the value's are TTextValueDialog's) ----
  int FLeftMM = 0, FTopMM = 0, FWidthMM = 10, FHeightMM = 10;  // tenths of a millimetre
  TFontOrientation Orientation = fo0;
  TPrinterFonts EFont = pf1;
  int EFontHeight = 12;
  int EFontWidth = 12;
  int EVerticalMagnification = 0;  // the width on Tec printers
  int EGap = 0;
  TJust EJust = tjNone;
  bool ESlashZero = false;
  int FStep = 1;
  QString FFillingZero;
  bool ESaveValue = false;

  // ---- Set by the opener ----
  // The customer counters: an object whose name holds QVCounterName (and counts) takes a QV
  // number, one whose name holds VelkaCounterName exactly VelkaDigits digits. Empty: none.
  QString QVCounterName;
  QString VelkaCounterName;
  int VelkaDigits = 12;
  int PrinterModel = 0;
  TDPI PrinterDPI = dpi200;
  // The size (tenths of a millimetre) the object takes with a value and a look. The size
  // questions on OK ask about that size: the size edits show the size of the value the dialog
  // opened with. Unset: the size edits are asked about.
  std::function<QSize(const QString& value, const TPrinterTextLook& look)> MeasureText;
  // The look as OK would store it.
  TPrinterTextLook ChosenLook() const;

  // ---- Controls the opener sets directly ----
  QLineEdit* TextEdit = nullptr;
  QLineEdit* CitizenFontNumberEdit = nullptr;
  TCounterFrame* CounterFrame = nullptr;

  QComboBox* FontCBox = nullptr;
  QLabel* FontHeightLbl = nullptr;
  QLineEdit* FontHeightEdit = nullptr;
  QLabel* PtLbl = nullptr;
  QComboBox* FontSizeCBox = nullptr;
  QLabel* FontWidthLbl = nullptr;
  QLineEdit* FontWidthEdit = nullptr;
  QLabel* GapLbl = nullptr;
  QLineEdit* GapEdit = nullptr;
  QCheckBox* SlashZeroChBox = nullptr;
  QLabel* CitizenFontNumberLbl = nullptr;
  QRadioButton* OrientationBtns[4] = {};
  QCheckBox* JustificationChBox = nullptr;
  QGroupBox* JustificationRGrp = nullptr;
  QRadioButton* JustificationBtns[3] = {};

  void LocalizeFromRes() override;
  // The inputs by the chosen font.
  void FontChanged();
  bool QVInForce() const;
  bool VelkaInForce() const;
  // The most characters the text takes now: the customer counter's length, else the length
  // check's maximum (0: no limit).
  int TextLimit() const;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  bool AskSizeQuestions() override;
  void WriteFields() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  QString ValueText() const override;
  void SetValueText(const QString& value) override;
  bool* SendAsPrinterFormatOption() override { return &ESendDateTimeAsPrinterFormat; }
  bool* ZebraDateFormatOption() override;

 private:
  void CustomerCounterChanged();
  TPrinterFamily Family() const;
  bool IsEPL2() const;
  TPrinterFonts ChosenFont() const;
  bool ChosenTrueType() const;
  void LayOutSizeInputs();
  void ApplyLengthLimit();
  void CounterChanged();

  QList<TPrinterFontItem> FFonts;
  bool FFontTouched = false;  // an untouched list keeps a stored number it does not show
  QGroupBox* FOrientationGrp = nullptr;
  QLabel* FTextLbl = nullptr;
  QLabel* FFontLbl = nullptr;
  QLabel* FSizeLbl = nullptr;
  QLabel* FNoteLbl = nullptr;
  // Read by the close query, written by the hide.
  int FLeft = 0, FTop = 0;
  double FDate = 0;
};
