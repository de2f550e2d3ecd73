#pragma once
// Turns a text or barcode value into a date: a date-time pattern, an offset from the current
// moment in seconds, minutes, hours, days, months or years (the offset may come from a
// database field), and for printers with a clock of their own the choice to let the printer
// fill the date in. The text, TrueType text and barcode dialogs open it per use, bound to
// their own date fields; the fields are written back only on OK.

#include <QString>

#include "dialogs/chosen_field.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDateTimeForm : public TSetupDialog {
  Q_OBJECT

 public:
  // The owner's fields. A printer option given as null has no box (the box is hidden).
  TDateTimeForm(QWidget* owner, bool& isDate, bool& dontUpdate, bool* sendAsPrinterFormat, bool* zebraDateFormat,
                QString& offsetField, QChar& offsetKind, int& offset, QString& dateFormat);

  // The offset kinds in list order as their one-letter names: seconds, minutes, hours, days,
  // months, years.
  static const QString OffsetKinds;
  // The largest offset either way.
  static constexpr int MaxOffset = 100000;

  // Chooses a field of the label's open table for the offset; unset (the button disabled)
  // while no table is open.
  TSelectFieldFunction SelectField;

  QCheckBox* ActiveBox = nullptr;
  QComboBox* FormatCombo = nullptr;
  QLineEdit* OffsetEdit = nullptr;
  QComboBox* OffsetTypeCombo = nullptr;
  QPushButton* FieldBtn = nullptr;
  QCheckBox* ZebraDateFormatChBox = nullptr;
  QCheckBox* SendAsPrinterFormatChBox = nullptr;
  QCheckBox* DontUpdateDateCheckBox = nullptr;
  QLabel* Example = nullptr;

  void LocalizeFromRes() override;
  // The chosen pattern, offset and kind applied to the current moment.
  void UpdateExample();

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  void FieldBtnClick();

  bool& FIsDate;
  bool& FDontUpdate;
  bool* FSendAsPrinterFormat;
  bool* FZebraDateFormat;
  QString& FOffsetField;
  QChar& FOffsetKind;
  int& FOffset;
  QString& FDateFormat;
  QString FChosenField;  // the offset field until OK
  QLabel* FFormatLbl = nullptr;
  QLabel* FOffsetLbl = nullptr;
  QLabel* FExampleLbl = nullptr;
  QLabel* FVLXOnlyLbl = nullptr;
};
