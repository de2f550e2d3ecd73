#pragma once
// The label options dialog: the label's size and media, the defined printer it prints on,
// how overlapping objects print, the printer's symbol set, the value definition, the
// print-log choice, the background picture, set printing, the codes verifier and the sheet
// layout of system printers; pages of other modules (the scale page) join as tabs.
//
// It follows the setup-dialog pattern: the opener writes the exchange fields, runs the
// dialog and reads them back after OK. Besides them it writes the program INI on OK: the
// size and media of new labels ([Label], when SizeFromIni) and the chosen printer's place
// and port ([Settings], [PortSettings]). Cancel writes nothing anywhere: the print-log
// button edits the exchange copy ESaveToLog, which the opener gives the label on OK only.
//
// OK checks the size first: a width or height that is not a number, or outside
// 0.1 .. 10000.0 mm, keeps the dialog open with the range message and the focus there.

#include <QSpinBox>
#include <QString>
#include <QValidator>
#include <functional>
#include <memory>
#include <vector>

#include "app/printer_info.h"
#include "app/save_to_log_settings.h"
#include "base/shared_types.h"
#include "designer/designer_dialogs.h"
#include "document/thermal_label_settings.h"
#include "dialogs/setup_dialog.h"

class ILabelOptionsPage;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TMyIniFile;
class TPrinterInfo;

// The smallest and largest label side, tenths of a millimetre.
inline constexpr int MinLabelSideTenths = 1;
inline constexpr int MaxLabelSideTenths = 100000;

// The media kinds as the dialog exchanges them: 0 gaps, 1 continuous, 2 black mark, 255 holes.
inline constexpr int PaperKindHoles = 255;
// [Label] Paper as stored: "Continuous" 1, "Reflective" 2, "Holes" 255, any other text 0
// (letter case counts); and back.
int PaperKindFromIniText(const QString& text);
QString PaperKindIniText(int paperKind);

// The description of a defined printer the dialog shows under its list (lines end in CR LF).
QString PrinterDescription(const TPrinterInfo& printer);

// A number edit of the Sets page (1 .. 1000, four digits): letters are not taken, an empty
// edit left becomes 1, a number above 1000 becomes 1000.
class TSetSpinEdit : public QSpinBox {
 public:
  explicit TSetSpinEdit(QWidget* parent = nullptr);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

class TLabelOptionsDlg : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TLabelOptionsDlg(QWidget* parent = nullptr);
  ~TLabelOptionsDlg() override;

  // ---- Exchange fields ----
  int ELabelWidth = 0;  // tenths of a millimetre
  int ELabelHeight = 0;
  int EPaperKind = 0;  // 0, 1, 2 or PaperKindHoles
  TPaintMode EPaintMode = pmOR;
  bool SizeFromIni = false;
  bool EReadOnly = false;
  int EHDotSize = 1;
  int EVDotSize = 1;
  int ECodePage = 0;
  bool EPrinterShift = false;
  bool EActiveKit = false;
  QString ESwapFileName;
  QString ESummaryLabel;
  int ENoOfItems = 1;
  int ESummaryCopies = 1;
  bool ETryKitsFastPrint = false;
  bool EIncompleteKit = false;
  bool EConfirmKitPrint = false;
  bool EWriteToExcelEnabled = false;
  // The chosen defined printer (not owned); none when no printer was chosen.
  TPrinterInfo* ESelectedPrinter = nullptr;
  // True after OK when the chosen row is the label's own printer (no printer is defined).
  bool EOwnPrinterChosen = false;
  bool EBackGndActive = false;
  bool EBackGndStretch = false;
  bool EBackGndSaveInLabel = false;
  QString EBackGndFilename;
  bool EParserEnabled = false;
  QString EValueDefinition;
  bool EFastFrames = false;
  int ERows = 1;
  int EColumns = 1;
  int ERowGap = 0;  // tenths of a millimetre
  int EColumnGap = 0;
  // How the label lies on the sheet: for the sideways directions a row is as high as the label
  // is wide, which bounds the gaps (FollowLabelSize).
  TPrintDirection EPrintDirection = pdTopDown;
  TSaveToLogSettings ESaveToLog;  // the label's copy; the print-log button edits it
  TBarcodeVerifyingSettings EVerifying;

  // ---- What the dialog works with, set by the opener ----
  TMyIniFile* IniFile = nullptr;
  // The defined printers, asked again after the printer options dialog (which may rebuild
  // them). Null: none.
  std::function<const TPrinterInfoList*()> DefinedPrinters;
  // With no defined printer: the row that stands for the label's own printer.
  QString OwnPrinterName;
  // The printer options dialog: the current printer's name in, the one current at its close
  // out. Unset: the printers button is disabled.
  std::function<QString(const QString& current)> EditPrinters;
  // The print-log settings editor. Unset: the print-log button is disabled.
  std::function<bool(TSaveToLogSettings& settings)> EditSaveToLog;
  // The value definition editor: edits both in place, true on OK (it shows a formula's
  // error itself).
  std::function<bool(QString& definition, bool& parser)> EditDefinition;
  // A file to open; empty when cancelled.
  std::function<QString(const TFileDialogRequest& request)> ChooseFile;
  // Pages of other modules with the window they load from and store to.
  void AddPages(const std::vector<TLabelOptionsPageFactory>& factories, TMDIChild* window);

