#pragma once
// The property dialog of a printer-font text and of a counter (the same text with counting
// on): the value and where it comes from (a linked object, a calculation on it, a date, a
// value definition, a database field), the resident font of the label's printer family and
// its size, turn, position and size, the print-time checks and the counter settings.
//
// The fonts, the size inputs and the font number stored follow the printer family of the
// label's printer; every list item stores the number it names (printers/printer_font_names.h).

#include <QStringList>
#include <functional>

#include "base/shared_types.h"
#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"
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

class TTextSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TTextSetupDlg(QWidget* parent = nullptr);

  // ---- Exchange fields ----
  QString EObjectName;
  bool EAsk = false;
  bool EValueCannotBeEmpty = false;
  bool EMustHaveUniqueValue = false;
  bool ECheckLastValue = false;
  int FLeftMM = 0, FTopMM = 0, FWidthMM = 10, FHeightMM = 10;  // tenths of a millimetre
  TFontOrientation Orientation = fo0;
  TPrinterFonts EFont = pf1;
  int EFontHeight = 12;
  int EFontWidth = 12;
  int EVerticalMagnification = 0;  // the width on Tec printers
  int EGap = 0;
  TJust EJust = tjNone;
  bool EReversed = false;  // no box: passed through
  bool ESlashZero = false;
  TColor EColor = 0;
  bool EIsCounter = false;
  int FStep = 1;
  QString FFillingZero;
  bool ESaveValue = false;
  bool ESaveToComaFile = false;
  // The date of the value (see TDateTimeForm).
  bool EIsDate = false;
  QString EDateFormat;
  int EDateOffset = 0;
  QChar EDateOffsetKind = u'd';
  QString EDateOffsetField;
  bool EZebraDateFormat = false;
  bool ESendDateTimeAsPrinterFormat = false;
  bool EDateDontUpdate = false;
  double EDate = 0;  // the kept date of a value not updated at print (a Pascal date)
  // The calculation on a linked number (see TMultiplierForm): kind 0-3.
  int EKindOfOperation = 0;
  QString EMultiplier;
  int EDigits = 0;
  QString EMultiplierField;
  bool EIsMultiplied() const { return EKindOfOperation == 1 || EKindOfOperation == 3; }
  // The value definition (a formula when EParser).
  QString EValueDefinition;
  bool EParser = false;
  // The database field link.
  QString EField;
  QString EConstantExcelRow;
  bool EConstantExcelRowEnabled = false;
  bool ESaveToDatabase = false;
  // The linked source: item 0 of ASources when ELink.
  bool ELink = false;
  QStringList ASources;

  // ---- Set by the opener ----
  // The customer counters: an object whose name holds QVCounterName (and counts) takes a QV
  // number, one whose name holds VelkaCounterName exactly VelkaDigits digits. Empty: none.
  QString QVCounterName;
  QString VelkaCounterName;
  int VelkaDigits = 12;
  int PrinterModel = 0;
  TDPI PrinterDPI = dpi200;
  // The sources a link may choose, the "none" text first.
  QStringList SourceItems;
  // The current value of a source.
  std::function<QString(const QString& source)> SourceValue;
  // The chooser of the offset and multiplier fields; unset while no table is open.
  TSelectFieldFunction SelectField;
  // Edits the database link (field, workbook row, row used, write back); returns the field's
  // value in the current record, none when cancelled. Unset (button off) without an open table.
  std::function<std::optional<QString>(QString& field, QString& row, bool& rowEnabled, bool& save)> EditFieldLink;
  // Edits the value definition and computes it; returns the text to show, none when cancelled.
  std::function<std::optional<QString>(QString& definition, bool& parser)> EditDefinition;

  // ---- Controls the opener sets directly ----
  QLineEdit* TextEdit = nullptr;
  QLineEdit* CitizenFontNumberEdit = nullptr;
  QGroupBox* CheckLength = nullptr;  // checkable
  QLineEdit* MaxTextLengthEdit = nullptr;
  QLineEdit* MinTextLengthEdit = nullptr;
  QCheckBox* InvisibleChBox = nullptr;
  TCounterFrame* CounterFrame = nullptr;

  QLineEdit* NameEdit = nullptr;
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
  QCheckBox* SimpleAskCheckBox = nullptr;
  QCheckBox* ValueCannotBeEmptyChBox = nullptr;
  QCheckBox* MustHaveUniqueValueChBox = nullptr;
  QCheckBox* CheckLastValueChBox = nullptr;
  QCheckBox* JustificationChBox = nullptr;
  QGroupBox* JustificationRGrp = nullptr;
  QRadioButton* JustificationBtns[3] = {};
  QGroupBox* LinkChBox = nullptr;  // checkable
  QComboBox* Source1CBox = nullptr;
  QPushButton* FieldBtn = nullptr;
  QPushButton* CalculateBtn = nullptr;
  QPushButton* DateTimeBtn = nullptr;
  QPushButton* ValueDefinitionBtn = nullptr;
  QCheckBox* SaveToComaFileChBox = nullptr;
  QLabel* ColorLbl = nullptr;
  TColorComboBox* ColorComboBox = nullptr;

  void LocalizeFromRes() override;
  // The inputs by the chosen font.
  void FontChanged();
  // The linked source's value into the text, through the calculation or the date.
  void PreviewLink();
  void CalculateBtnClick();
  void DateTimeBtnClick();
  void ValueDefinitionBtnClick();
  void FieldBtnClick();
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

 private:
  void CustomerCounterChanged();
  TPrinterFamily Family() const;
  bool IsEPL2() const;
  TPrinterFonts ChosenFont() const;
  bool ChosenTrueType() const;
  void LayOutSizeInputs();
  void ApplyLengthLimit();
  void CounterChanged();
  void MarkButtons();

  QList<TPrinterFontItem> FFonts;
  bool FFontTouched = false;  // an untouched list keeps a stored number it does not show
  QGroupBox* FOrientationGrp = nullptr;
  QLabel* FTextLbl = nullptr;
  QLabel* FNameLbl = nullptr;
  QLabel* FFontLbl = nullptr;
  QLabel* FSizeLbl = nullptr;
  QLabel* FMaxLbl = nullptr;
  QLabel* FMinLbl = nullptr;
  QLabel* FNoteLbl = nullptr;
  // Read by the close query, written by the hide.
  int FLeft = 0, FTop = 0;
  double FDate = 0;
};
