#pragma once
// What the printer-font and the TrueType text dialogs share: the value and where it comes
// from (a linked object with a calculation on it, a date, a value definition, a database
// field), the object's name, the print-time checks with the length limits, the colour and the
// print switches. The controls are made here and laid out by each dialog; each dialog shows
// the value in its own text control (ValueText / SetValueText).

#include <QStringList>
#include <functional>
#include <optional>

#include "base/shared_types.h"
#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TColorComboBox;

class TTextValueDialog : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TTextValueDialog(QWidget* parent = nullptr);

  // ---- Exchange fields ----
  QString EObjectName;
  bool EAsk = false;
  bool EValueCannotBeEmpty = false;
  bool EMustHaveUniqueValue = false;
  bool ECheckLastValue = false;
  bool EReversed = false;
  TColor EColor = 0;
  bool EIsCounter = false;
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

  // ---- Shared controls (the opener sets the length group and the invisible box) ----
  QLineEdit* NameEdit = nullptr;
  QCheckBox* SimpleAskCheckBox = nullptr;
  QCheckBox* ValueCannotBeEmptyChBox = nullptr;
  QCheckBox* MustHaveUniqueValueChBox = nullptr;
  QCheckBox* CheckLastValueChBox = nullptr;
  QGroupBox* CheckLength = nullptr;  // checkable
  QLineEdit* MaxTextLengthEdit = nullptr;
  QLineEdit* MinTextLengthEdit = nullptr;
  QGroupBox* LinkChBox = nullptr;  // checkable
  QComboBox* Source1CBox = nullptr;
  QPushButton* FieldBtn = nullptr;
  QPushButton* CalculateBtn = nullptr;
  QPushButton* DateTimeBtn = nullptr;
  QPushButton* ValueDefinitionBtn = nullptr;
  QCheckBox* SaveToComaFileChBox = nullptr;
  QLabel* ColorLbl = nullptr;
  TColorComboBox* ColorComboBox = nullptr;
  QCheckBox* InvisibleChBox = nullptr;

  // The linked source's value into the text, through the calculation or the date.
  virtual void PreviewLink();
  void CalculateBtnClick();
  void DateTimeBtnClick();
  void ValueDefinitionBtnClick();
  void FieldBtnClick();

 protected:
  // The value as the dialog shows it, and a new value shown.
  virtual QString ValueText() const = 0;
  virtual void SetValueText(const QString& value) = 0;
  // The printer's own date options of the date form (null: the form has no such box).
  virtual bool* SendAsPrinterFormatOption() { return nullptr; }
  virtual bool* ZebraDateFormatOption() { return nullptr; }
  // Buttons are bold while their feature is in use.
  virtual void MarkButtons();
  static void SetBold(QPushButton* button, bool on);

  // The captions of the shared controls.
  void LocalizeValueControls();
  // The exchange fields of the shared controls into them (at show) and back (on OK).
  void ShowValueFields();
  void WriteValueFields();
  // The length group on OK: both limits whole numbers (else the range message, focus in
  // the edit), then a text of length characters within them (else the warning, the focus
  // in textControl). Throws EMyException to keep the dialog open.
  void CheckTextLength(int length, QWidget* textControl);
  // A whole number already checked; 0 when empty.
  static int IntOf(const QLineEdit* edit);

  QLabel* NameLbl = nullptr;
  // The date button formats a kept date from that date (else from the current moment).
  bool DateFromStoredMoment = false;
};