  // ---- Controls ----
  QTabWidget* PageControl = nullptr;
  QWidget* BasicPage = nullptr;
  QWidget* AdvancedPage = nullptr;
  QWidget* KitPage = nullptr;
  QWidget* VerifierPage = nullptr;
  QWidget* SheetPage = nullptr;
  QRadioButton* LabelsWithGapsRBtn = nullptr;
  QRadioButton* LabelsWithHolesRBtn = nullptr;
  QRadioButton* ContinuousRBtn = nullptr;
  QRadioButton* BlackMarkRBtn = nullptr;
  QListWidget* lbDefinedPrinters = nullptr;
  QPlainTextEdit* PrinterInfoMemo = nullptr;
  QPushButton* PrintersSettingsBtn = nullptr;
  QRadioButton* BlacknessRBtn = nullptr;
  QRadioButton* XorRBtn = nullptr;
  QCheckBox* FastFramesCheckBox = nullptr;
  QCheckBox* ReadOnlyCBox = nullptr;
  QCheckBox* ValueDefinitionChBox = nullptr;
  QPushButton* ValueDefinitionBtn = nullptr;
  QPushButton* SaveToLogBtn = nullptr;
  QCheckBox* ExcludeLabelFromGlobalSettingsChBox = nullptr;
  QCheckBox* WriteToExcelEnabledChBox = nullptr;
  QCheckBox* PrinterShiftCBox = nullptr;
  QCheckBox* cbDoublePixSize = nullptr;
  QLabel* CodePageLbl = nullptr;
  QComboBox* CodePageCBox = nullptr;
  QLineEdit* BackgroundPictureEdit = nullptr;
  QPushButton* BackgroundPictureBtn = nullptr;
  QCheckBox* BackgroundActive = nullptr;
  QCheckBox* BackgroundStretch = nullptr;
  QCheckBox* cbBackgroundSaveInLabel = nullptr;
  QCheckBox* chActiveKit = nullptr;
  QLineEdit* fnEditFileName = nullptr;
  QPushButton* fnFileNameBtn = nullptr;
  QLineEdit* fnEditSummaryLabel = nullptr;
  QPushButton* fnSummaryLabelBtn = nullptr;
  TSetSpinEdit* seNoOfItems = nullptr;
  TSetSpinEdit* seSummaryCopies = nullptr;
  QCheckBox* chTryKitsFastPrint = nullptr;
  QCheckBox* chIncompleteKit = nullptr;
  QCheckBox* chConfirmKitPrint = nullptr;
  QGroupBox* VerifyingEnabledChBox = nullptr;  // a group with its own check box
  QSpinBox* NumberOfCodesToVerifyEdit = nullptr;
  QLineEdit* VerifyTriggerEdit = nullptr;
  QLineEdit* VerifyEndEdit = nullptr;
  QCheckBox* FullPageModeCheckBox = nullptr;
  QCheckBox* PrintPatternInCaseOfErrorCheckBox = nullptr;
  QSpinBox* RowsCountEdit = nullptr;
  QSpinBox* ColumnsCountEdit = nullptr;
  QDoubleSpinBox* RowsGapEdit = nullptr;
  QDoubleSpinBox* ColumnsGapEdit = nullptr;

  // The printer of the selected row (none for the label's own printer).
  TPrinterInfo* SelectedPrinter() const;
  bool SheetPageVisible() const;

 protected:
  void LocalizeFromRes() override;
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;
  void done(int result) override;

 private:
  struct TPrinterRow {
    QString Name;
    TPrinterInfo* Info = nullptr;
  };
  void FillPrinterList();
  void SelectPrinterNamed(const QString& name);
  void PrinterChoice();
  void PrintersSettingsClick();
  void SetRuleOfKits();
  void ValueDefinitionClick();
  // The gaps of the sheet reach back at most one label (its size in the size edits, across
  // the sheet as the print direction lays it): a gap further back would put each next row
  // or column before the last and labels off the sheet. Run when the fields are shown, when a
  // size is entered and before OK takes the gaps; a size that is no number keeps the range.
  void FollowLabelSize();
  QWidget* NewBasicPage();
  QWidget* NewAdvancedPage();
  QWidget* NewKitPage();
  QWidget* NewVerifierPage();
  QWidget* NewSheetPage();

  std::vector<TPrinterRow> FRows;
  bool FUseGlobalPrn = false;
  int FCheckedWidth = 0;
  int FCheckedHeight = 0;
  std::vector<std::unique_ptr<ILabelOptionsPage>> FPages;
  TMDIChild* FPagesWindow = nullptr;
  QList<QWidget*> FKitControls;
  QGroupBox* FSizeGroup = nullptr;
  QGroupBox* FMediaGroup = nullptr;
  QGroupBox* FPaintGroup = nullptr;
  QGroupBox* FLogGroup = nullptr;
  QGroupBox* FBackgroundGroup = nullptr;
  QGroupBox* FSwapGroup = nullptr;
  QGroupBox* FSummaryGroup = nullptr;
  QLabel* FWidthLbl = nullptr;
  QLabel* FHeightLbl = nullptr;
  QLabel* FPrinterLbl = nullptr;
  QLabel* FNoOfItemsLbl = nullptr;
  QLabel* FSummaryCopiesLbl = nullptr;
  QLabel* FNumberOfCodesLbl = nullptr;
  QLabel* FTriggerLbl = nullptr;
  QLabel* FEndLbl = nullptr;
  QLabel* FRowsLbl = nullptr;
  QLabel* FColumnsLbl = nullptr;
  QLabel* FRowGapLbl = nullptr;
  QLabel* FColumnGapLbl = nullptr;
  QLabel* FVlxOnlyLbl = nullptr;
  QLabel* FVlxOnly2Lbl = nullptr;
};
