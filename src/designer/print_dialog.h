#pragma once
// The designer's print dialog: quantity, copies, columns and print direction, the records of
// the label's table to print and the database fields for quantity and copies, and the
// advanced choices (graphics upload, constant graphics, printer memory, storing the label in
// the printer, an empty label after printing, the peel-off wait, a print to graphics files or
// to a file, sending without printing).
//
// The offsets are the label's: the vertical and horizontal print-out offsets and the offset
// of the after-print add-on the printer has (cutter, peeler, tear-off, rewinder, applicator),
// with the cutter's mode. When the settings ask for it, the user picks the printer here from
// the defined printers, and the label switches to it at once.
//
// It works on a TPrintDialogValues (print_questions.h): a show loads the controls from them
// (after Back they hold the user's edits, FirstShow false), OK checks the enabled edits (the dialog stays open on a bad
// number, with the edit focused) and writes the answers back. Results: pwOk, pwCancel, pwBack.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/ui/localized_form.h"
#include "designer/print_questions.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDesignerDialogs;
class TMDIChild;
class TThermalLabel;

// The offset edits of the dialog, whose limits depend on the printer's language.
enum class TOffsetEdit { Vertical, Horizontal, AfterPrint };

// The limits of an offset edit in millimetres: ZPL II printers move at most 128 dots either
// way, TSPL printers 25.4 mm; other printers take any vertical or after-print offset and
// no negative horizontal one.
struct TOffsetLimits {
  double Low;
  double High;
};
TOffsetLimits OffsetLimits(TPrinters model, TOffsetEdit edit);

// The add-on an after-print choice names (the texts of the driver's options).
TAddOns AddOnOfOption(const QString& text);

// The printer-bound values from the label: its model, resolution and caption, the add-ons
// its driver offers, and the label's offsets.
void FillPrinterValues(TPrintDialogValues& values, TThermalLabel& label);
// The list of defined printers the user picks from when choosePrinter is set, with the
// label's printer selected.
void FillPrinterChoices(TPrintDialogValues& values, TThermalLabel& label, bool choosePrinter);

class TPrintDlg : public TLocalizedForm {
  Q_OBJECT

 public:
  // window: the label printed (may be null in a dialog shown on its own); dialogs answer the
  // file choice of a print to a file and show the errors of the number checks.
  TPrintDlg(TMDIChild* window, TDesignerDialogs& dialogs, QWidget* parent = nullptr);

  TPrintDialogValues Values;
  // The graphics output name; the default shows its dialog.
  std::function<bool(TGraphicsFilename& kind, QString& fieldName)> ChooseGraphicsName;
  // One field of the label's table; the default asks with a list.
  std::function<std::optional<QString>(const QStringList& fields, const QString& current)> ChooseField;
  // Switches the label to the defined printer of a choice and fills the printer-bound
  // values again; the default switches the window's label.
  std::function<void(const TPrinterChoice& choice, TPrintDialogValues& values)> SwitchPrinter;

