#pragma once
// The property dialog of barcodes and RFID tags. It edits a working copy of the barcode model
// (EBarCode, made and owned by the opener) and changes it at once with every control, so the
// edited object changes only when the opener copies the working copy back after OK; Cancel
// just drops the copy.
//
// The symbology list offers twenty kinds. A kind that only label files carry (UPC-E, the
// other 2 of 5 variants and the like) is added to the list while the dialog shows that code,
// so it stays selected and stays the code's kind.
//
// The module widths are those the label's printer accepts for the kind; the two-width
// symbologies list only the widths whose wide bar is a whole number of dots. The height of
// a two-dimensional or DataBar symbol follows from its data and is shown, not typed.
//
// On OK the value is checked (barcode_value_check.h), with the length limits, the customer
// counter's digit count and the date pattern; then the remaining controls go into the copy,
// and the link sources' client lists follow the copy's sources and name.

#include <QStringList>
#include <functional>
#include <optional>

#include "barcodes/codec/iz_record.h"
#include "barcodes/linear/barcode_kinds.h"
#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"
#include "printers/printer_family.h"

class IObModelBarCode;
class IThObjectModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TColorComboBox;
class TCounterFrame;
class TMDIChild;

// A change of one object's client list, kept until the barcode dialog's OK.
struct TClientChange {
  QString Object;  // the source object
  QString Client;  // the entry ("Barcode.IZ01")
  bool Add = false;
};

class TBarCodeSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TBarCodeSetupDlg(QWidget* parent = nullptr);

  // ---- Set by the opener before the show ----
  // The working copy; every control writes into it at once.
  IObModelBarCode* EBarCode = nullptr;
  // The edited object's model (the joined value never offers it as a source).
  IThObjectModel* OrgBarCode = nullptr;
  // The object's name when the dialog opened (the GS1 editor names clients by it).
  QString OrgObjName;
  int PrinterModel = 0;
  bool TableActive = false;
  // The label window (value links read its objects and table); may be null.
  TMDIChild* Window = nullptr;
  // The customer counter: a name holding this text (any case) takes digits only, exactly
  // as many as the value edit holds. Empty: none.
  QString VelkaCounterName;
  TSelectFieldFunction SelectField;
  // Edits the database link; returns the field's value in the current record, none when
  // cancelled. Unset without an open table.
  std::function<std::optional<QString>(QString& field, QString& row, bool& rowEnabled, bool& save)> EditFieldLink;
  // Edits the value definition and computes it; none when cancelled or it did not compute.
  std::function<std::optional<QString>(QString& definition, bool& parser)> EditDefinition;

  // ---- Read by the opener after OK ----
  // The name typed (also written into the copy).
  QString EObjectName;
  // The client-list changes of the GS1 value links, applied with OK.
  QList<TClientChange> ClientChanges;

  // ---- Working state ----
  QStringList ASources;
  QStringList ASeparators;
  TBarcodes EKind = bc3of9;

  // ---- Controls ----
  QLineEdit* NameEdit = nullptr;
  QComboBox* KindCBox = nullptr;
  QLineEdit* ValueEdit = nullptr;
  QPushButton* EAN128Btn = nullptr;
  QPushButton* EAN13VarBtn = nullptr;
  QComboBox* LineSizeCBox = nullptr;
  QLabel* LineSizeLbl = nullptr;
  QComboBox* RatioCBox = nullptr;
  QLabel* RatioLbl = nullptr;
  QGroupBox* SubsetGBox = nullptr;
  QRadioButton* SubsetARBtn = nullptr;
  QRadioButton* SubsetBRBtn = nullptr;
  QRadioButton* SubsetCRBtn = nullptr;
  QRadioButton* SubsetAutoRBtn = nullptr;
  QCheckBox* FullASCII3of9ChBox = nullptr;
  QCheckBox* HumanReadableChBox = nullptr;
  QLabel* QRErrLevelLbl = nullptr;
  QComboBox* cbQRErrLevel = nullptr;
  QLabel* QREncodingLbl = nullptr;
  QComboBox* cbQREncoding = nullptr;
  QLabel* DatabarTypeLbl = nullptr;
  QComboBox* cboxDatabarType = nullptr;
  QLabel* DatabarRowSizeLbl = nullptr;
  QComboBox* cboxDatabarRowSize = nullptr;
  QCheckBox* GS1_128ChBox = nullptr;
  QRadioButton* OrientationBtns[4] = {};
  QCheckBox* HCenterCBox = nullptr;
  QCheckBox* VCenterCBox = nullptr;
  QLabel* ColorLbl = nullptr;
  TColorComboBox* ColorComboBox = nullptr;
  QGroupBox* LinkChBox = nullptr;  // checkable
  QComboBox* Source1CBox = nullptr;
  QPushButton* AdvancedBtn = nullptr;
  QPushButton* FieldBtn = nullptr;
  QPushButton* DateTimeBtn = nullptr;
  QPushButton* ValueDefinitionBtn = nullptr;
  QGroupBox* CheckLength = nullptr;  // checkable
  QLineEdit* MaxTextLengthEdit = nullptr;
  QLineEdit* MinTextLengthEdit = nullptr;
  QCheckBox* SimpleAskCheckBox = nullptr;
  QCheckBox* ValueCannotBeEmptyChBox = nullptr;
  QCheckBox* MustHaveUniqueValueChBox = nullptr;
  QCheckBox* CheckLastValueChBox = nullptr;
  QCheckBox* SendAsBitmapCheckBox = nullptr;
  QCheckBox* DontPrintIfEmptyCheckBox = nullptr;
  QCheckBox* InvisibleChBox = nullptr;
  QCheckBox* SaveToComaFileChBox = nullptr;
  TCounterFrame* CounterFrame = nullptr;
  // The edits that show the unrotated symbol's width and height (swapped at 90 and 270°).
  QLineEdit* WidthControl = nullptr;
  QLineEdit* HeightControl = nullptr;

  void LocalizeFromRes() override;

  // The kind of a list item (its data); -1 for none.
  static int KindOfItem(const QComboBox* list, int index);
  // The leading number of a module-width item ("2 (0.25 mm)" gives 2); -1 when none.
  static int LeadingNumber(const QString& item);

  // Handlers, public so that tests drive them as the controls do.
  void KindCBoxChange(bool fromShow = false);
  void FillLineSize(TBarCodeRatio ratio, TBarcodes kind);
  QString ModuleWidthItemText(int dots) const;
  // False when the value comes from a link, a counter, a database field or a formula: a value
  // the user did not type is not refused for its check digit (the print makes the right one).
  bool ValueIsTyped() const;
  // Selects the width of dots, added to the list when the list lacks it.
  void ShowStoredModuleWidth(int dots);
  void LineSizeCBoxChange();
  void ValueEditChange();
  void RatioCBoxChange();
  void OrientationRGrpClick(int index);
  void GS1_128ChBoxClick();
  void cboxDatabarTypeChange();
  void cboxDatabarRowSizeChange();
  void cbQRErrLevelChange();
  void CheckLengthClick();
  void Source1CBoxChange();
  void EAN128BtnClick();
  void EAN13VarBtnClick();
  void DateTimeBtnClick();
  void FieldBtnClick();
  void ValueDefinitionBtnClick();
  void AdvancedBtnClick();
  bool VelkaCounter() const;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPrinterFamily Family() const;
  void ShowSizes();
  void GS1ValueUpdate();
  void DatabarUpdate();
  void FillDatabarTypes(bool gs1Only);
  void EnableSizeEdits();
  void MarkButtons();
  void SetValueText(const QString& text);
  int MaxLengthFor(TBarcodes kind, int checkMax) const;

  QLabel* FNameLbl = nullptr;
  QLabel* FKindLbl = nullptr;
  QLabel* FValueLbl = nullptr;
  QGroupBox* FOrientationGrp = nullptr;
  QGroupBox* FAlignmentGrp = nullptr;
  QLabel* FMaxLbl = nullptr;
  QLabel* FMinLbl = nullptr;
  QLabel* FNoteLbl = nullptr;
  int FOffListKind = -1;           // a kind the list shows only for this code
  bool FShowing = false;           // the show is filling the controls
  bool FQREncodingChosen = false;  // the user picked a QR character set
};
