#pragma once
// The record choice of a label's table: the records in a grid, a search by the value of one
// column that shows only the matching records, the navigation that moves the label to
// another record, the rows the user selects, the records to print and whether the quantity
// and the copies come from fields of the record.
//
// The opener sets the caption, the OK button's text and the exchange values, shows the
// window modally and reads the values back after OK (pwOk; Cancel gives pwCancel). Each show
// reads the table afresh and stays on its record, except when the window shows again after
// the next window's Back: then the current record and the selection stay as they were.
//
// The grid shows the label's own table (ShownTable); every move in the grid moves the label.
//
// In start-database mode the window shows a table of its own (TStartDatabase) whose records
// each name a label file and a link value. Its OK button ("Print") and the customer buttons
// do not close the window for good: they end the modal run with a TStartResult, WasHidden
// set, for the opener to print and show the window again on the same table and record.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/ui/localized_form.h"
#include "designer/print_questions.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;
class TDesignerDialogs;
class TLabelDataSet;
class TMDIChild;
class TMyIniFile;
class TRecordGridModel;
class TStartDatabase;

class TViewDatabaseForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // window: the label whose table is shown; dialogs show the errors of the search and of the
  // number checks.
  TViewDatabaseForm(TMDIChild& window, TDesignerDialogs& dialogs, QWidget* parent = nullptr);
  // Start-database mode on database (not owned); ini holds the [DatabaseSettings] (may be null).
  TViewDatabaseForm(TStartDatabase& database, TDesignerDialogs& dialogs, TMyIniFile* ini, QWidget* parent = nullptr);
  ~TViewDatabaseForm() override;

  // ---- Start-database mode ----
  enum TStartResult { srPrintRecord = 100, srPrintProductLabels, srPrintBoxLabels };
  bool WithoutLabel() const { return FStart != nullptr; }
  // Set while the window is away for a print; the next show keeps the table and its record.
  bool WasHidden = false;
  // Set when the user cancelled the choice of a database while the window opened.
  bool CancelOnOpen = false;
  // [DatabaseSettings] StartDatabaseLinkColumn and StartDatabaseLabelColumn, read on show.
  QString LinkField;
  QString LabelField;
  // Opens [DatabaseSettings] StartDatabase and its StartTable; without both it asks as
  // OpenDatabaseBtn does. True when a table is open. Errors of the source raise EMyException.
  bool OpenDatabase();
  // OpenDatabaseBtn: a database file and one of its tables, which replace the shown ones.
  // fromOpen: called by OpenDatabase, where a cancelled choice sets CancelOnOpen.
  bool ChooseDatabase(bool fromOpen);
  // What ChooseDatabase asks: the file (empty: cancelled) and the table (none: cancelled).
  // The file defaults to the designer's file dialog, the table to the first one.
  std::function<QString()> AskDatabaseFile;
  std::function<std::optional<QString>(const QStringList& tables)> AskTable;

  // Exchange values: RecordsRange, RangeFrom, RangeTo, FromCurrentQuantity and the quantity
  // and copies fields. Loaded on show, written back on OK.
  TPrintDialogValues Values;
  // The chosen records (numbers from 1, in table order): shown again after Back, written on OK.
  QList<int> SelectedRows;
  bool BackFromNextWindow = false;
  // One field of the table; the default asks with a list.
  std::function<std::optional<QString>(const QStringList& fields, const QString& current)> ChooseField;

  QGroupBox* SearchGBox;
  QLabel* ColumnLbl;
  QComboBox* FieldListBox;
  QLabel* ValueLbl;
  QLineEdit* ValueEdit;
  QPushButton* SearchBtn;
  QCheckBox* IncrementalSearchChBox;
  QTableView* DBGrid;
  QToolButton* FirstBtn;
  QToolButton* PriorBtn;
  QToolButton* NextBtn;
  QToolButton* LastBtn;
  QLabel* SelectedCaptionLbl;
  QLabel* NoOfSelectedRecordsLbl;
  QGroupBox* PrintGroupBox;
  QRadioButton* PrintCurrentRBtn;
  QRadioButton* PrintFromCurrentQtyBtn;
  QLineEdit* RangeQtyEdit;
  QLabel* PiecesLbl;
  QRadioButton* PrintFromCurrentRBtn;
  QRadioButton* PrintRangeRBtn;
  QLabel* FromLbl;
  QLineEdit* FromEdit;
  QLabel* ToLbl;
  QLineEdit* ToEdit;
  QRadioButton* PrintChosen;
  QRadioButton* PrintAllRBtn;
  QGroupBox* NoOfLabelGBox;
  QCheckBox* QuantityFromDatabaseChBox;
  QLabel* QuantityFieldCaption;
  QLabel* LabelQuantityFieldLbl;
  QPushButton* QuantityFieldBtn;
  QCheckBox* LabelCopiesFromDatabaseChBox;
  QLabel* CopiesFieldCaption;
  QLabel* LabelCopiesFieldLbl;
  QPushButton* LabelCopiesFieldBtn;
  QPushButton* OpenDatabaseBtn;
  QPushButton* PrintProductLabelsBtn;
  QPushButton* PrintBoxLabelsBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void LocalizeFromRes() override;
  // The number of selected rows, as the window shows it.
  int SelectedCount() const;
  // The records the grid shows now, in grid order.
  QList<int> ShownRecords() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The controls of both modes; the constructors then set the mode.
  void CreateControls();
  TMyIniFile* IniFile() const;
  // The table shown and the move of its current record.
  TLabelDataSet* ShownTable() const;
  // Shows the table afresh: the grid, the column list and the widths.
  void ShowTable();
  // Start-database mode: ends the run for the opener to print (see TStartResult).
  void StartPrint(TStartResult what);
  void MoveToRecord(int recNo);
  // Reads the label's table afresh unless coming back from the next window.
  void ReopenLabelTable();

  void FillFieldList();
  void LoadControls();
  void EnableControls();
  void Search();
  void ColumnChanged();
  void IncrementalChanged(bool on);
  // Makes the grid row of the current record the grid's current row, without a move.
  void ShowCurrentRecordRow();
  void GoToRow(int row);
  void UpdateSelectedCount();
  void SelectRecords(const QList<int>& recNos);
  QList<int> SelectedRecords() const;
  void ChooseFieldFor(QLabel* caption);
  // The number checks of OK; false (with the error shown) when an enabled edit is bad.
  bool CheckEdits();
  void ReadBack();
  TRecordsRange CheckedRange() const;

  TMDIChild* FWindow = nullptr;      // label mode
  TStartDatabase* FStart = nullptr;  // start-database mode
  TMyIniFile* FIni = nullptr;        // start-database mode
  TDesignerDialogs& FDialogs;
  TRecordGridModel* FModel;
  bool FAccurateFiltering = true;
  bool FShowing = false;  // the controls are being loaded: no searches, no moves
};
