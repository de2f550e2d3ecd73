#pragma once
// The record window of an operator button whose labels are filled from a database (choice
// methods 0, 1 and 3): up to six columns of the button's table or query side by side, each a
// search field above the list of its distinct values, narrowing one another from left to right;
// below them the number of labels, copies and printer, and Print and Exit.
//
// Lists come from production/records/record_list_sql.h (values bound, never SQL text); a list
// query that fails shows its error once and leaves the lists empty with the window open. The
// window can also be a compact dialog (no column needs a choice), wait for the fixed value from
// a serial device, start from a value looked up in a second database (initial filtering), and
// print when a Modbus controller triggers. Printing itself is handed a TChosenRecords.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/localized_form.h"
#include "production/panels/panel_model.h"
#include "production/records/chosen_records.h"
#include "production/records/record_list_sql.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class TLabelDataSet;
class TMyADOConnection;
class TMyIniFile;
class TWeightThread;

// What the window takes from the program rather than the panel file.
struct TRecordWindowOptions {
  const TMyIniFile* ProgramIni = nullptr;  // [Settings], [DatabaseSettings], [WaitForData]
  QString PortSettingsFile;                // the serial port's own settings for the wait
  bool Administrator = true;               // administrators also see records already printed
  bool Debug = false;                      // list 1 shows its query as hint
  QStringList PrinterNames;                // the defined printers, after "(From label)"
  QString ProgramFolder;                   // default folder of the printed-numbers file
  // The place of a data file that is not where the button says (empty: not found).
  std::function<QString(const QString&)> ResolveDatabase;
};

class TOperatorChooseRecordsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TOperatorChooseRecordsForm(TMyIniFile& panel, const QString& section, TRecordWindowOptions options,
                             QWidget* parent = nullptr);
  ~TOperatorChooseRecordsForm() override;
  void LocalizeFromRes() override;

  // Set by the operator window before showing.
  QString PanelName;
  QString LabelName;
  QString DBase;
  bool ChangeDatabase = false;
  bool InitialFilteringFromSecondDatabase = false;
  // Read by the operator window afterwards: operator mode ends.
  bool LogoutUser = false;

  // Printing the chosen records (PrintChosenRecords for the operator window); until set, Print
  // says printing is not available.
  std::function<TChosenRecordsResult(const TChosenRecords&)> PrintChosen;
  // Messages to the operator (a warning box by default; tests replace it).
  std::function<void(const QString& text)> ShowMessage;
  // The value typed for initial filtering (InputQueryAt by default); false when cancelled.
  std::function<bool(QString& value, int& left, int& top)> AskInitialValue;
  // The line awaited from the serial device (TWaitForDataForm by default); false when cancelled.
  std::function<bool(QString& line)> WaitForSerialData;

  void SetPosition(int x, int y, int width, int height);
  void reject() override;
  // The modal run, which lasts from record to record: the window hides while it prints and
  // shows again for the next record (a plain QDialog::exec() would end at the first hiding).
  int exec() override;

  // Controls, column i at index i - 1.
  std::array<QWidget*, RecordListColumnCount> GridPanel{};
  std::array<QLabel*, RecordListColumnCount> Header{};
  std::array<QLineEdit*, RecordListColumnCount> LocateEdit{};
  std::array<QTableWidget*, RecordListColumnCount> Grid{};
  std::array<QLabel*, RecordListColumnCount> FieldLine{};
  QSplitter* pnGrids = nullptr;
  QWidget* pnFields = nullptr;
  QWidget* pnQuantity = nullptr;
  QWidget* pnParams = nullptr;
  QWidget* pnPrint = nullptr;
  QLabel* QuantityLbl = nullptr;
  QPushButton* QuantityDecBtn = nullptr;
  QLineEdit* QuantityEdit = nullptr;
  QPushButton* QuantityIncBtn = nullptr;
  QLabel* QuantityFromDatabaseLbl = nullptr;
  QPushButton* QuantityFromDatabaseBtn = nullptr;
  QLabel* CopiesLbl = nullptr;
  QPushButton* CopiesDecBtn = nullptr;
  QLineEdit* CopiesEdit = nullptr;
  QPushButton* CopiesIncBtn = nullptr;
  QLabel* lbPrinter = nullptr;
  QComboBox* cbPrinter = nullptr;
  QPushButton* PrintBtn = nullptr;
  QPushButton* ExitBtn = nullptr;
  QTimer tmTimer, ClosingTimer, PrintTimer, ShowTimer;

  const TPanelButton& Button() const { return FButton; }
  bool HideSelectPanel() const { return FHideSelectPanel; }
  int MaxVisibleColumn() const { return FMaxVisibleColumn; }
  // The list of column i (1 … 6); null before it was opened.
  const TLabelDataSet* List(int column) const;
  // The controls Tab moves through, in order.
  QList<QWidget*> MyTabOrder() const { return FTabOrder; }
  // The buttons of the last column, in order.
  QList<QPushButton*> LastColumnButtons() const;
  QString QueryModeError() const { return FLastError; }

  // Operations (see the file comment); public for the operator window and tests.
  void Activate();
  void RefreshColumnQuery(int column);
  void ApplyColumnSearch(int column);
  void ColumnSelectionChanged(int column);
  void PrintBtnClick();
  void FocusFirstControl();
  // The fixed value arrived (serial data, Modbus): the lists follow it.
  void ModbusValueReceived(const QString& value);
  // A trigger that came while a print or one of its questions was under way, served once that
  // print is over; none when nothing waits.
  const std::optional<QString>& PendingModbusValue() const { return FPendingModbusValue; }
  void ServePendingModbusTrigger();
  static void LogUnservedModbusTrigger(const QString& value);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void FormShow();
  void AfterShow();
  bool SetConnection();
  QString ConnectionStringOfFile() const;
  bool QueryMode() const;
  bool ColumnShown(int column) const;
  TRecordListSource Source() const;
  // Opens list column with the query; false (error shown once) when it fails.
  bool OpenList(int column, const TBoundQuery& query);
  void FillGrid(int column);
  QVariant ChosenValue(int column) const;
  QString CurrentText(int column) const;
  void MoveToPrefix(int column, const QString& text);
  void BuildLastColumnButtons();
  void LayoutLastColumnButtons();
  void LastColumnButtonClick(int index);
  void LookUpQuantityFromDatabase(const QString& caption = QString());
  void SetComboWidth();
  void SplitterMoved();
  void MakeCompactDialog();
  void RebuildTabOrder();
  bool DoInitialFiltering();
  void StepEdit(QLineEdit* edit, int delta, int maximum);
  void LocateEditKeyUp(int column, int key);
  void ShowError(const QString& message);
  void PrintTimerTimer();
  TChosenRecords ChosenRecords(const QString& caption) const;

  TMyIniFile& FPanel;
  QString FSection;
  TRecordWindowOptions FOptions;
  TPanelButton FButton;
  std::unique_ptr<TMyADOConnection> FConnection;
  std::array<std::shared_ptr<TLabelDataSet>, RecordListColumnCount> FLists;
  QString FTable;  // quoted
  QList<double> FShares;
  QList<QWidget*> FTabOrder;
  QList<QPushButton*> FLastButtons;
  QStringList FPrintedNumbers;
  QString FFixedValue;
  QString FLastError;
  QString FLastCaption;
  bool FLocate = false, FAccurate = true, FAutomatic = false;
  int FDelay = 200;
  double FZoom = 1.0;
  int FPendingSearch = 0;
  bool FIsInvalidValue = false;
  bool FControlsReady = false;
  bool FConnectionReady = false;  // connected and the table prepared
  bool FFirstShow = true;
  bool FShowWindow = false;
  bool FHideSelectPanel = false;
  bool FChangeLocate1 = false;
  bool FErrorShown = false;
  bool FModbusTriggered = false;
  bool FPrinting = false;  // PrintBtnClick is under way
  std::optional<QString> FPendingModbusValue;
  int FMaxVisibleColumn = 1;
  int pLeft = -1, pTop = -1, pWidth = -1, pHeight = -1;
  QString FModbusIP;
  bool FModbusEnabled = false;
  std::unique_ptr<TWeightThread> FModbus;
};

class TMainForm;
// The record window for a button (the operator session's record window): captioned with the
// button's expanded caption ("&" removed, line breaks as " / "), placed at place (unless empty),
// minimised when it was autostarted in a program started minimised; shows it modally and
// returns whether operator mode must end.
bool ShowOperatorChooseRecords(TMainForm& mainForm, TMyIniFile& panel, const QString& section, const QString& panelName,
                               bool autostarted, const QRect& place);
