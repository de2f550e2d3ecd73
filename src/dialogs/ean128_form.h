#pragma once
// The editor of a barcode's GS1 application identifiers: which identifiers the code holds,
// their values, where each value comes from (typed, or joined from objects, database fields
// and literal text through the value-link editor), and their order in the data.
//
// Nine tabs of identifier rows, built from one table of rows (identifier, length, digits
// only, tab) and the twelve measure rows, whose unit chooses the row's identifier.
//
// The controls are loaded from the table alone, with their handlers quiet, so what an
// earlier showing left in them changes no order number. Ticking an identifier gives it the
// next order number, unticking takes its number away. A fixed-length identifier with a
// check digit (SSCC, GTIN, location numbers...) typed shorter gets its digit on OK; typed at
// full length its last digit must be the right check digit, otherwise OK is refused with
// the right one named.
//
// The client-list changes of the value links are collected (ClientChanges) and take effect
// only with the barcode dialog's OK.

#include <QString>
#include <array>
#include <vector>

#include "barcodes/codec/iz_record.h"
#include "dialogs/barcode_setup_dialog.h"
#include "dialogs/setup_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TMDIChild;

// One identifier row: the identifier, the value edit's length, digits only, its tab (0-8).
struct TAIRow {
  TIZ Iz;
  int MaxLength;
  bool Digits;
  int Tab;
};
// The plain rows in tab order (390 and 391 and the measure rows are apart).
const std::vector<TAIRow>& AIRows();

// A measure row: its description key, tab and units (key, identifier) in list order.
struct TMeasureRow {
  const char* DescriptionKey;
  int Tab;
  std::vector<std::pair<const char*, TIZ>> Units;
};
const std::array<TMeasureRow, 12>& MeasureRows();
// The measure row of an identifier; -1 for others.
int MeasureRowOf(int iz);

// The length of an identifier with a check digit; 0 for the others.
int CheckDigitLength(int iz);

class TEAN128Form : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TEAN128Form(QWidget* owner = nullptr);

  // ---- Exchange ----
  ATIZ AEAN128{};
  QString ObjName;
  // The window the value links read (objects, the open table); may be null.
  TMDIChild* Window = nullptr;
  TSelectFieldFunction SelectField;
  // Collected by the source buttons; read after OK.
  QList<TClientChange> ClientChanges;

  // ---- Controls ----
  QTabWidget* PageControl = nullptr;
  std::array<QLineEdit*, AICount> Edits{};
  std::array<QCheckBox*, AICount> CheckBoxes{};
  std::array<QPushButton*, AICount> SourceButtons{};
  std::array<QLineEdit*, 12> MiaryEdits{};
  std::array<QLineEdit*, 12> MiaryDEdits{};
  std::array<QCheckBox*, 12> MiaryCheckBoxes{};
  std::array<QComboBox*, 12> MiaryComboBoxes{};
  QLineEdit* Decimals390Edit = nullptr;
  QLineEdit* Decimals391Edit = nullptr;
  QLineEdit* Currency391Edit = nullptr;
  QPushButton* IZIndexesBtn = nullptr;

  void LocalizeFromRes() override;

  // The identifier a row stands for now (a measure row's by its unit).
  TIZ RowIz(int row) const { return FRowIz[row]; }

  // Handlers.
  void IZ01CBoxClick(int iz, bool ticked);
  void UnitChange(int row);
  void BitBtn1Click(int iz);
  void IZIndexesBtnClick();
  // The value of a source object for identifier iz ("" for none or a missing object).
  QString SourceValueFor(const QString& name, int iz) const;

 protected:
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  QLineEdit* ValueEditOf(int iz) const;
  std::array<TIZ, 12> FRowIz{};
  QList<QLineEdit*> FDigitEdits;                      // the edits of numeric identifiers, checked on OK
  int IdentifierOfEdit(const QLineEdit* edit) const;  // -1 for none
};