  QLabel* PrinterLbl;
  QComboBox* PrinterCBox;  // shown instead of the caption when the user picks the printer
  QLabel* QuantityLbl;
  QLineEdit* QuantityEdit;
  QLabel* CopiesLbl;
  QLineEdit* CopiesEdit;
  QCheckBox* CopiesInSetsBox;
  QLabel* HeadHeatLbl;
  QComboBox* HeadHeatCBox;
  QCheckBox* DontSendHeadHeatBox;
  QLabel* PrintSpeedLbl;
  QComboBox* PrintSpeedCBox;
  QLabel* SpeedUnitLbl;
  QCheckBox* DontSendPrintSpeedBox;
  QPushButton* PrinterSetupBtn;
  QGroupBox* AfterPrintGroup;
  QComboBox* AfterPrintCBox;
  QLabel* AfterPrintOffsetLbl;
  QDoubleSpinBox* AfterPrintOffsetEdit;  // millimetres
  QCheckBox* AfterPrintDontSendBox;
  QRadioButton* AfterJobRBtn;
  QRadioButton* AfterLabelsRBtn;
  QLineEdit* CutCountEdit;
  QCheckBox* DontSendAfterPrintBox;  // the label sends no after-print settings at all
  QGroupBox* PrintOutOffsetsGroup;
  QLabel* VerticalOffsetLbl;
  QDoubleSpinBox* VerticalOffsetEdit;
  QCheckBox* VerticalDontSendBox;
  QLabel* HorizontalOffsetLbl;
  QDoubleSpinBox* HorizontalOffsetEdit;
  QCheckBox* HorizontalDontSendBox;
  QGroupBox* ColumnsGroup;
  QLabel* ColumnsLbl;
  QLineEdit* ColumnsEdit;
  QLabel* ColumnGapLbl;
  QLineEdit* ColumnGapEdit;  // millimetres, one decimal
  QLabel* ColumnYShiftLbl;
  QLineEdit* ColumnYShiftEdit;
  QGroupBox* DirectionGroup;
  QRadioButton* TopDownRBtn;
  QRadioButton* DownTopRBtn;
  QRadioButton* LeftRightRBtn;
  QRadioButton* RightLeftRBtn;
  QGroupBox* DatabaseGroup;
  QRadioButton* CurrentRecordRBtn;
  QRadioButton* AllRecordsRBtn;
  QRadioButton* AllFromCurrentRBtn;
  QRadioButton* RangeRBtn;
  QLabel* FromLbl;
  QLineEdit* FromEdit;
  QLabel* ToLbl;
  QLineEdit* ToEdit;
  QRadioButton* ChosenRecordsRBtn;
  QRadioButton* FromCurrentRBtn;
  QLineEdit* FromCurrentEdit;
  QLabel* PiecesLbl;
  QGroupBox* QuantityAndCopiesGroup;
  QCheckBox* QuantityFromDatabaseBox;
  QLabel* QuantityFieldLbl;
  QPushButton* QuantityFieldBtn;
  QCheckBox* CopiesFromDatabaseBox;
  QLabel* CopiesFieldLbl;
  QPushButton* CopiesFieldBtn;
  QCheckBox* AdvancedBox;
  QGroupBox* AdvancedGroup;
  QCheckBox* SendBitmapsBox;
  QCheckBox* SendConstantBitmapsBox;
  QCheckBox* DontClearMemoryBox;
  QCheckBox* PrintToFlashBox;
  QCheckBox* EmptyLabelAfterPrintBox;
  QCheckBox* WaitForPeelOffBox;
  QCheckBox* SaveToGraphicsBox;
  QPushButton* FilenameBtn;
  QCheckBox* PrintToFileBox;
  QCheckBox* SendAndDontPrintBox;
  QPushButton* ClearMemoryBtn;
  QPushButton* BackBtn;
  QPushButton* SaveSettingsBtn;
  QPushButton* PrintBtn;
  QPushButton* CancelBtn;

  void LocalizeFromRes() override;
  // The quantity's caption counts kits or labels.
  void SetQuantityDescription(bool kitPrint);
  // The largest quantity the dialog accepts for its printer.
  int MaxQuantity() const { return MaxPrintQuantity(Values.Printer); }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadControls();
  // The printer caption or list, the controls that depend on the printer, the offsets and
  // the after-print choice: on the first show and when another printer is chosen.
  void LoadPrinterControls();
  void PrinterChosen(int index);
  void AfterPrintChanged();
  void EnableOffsetEdits();
  void AddOnsChanged();
  // The cut count shows for a cutter, on printers that take one.
  bool CutCountShown() const;
  void PrinterSetupClick();
  // The heat and speed lists of the printer model; the selected text stays selected when
  // the new list has it.
  void FillHeatAndSpeed();
  void ShowRanges();
  void EnableControls();
  // The number checks of OK, in the order of the dialog; raises EMyException on the first
  // enabled edit whose number is bad or out of range.
  void CheckEdits();
  // False when the print to a file needs a file and none was chosen.
  bool ChoosePrintToFile();
  void ReadBack();
  void SaveSettingsClick();
  void ClearMemoryClick();
  bool TableOpen() const { return Values.TableOpen; }

  TMDIChild* FWindow;
  TDesignerDialogs& FDialogs;
  bool FFormShowDefault = false;
  bool FFormAddOnsChanged = false;  // the user changed the after-print choice or its settings
};

// Writes the print dialog's answers into the label of window (the settings a label keeps);
// a changed setting marks the label modified.
void SavePrintSettings(TMDIChild& window, const TPrintDialogValues& values);
