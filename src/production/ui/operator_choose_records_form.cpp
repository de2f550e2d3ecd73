/*
 * Lets an operator pick database records through a row of linked lists and prints the label for
 * them. Showing the window opens the connection, and Activate fills list 1. From there each
 * refreshed list is queried with the values typed or chosen in the lists before it, up to the last
 * visible column, which also drives the button view and the quantity lookup. Printing gathers the
 * choice, hides the window, hands the choice to PrintChosen and then either closes or shows and
 * activates the window again. FShowWindow tells such a return from a first showing, and FPrinting
 * keeps timers, keys and triggers from nesting prints.
 */
#include "production/ui/operator_choose_records_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <utility>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "app/ui/input_boxes.h"
#include "app/ui/modal_through_hiding.h"
#include "base/my_exception.h"
#include "designer/main_form.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/scales/weight_thread.h"
#include "production/operator/button_ask_settings.h"
#include "production/panels/button_data_file.h"
#include "production/panels/panel_values.h"
#include "platform/folders.h"
#include "production/records/initial_filtering.h"
#include "production/records/printed_numbers.h"
#include "production/records/record_window_layout.h"
#include "production/ui/chosen_records_printing.h"
#include "production/ui/operator_waits.h"

namespace {

constexpr int kColumns = RecordListColumnCount;

// Columns are counted from 1 and the widget and list arrays from 0. FButton.Columns is the
// exception: its entry 0 holds the fixed filter, so column 1 is entry 1 there but index 0 in Grid,
// LocateEdit and FLists.
int ColumnOfIndex(size_t i) { return int(i) + 1; }

// The pattern also accepts an empty text, so an edit can be left blank and its conversion to a
// number can fail. PrintBtnClick handles that case before it reads the numbers.
QLineEdit* RecordNumberEdit(QWidget* parent) {
  auto* edit = new QLineEdit(QStringLiteral("1"), parent);
  edit->setMaxLength(4);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

// The tag lives in a dynamic property. A widget without one reads as 0, and RebuildTabOrder takes
// that to mean "not a tab stop".
void SetTag(QWidget* widget, int tag) { widget->setProperty("Tag", tag); }
int TagOf(const QWidget* widget) { return widget->property("Tag").toInt(); }

// The answer depends on the current visibility, so it is false for every control while the window
// itself is hidden. Callers have to ask again after a change instead of keeping the result.
bool Reachable(const QWidget* w) {
  return w && w->isVisible() && w->isEnabled() && w->parentWidget() && w->parentWidget()->isVisible() &&
         w->parentWidget()->isEnabled();
}

}  // namespace

TOperatorChooseRecordsForm::TOperatorChooseRecordsForm(TMyIniFile& panel, const QString& section,
                                                       TRecordWindowOptions options, QWidget* parent)
    : TLocalizedForm(parent), FPanel(panel), FSection(section), FOptions(std::move(options)) {
  setObjectName(QStringLiteral("OperatorChooseRecordsForm"));
  setMinimumSize(700, 470);
  const TMyIniFile* ini = FOptions.ProgramIni;
  const QString s = QStringLiteral("Settings");
  // Without a program ini these members keep the values they already have.
  if (ini) {
    FLocate = ini->ReadBool(s, QStringLiteral("DatabaseLocateSearch"), false);
    FAccurate = ini->ReadBool(s, QStringLiteral("DatabaseAccurateFiltering"), true);
    FAutomatic = ini->ReadBool(s, QStringLiteral("DatabaseAutomaticFiltering"), false);
    FDelay = ini->ReadInteger(s, QStringLiteral("DatabaseFilteringDelay"), 200);
    FZoom = ini->ReadFloat(s, QStringLiteral("AskWindowZoomFactor"), 1.0);
  }
  // The test is written in the negative so that a value that is not a number fails it too. A
  // factor of 0 or 20 falls back to 1.0, while 1.5 stays.
  if (!(FZoom > 0.1 && FZoom < 10)) FZoom = 1.0;
  FModbusEnabled = FPanel.ReadBool(FSection, QStringLiteral("ModbusPrintEnabled"), false);
  FModbusIP = FPanel.ReadString(FSection, QStringLiteral("ModbusIP"), QString());
  // The button's settings are read once, and the lists, the layout and the print work from FButton
  // afterwards. A later change in the section does not reach a window that is already built.
  FButton = ReadPanelButton(FPanel, FSection);
  FConnection = std::make_unique<TMyADOConnection>();

  ShowMessage = [this](const QString& text) {
    QMessageBox::warning(this, GetLangText(QStringLiteral("strWarning")), text);
  };
  AskInitialValue = [this](QString& value, int& left, int& top) {
    return InputQueryAt(GetLangText(QStringLiteral("strFind")), GetLangText(QStringLiteral("strEnterValue")), value,
                        left, top, this);
  };
  // The wait window needs the program ini, so without one the wait counts as cancelled. AfterShow
  // then closes the window with the Cancel result.
  WaitForSerialData = [this](QString& line) {
    if (!FOptions.ProgramIni) return false;
    TWaitForDataForm wait(*FOptions.ProgramIni, FOptions.PortSettingsFile, this);
    if (wait.exec() != QDialog::Accepted) return false;
    line = wait.ReadData;
    return true;
  };

  CreateControls();
  // Only the search timer is single-shot. The others repeat, so their handlers stop them first;
  // otherwise they would fire again while the handler is still showing a question.
  tmTimer.setSingleShot(true);
  ClosingTimer.setInterval(50);
  PrintTimer.setInterval(200);
  ShowTimer.setInterval(50);
  connect(&tmTimer, &QTimer::timeout, this, [this] {
    // The column is taken out before the search runs, so an event let in by the search's messages
    // finds nothing pending.
    const int column = FPendingSearch;
    FPendingSearch = 0;
    if (column > 0) ApplyColumnSearch(column);
  });
  connect(&ClosingTimer, &QTimer::timeout, this, [this] {
    ClosingTimer.stop();
    done(QDialog::Rejected);
  });
  connect(&PrintTimer, &QTimer::timeout, this, [this] { PrintTimerTimer(); });
  connect(&ShowTimer, &QTimer::timeout, this, [this] {
    ShowTimer.stop();
    FShowWindow = true;  // shown again: no first-showing steps, focus at the activation
    show();
    Activate();
  });

  if (FModbusEnabled) {
    TTriggerSettings trigger;
    trigger.Kind = TTriggerKind::Modbus;
    trigger.Port = FModbusIP;
    // The watcher can outlive a moment in which the window goes away, so the callback holds a
    // guarded pointer and checks it before use.
    QPointer<TOperatorChooseRecordsForm> self(this);
    trigger.Callback = [self](const QString& coils, const QString&) {
      bool ok = false;
      const int n = coils.toInt(&ok);
      // Numbers are padded to two digits: "7" becomes "07", "12" and "123" stay as they are. A
      // text that is not a whole number is passed on unchanged.
      const QString value = ok ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : coils;
      // The print runs after the hand-over has returned: run inside it, its questions would hold
      // the watcher, and a trigger while they are up would never be read.
      if (self)
        QTimer::singleShot(0, self, [self, value] {
          if (self) self->ModbusValueReceived(value);
        });
    };
    FModbus = std::make_unique<TWeightThread>(trigger);
  }
  FinishCreate();
}

TOperatorChooseRecordsForm::~TOperatorChooseRecordsForm() {
  // The watcher is stopped first, so that no new trigger arrives while the members are taken down.
  // A trigger still waiting for a print is then logged, because nothing will serve it any more.
  if (FModbus) FModbus->Stop();
  if (FPendingModbusValue) LogUnservedModbusTrigger(*FPendingModbusValue);
  // The lists were queried through FConnection, so they are released before it.
  for (auto& list : FLists) list.reset();
  FConnection.reset();
}

void TOperatorChooseRecordsForm::CreateControls() {
  auto* layout = new QVBoxLayout(this);
  pnGrids = new QSplitter(Qt::Horizontal, this);
  pnGrids->setObjectName(QStringLiteral("pnGrids"));
  pnGrids->setChildrenCollapsible(false);
  layout->addWidget(pnGrids, 1);
  QFont headerFont = font(), listFont = font();
  // Sizes scale with the zoom factor and stay at 1 point or more: a factor of 1.5 gives 15 points
  // for headers and 18 for the lists and search fields.
  headerFont.setPointSize(qMax(1, int(std::lround(FZoom * 10))));
  listFont.setPointSize(qMax(1, int(std::lround(FZoom * 12))));
  for (size_t i = 0; i < size_t(kColumns); ++i) {
    const int column = ColumnOfIndex(i);
    auto* panel = new QWidget(pnGrids);
    panel->setObjectName(QStringLiteral("GridPanel%1").arg(column));
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    Header[i] = new QLabel(panel);
    Header[i]->setObjectName(QStringLiteral("Header%1").arg(column));
    Header[i]->setFont(headerFont);
    LocateEdit[i] = new QLineEdit(panel);
    LocateEdit[i]->setObjectName(QStringLiteral("LocateEdit%1").arg(column));
    LocateEdit[i]->setFont(listFont);
    // The filter sees the keys of the search field before the field does. That is how Enter is
    // kept from the default button and how typing starts a search.
    LocateEdit[i]->installEventFilter(this);
    SetTag(LocateEdit[i], SearchFieldTag(column));
    Grid[i] = new QTableWidget(0, 1, panel);
    Grid[i]->setObjectName(QStringLiteral("Grid%1").arg(column));
    Grid[i]->setFont(listFont);
    Grid[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid[i]->setTabKeyNavigation(false);
    Grid[i]->verticalHeader()->hide();
    Grid[i]->verticalHeader()->setDefaultSectionSize(22);
    Grid[i]->horizontalHeader()->setStretchLastSection(true);
    Grid[i]->installEventFilter(this);
    // Item views receive mouse events on their viewport but key events on the view itself, so both
    // need the filter for eventFilter to notice every way of choosing a row.
    Grid[i]->viewport()->installEventFilter(this);
    // A provisional tag. FormShow replaces it at the first showing with one that takes in the
    // button's TabOrder setting.
    SetTag(Grid[i], ListTag(column, 0));
    v->addWidget(Header[i]);
    v->addWidget(LocateEdit[i]);
    v->addWidget(Grid[i], 1);
    panel->installEventFilter(this);
    GridPanel[i] = panel;
    pnGrids->addWidget(panel);
    // The signal comes for Enter as well as for a lost focus, and the focus test inside keeps only
    // the second case. The column is captured by value because the loop variable is gone when the
    // signal arrives.
    connect(LocateEdit[i], &QLineEdit::editingFinished, this, [this, column] {
      // Leaving a search field: fields 2 … 6 always search, field 1 only after typing.
      if (!LocateEdit[size_t(column - 1)]->hasFocus() && (column > 1 || FChangeLocate1)) ApplyColumnSearch(column);
    });
  }
  connect(pnGrids, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });

  pnFields = new QWidget(this);
  auto* fields = new QVBoxLayout(pnFields);
  for (size_t i = 0; i < size_t(kColumns); ++i) {
    FieldLine[i] = new QLabel(pnFields);
    fields->addWidget(FieldLine[i]);
  }
  layout->addWidget(pnFields);

  pnQuantity = new QWidget(this);
  auto* q = new QHBoxLayout(pnQuantity);
  QuantityLbl = new QLabel(pnQuantity);
  QuantityDecBtn = new QPushButton(QStringLiteral("-"), pnQuantity);
  QuantityEdit = RecordNumberEdit(pnQuantity);
  QuantityIncBtn = new QPushButton(QStringLiteral("+"), pnQuantity);
  QuantityFromDatabaseLbl = new QLabel(pnQuantity);
  QuantityFromDatabaseBtn = new QPushButton(pnQuantity);
  CopiesLbl = new QLabel(pnQuantity);
  CopiesDecBtn = new QPushButton(QStringLiteral("-"), pnQuantity);
  CopiesEdit = RecordNumberEdit(pnQuantity);
  CopiesIncBtn = new QPushButton(QStringLiteral("+"), pnQuantity);
  for (QWidget* w : std::initializer_list<QWidget*>{QuantityLbl, QuantityDecBtn, QuantityEdit, QuantityIncBtn,
                                                    QuantityFromDatabaseLbl, QuantityFromDatabaseBtn, CopiesLbl,
                                                    CopiesDecBtn, CopiesEdit, CopiesIncBtn})
    q->addWidget(w);
  q->addStretch(1);
  // The +/- buttons are square, as high as their edit plus 2 pixels.
  const int side = QuantityEdit->sizeHint().height() + 2;
  for (QPushButton* b : {QuantityDecBtn, QuantityIncBtn, CopiesDecBtn, CopiesIncBtn}) b->setFixedSize(side, side);
  QuantityEdit->setFixedWidth(side * 2);
  CopiesEdit->setFixedWidth(side * 2);
  layout->addWidget(pnQuantity);
  // A tag above 0 makes a control a candidate for the window's own Tab order. A new control
  // without a tag is left out of RebuildTabOrder.
  SetTag(QuantityDecBtn, 59);
  SetTag(QuantityEdit, 60);
  SetTag(QuantityIncBtn, 61);
  SetTag(QuantityFromDatabaseBtn, 65);
  SetTag(CopiesDecBtn, 69);
  SetTag(CopiesEdit, 70);
  SetTag(CopiesIncBtn, 71);
  connect(QuantityDecBtn, &QPushButton::clicked, this, [this] { StepEdit(QuantityEdit, -1, 0); });
  connect(QuantityIncBtn, &QPushButton::clicked, this, [this] { StepEdit(QuantityEdit, 1, 0); });
  connect(CopiesDecBtn, &QPushButton::clicked, this, [this] { StepEdit(CopiesEdit, -1, 99); });
  connect(CopiesIncBtn, &QPushButton::clicked, this, [this] { StepEdit(CopiesEdit, 1, 99); });
  // The caption of this button is the value found by LookUpQuantityFromDatabase. A click copies it
  // into the quantity field; until then it does not change what is printed.
  connect(QuantityFromDatabaseBtn, &QPushButton::clicked, this,
          [this] { QuantityEdit->setText(QuantityFromDatabaseBtn->text()); });

  pnParams = new QWidget(this);
  auto* p = new QHBoxLayout(pnParams);
  lbPrinter = new QLabel(pnParams);
  cbPrinter = new QComboBox(pnParams);
  SetTag(cbPrinter, 80);
  p->addWidget(lbPrinter);
  p->addWidget(cbPrinter, 1);
  layout->addWidget(pnParams);

  pnPrint = new QWidget(this);
  auto* b = new QHBoxLayout(pnPrint);
  PrintBtn = new QPushButton(pnPrint);
  PrintBtn->setObjectName(QStringLiteral("PrintBtn"));
  // As the default button it reacts to Enter elsewhere in the window. The search fields swallow
  // the Enter press in eventFilter, since there it means "search".
  PrintBtn->setDefault(true);
  ExitBtn = new QPushButton(pnPrint);
  ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
  SetTag(PrintBtn, 90);
  SetTag(ExitBtn, 91);
  b->addStretch(1);
  b->addWidget(PrintBtn);
  b->addWidget(ExitBtn);
  layout->addWidget(pnPrint);
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintBtnClick(); });
  connect(ExitBtn, &QPushButton::clicked, this, [this] { accept(); });
  // Set last, because the event filters are already installed while the arrays are still being
  // filled, and eventFilter looks at the widgets of all columns.
  FControlsReady = true;
}

void TOperatorChooseRecordsForm::LocalizeFromRes() {
  QuantityLbl->setText(GetLangText(QStringLiteral("strLabelsQuantity")) + u':');
  CopiesLbl->setText(GetLangText(QStringLiteral("strCopies")) + u':');
  PrintBtn->setText(GetLangText(QStringLiteral("strPrint")));
  ExitBtn->setText(GetLangText(QStringLiteral("strExit")));
  lbPrinter->setText(GetLangText(QStringLiteral("strPrinter")));
  // The list is refilled in the new language and the choice restored by position, so the order of
  // the items must stay the same. Item 0 stands for the label's own printer, and an empty box
  // (index -1) ends up on it.
  const int chosen = cbPrinter->currentIndex();
  cbPrinter->clear();
  cbPrinter->addItem(GetLangText(QStringLiteral("strDefaultPrinterFromLabel")));
  cbPrinter->addItems(FOptions.PrinterNames);
  cbPrinter->setCurrentIndex(qMax(0, chosen));
}

void TOperatorChooseRecordsForm::reject() {
  // Escape and the window's close button leave as Exit does: with the OK result. Only a
  // cancelled initial filtering or serial wait closes with Cancel (ClosingTimer).
  done(QDialog::Accepted);
}

// QDialog's own exec ends as soon as the dialog is hidden, and PrintBtnClick hides the window for
// the time of a print. This loop has to last until done is called.
int TOperatorChooseRecordsForm::exec() { return ExecSurvivingHide(*this); }

// The place is remembered besides being applied: MakeCompactDialog centres the shrunken window in
// it, and ChosenRecords passes it on to the print. A width of 0 counts as "no place given" in
// both.
void TOperatorChooseRecordsForm::SetPosition(int x, int y, int width, int height) {
  setGeometry(x, y, width, height);
  pLeft = x;
  pTop = y;
  pWidth = width;
  pHeight = height;
}

// Returns null for a column out of range and also for a column whose list has not been opened or
// failed to open, so callers test the result.
const TLabelDataSet* TOperatorChooseRecordsForm::List(int column) const {
  if (column < 1 || column > kColumns) return nullptr;
  return FLists[size_t(column - 1)].get();
}

QList<QPushButton*> TOperatorChooseRecordsForm::LastColumnButtons() const { return FLastButtons; }

// A button marked as a query but with a blank query text is treated as a table button.
bool TOperatorChooseRecordsForm::QueryMode() const { return FButton.IsQuery && !FButton.Query.trimmed().isEmpty(); }

bool TOperatorChooseRecordsForm::ColumnShown(int column) const {
  const TPanelColumn& c = FButton.Columns[size_t(column)];
  return !c.Hidden && !c.Name.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// Showing

void TOperatorChooseRecordsForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (FShowWindow) return;  // shown again by ShowTimer: Activate follows there
  // FormShow leaves FShowWindow set, and Activate clears it after placing the focus. A show that
  // arrives with the flag cleared therefore goes through FormShow again.
  FormShow();
  // Deferred to the event loop so that the show event can finish first: AfterShow may open modal
  // questions, and these need a window that is already on the screen.
  QTimer::singleShot(0, this, [this] { AfterShow(); });
}

// Prepares the controls from the button's settings before the lists are loaded. What the operator
// may change, such as quantity, copies and printer, is set only at the first showing, so a
// repeated run keeps those entries.
void TOperatorChooseRecordsForm::FormShow() {
  LogoutUser = false;
  const bool first = FFirstShow;
  if (first) {
    // A value that is to come from the serial device is unknown at this point. It stays empty
    // until AfterShow has received the line.
    FFixedValue = FButton.Columns[0].WaitForFilterData ? QString() : FButton.Columns[0].DefaultValue;
    const TButtonAskSettings asked = ReadButtonAskSettings(FPanel, FSection, false, QString(), 1, 1);
    QuantityEdit->setText(QString::number(asked.Quantity));
    CopiesEdit->setText(QString::number(qMax(1, asked.Copies)));
    QuantityEdit->setVisible(asked.ShowQuantity);
    CopiesEdit->setVisible(asked.ShowCopies);
    cbPrinter->setVisible(asked.ShowPrinter);
    // findText gives -1 for an unknown printer, and 0 is the "printer from the label" item. Only a
    // position above 0 is a real printer, so otherwise the selection is left alone.
    const int at = cbPrinter->findText(asked.PrinterName);
    if (asked.ShowPrinter && at > 0) cbPrinter->setCurrentIndex(at);
  }
  // isHidden tells what was set on the edit itself. isVisible would also be false because of a
  // hidden parent, and the panel's own visibility is only decided two lines further down.
  const bool quantityShown = !QuantityEdit->isHidden();
  const bool copiesShown = !CopiesEdit->isHidden();
  pnQuantity->setVisible(quantityShown || copiesShown);
  pnParams->setVisible(!cbPrinter->isHidden());
  for (QWidget* w : {static_cast<QWidget*>(QuantityLbl), static_cast<QWidget*>(QuantityDecBtn),
                     static_cast<QWidget*>(QuantityIncBtn)})
    w->setVisible(quantityShown);
  for (QWidget* w :
       {static_cast<QWidget*>(CopiesLbl), static_cast<QWidget*>(CopiesDecBtn), static_cast<QWidget*>(CopiesIncBtn)})
    w->setVisible(copiesShown);
  QuantityFromDatabaseLbl->setVisible(FButton.QuantityFromDatabase && quantityShown);
  QuantityFromDatabaseBtn->setVisible(FButton.QuantityFromDatabase && quantityShown);

  // The result is not needed here. After a failure FConnectionReady stays false, and Activate
  // tries once more when it loads the lists.
  SetConnection();

  // The last column that is not hidden ends the chain of lists: with columns 1 to 3 shown and the
  // rest hidden it is 3. The rows to print, the button view and the quantity lookup all go by it,
  // so it has to be set before any of them runs. With everything hidden it stays 1.
  FMaxVisibleColumn = 1;
  for (int column = 1; column <= kColumns; ++column) {
    const TPanelColumn& c = FButton.Columns[size_t(column)];
    const size_t i = size_t(column - 1);
    Header[i]->setText(c.Name);
    Grid[i]->setHorizontalHeaderLabels({c.Name});
    const bool shown = !c.Hidden;
    GridPanel[i]->setVisible(shown);
    if (shown) FMaxVisibleColumn = column;
  }
  if (FButton.MultiSelect == int(TChosenRecordsMethod::MultipleRecords))
    Grid[size_t(FMaxVisibleColumn - 1)]->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Only the widgets are hidden. The grid is still filled, because LastColumnButtonClick selects
  // the row in it and ChosenRecords reads the row from there.
  if (FButton.LastColumnAsButtons) {
    const size_t last = size_t(FMaxVisibleColumn - 1);
    Header[last]->hide();
    LocateEdit[last]->hide();
    Grid[last]->hide();
  }
  if (first) {
    QList<TColumnChoice> choices;
    for (int column = 1; column <= kColumns; ++column) {
      const TPanelColumn& c = FButton.Columns[size_t(column)];
      // A column counts as locked only when it has a value to lock, the same test as for the
      // proposed values below.
      choices << TColumnChoice{!c.Name.isEmpty(), c.Hidden, c.LockValue && !c.DefaultValue.isEmpty()};
    }
    FHideSelectPanel = IsCompactDialog(choices);
  }
  if (!FHideSelectPanel) pnFields->hide();

  // Proposed values; a list stays disabled while every proposed value up to it is locked.
  bool allLocked = true;
  for (int column = 1; column <= kColumns; ++column) {
    // Example: columns 1 and 2 have locked values and column 3 a value that may be changed. Lists
    // 1 and 2 are disabled, and at column 3 allLocked turns false, so list 3 is enabled. A column
    // without a proposed value changes neither allLocked nor its list.
    const TPanelColumn& c = FButton.Columns[size_t(column)];
    const size_t i = size_t(column - 1);
    const bool locked = c.LockValue && !c.DefaultValue.isEmpty();
    if (!c.DefaultValue.isEmpty()) {
      LocateEdit[i]->setText(c.DefaultValue);
      LocateEdit[i]->setEnabled(!locked);
      allLocked = allLocked && locked;
      Grid[i]->setEnabled(!allLocked);
    }
    FieldLine[i]->setText(c.Name.isEmpty() || c.Hidden ? QString() : c.Name + QStringLiteral(": ") + c.DefaultValue);
    FieldLine[i]->setVisible(!FieldLine[i]->text().isEmpty());
  }
  // Tells the coming Activate to place the focus, and keeps a show event before that from
  // repeating the steps above.
  FShowWindow = true;
  if (first && FHideSelectPanel)
    MakeCompactDialog();
  else
    SetComboWidth();
  if (first)
    for (int column = 1; column <= kColumns; ++column)
      SetTag(Grid[size_t(column - 1)], ListTag(column, FButton.TabOrder));
  // Done after the controls have been shown, hidden, enabled and tagged, because the order is
  // built from the state they have at this moment.
  RebuildTabOrder();
  if (!FTabOrder.isEmpty()) FTabOrder.first()->setFocus();
  FFirstShow = false;
}

// The steps that can cancel the window come before the lists are loaded. Initial filtering fills
// the first search field, and the serial wait supplies the fixed filter value; both go into the
// queries that Activate builds. A refusal closes the window through ClosingTimer and not directly.
void TOperatorChooseRecordsForm::AfterShow() {
  if (InitialFilteringFromSecondDatabase && !DoInitialFiltering()) {
    ClosingTimer.start();
    return;
  }
  if (FButton.Columns[0].WaitForFilterData) {
    QString line;
    if (!WaitForSerialData || !WaitForSerialData(line)) {
      ClosingTimer.start();
      return;
    }
    // Must be set before Activate, since Source hands it to the first query. The print then
    // follows from PrintTimer, which prints only when the value leaves fewer than two records.
    FFixedValue = line;
    Activate();
    PrintTimer.start();
    return;
  }
  Activate();
}

void TOperatorChooseRecordsForm::MakeCompactDialog() {
  // The minimum size from the constructor would stop the window from shrinking, so it is lifted
  // before the size is computed. The new height then becomes the minimum.
  setMinimumWidth(0);
  pnGrids->hide();
  // The lines are asked for their own state with isHidden, because the panel around them may be
  // hidden at this point.
  pnFields->setVisible(std::any_of(FieldLine.begin(), FieldLine.end(), [](QLabel* l) { return !l->isHidden(); }));
  setMinimumHeight(0);
  adjustSize();
  resize(sizeHint());
  setMinimumHeight(height());
  // Centres the window in the given place. A window of 300 x 200 in a place of 800 x 600 at (100,
  // 50) goes to 250 + 100 = 350 and 200 + 50 = 250.
  if (pWidth > 0 && pHeight > 0)
    move(int(std::trunc((pWidth - width()) / 2.0)) + pLeft, int(std::trunc((pHeight - height()) / 2.0)) + pTop);
}

// The two lists grow together, so an index returned for the stops is also the index of the widget.
// Unreachable controls are passed along with their state and not dropped here.
void TOperatorChooseRecordsForm::RebuildTabOrder() {
  QList<QWidget*> candidates;
  QList<TTabStop> stops;
  for (QWidget* w : findChildren<QWidget*>()) {
    if (TagOf(w) <= 0) continue;
    candidates << w;
    stops << TTabStop{TagOf(w), Reachable(w)};
  }
  FTabOrder.clear();
  for (int index : TabOrder(stops)) FTabOrder << candidates[index];
}

bool TOperatorChooseRecordsForm::focusNextPrevChild(bool next) {
  QWidget* focused = focusWidget();
  // Tab out of the last visible search field prints at once, which lets the operator work through
  // the fields from the keyboard alone.
  if (next && focused && focused == LocateEdit[size_t(FMaxVisibleColumn - 1)]) {
    PrintBtnClick();
    return true;
  }
  const qsizetype at = FTabOrder.indexOf(focused);
  // A control outside the window's own order falls back to Qt's order. This also covers the case
  // where nothing has the focus.
  if (at < 0) return TLocalizedForm::focusNextPrevChild(next);
  const int to = NextTabPosition(int(at), int(FTabOrder.size()), !next);
  if (to >= 0) {
    FTabOrder[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(FTabOrder[to])) edit->selectAll();
  }
  // Reported as handled even when there was no position to go to, so that Qt does not move the
  // focus by its own order.
  return true;
}

void TOperatorChooseRecordsForm::FocusFirstControl() {
  // The last-column buttons do not take the focus, so their panel gets it. Otherwise the first
  // reachable control wins, in the order search fields, quantity, copies, printer, Print.
  if (FButton.LastColumnAsButtons) {
    GridPanel[size_t(FMaxVisibleColumn - 1)]->setFocus();
    return;
  }
  for (QLineEdit* edit : LocateEdit)
    if (Reachable(edit)) {
      edit->setFocus();
      edit->selectAll();
      return;
    }
  for (QLineEdit* edit : {QuantityEdit, CopiesEdit})
    if (Reachable(edit)) {
      edit->setFocus();
      edit->selectAll();
      return;
    }
  if (Reachable(cbPrinter)) {
    cbPrinter->setFocus();
    return;
  }
  PrintBtn->setFocus();
}

void TOperatorChooseRecordsForm::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  // FShares is empty until the first layout, so resizes before that are left out. The compact
  // window has no visible lists to share out.
  if (!FHideSelectPanel && !FShares.isEmpty()) SetComboWidth();
}

void TOperatorChooseRecordsForm::SetComboWidth() {
  QList<int> visible;
  for (int column = 1; column <= kColumns; ++column)
    if (!GridPanel[size_t(column - 1)]->isHidden()) visible << column;
  if (visible.isEmpty()) return;
  // The handles between the panels take space too: three visible panels in 1000 pixels with
  // handles of 5 leave 990 for the lists.
  int available = pnGrids->width() - pnGrids->handleWidth() * int(visible.size() - 1);
  // The widths from the settings are used only when the number of visible columns differs from the
  // number of shares. Otherwise the shares the operator set by dragging are kept.
  if (FShares.size() != visible.size()) {
    QList<int> widths;
    for (int column : visible) widths << FButton.Columns[size_t(column)].Width;
    FShares = ColumnShares(widths);
  }
  const QList<int> pixels = ColumnPanelWidths(qMax(0, available), FShares);
  QList<int> sizes;
  qsizetype v = 0;
  // QSplitter assigns sizes by position, hidden panels included, so a hidden column needs its 0
  // here. Without it the later sizes would go to the wrong panels.
  for (int column = 1; column <= kColumns; ++column)
    sizes << (GridPanel[size_t(column - 1)]->isHidden() ? 0 : pixels[v++]);
  pnGrids->setSizes(sizes);
}

void TOperatorChooseRecordsForm::SplitterMoved() {
  QList<int> widths;
  // The dragged widths are stored as shares and not as pixels, so the proportions survive the next
  // resize of the window.
  const QList<int> sizes = pnGrids->sizes();
  for (int column = 1; column <= kColumns; ++column)
    if (!GridPanel[size_t(column - 1)]->isHidden()) widths << sizes[column - 1];
  FShares = SharesOfWidths(widths);
}

void TOperatorChooseRecordsForm::StepEdit(QLineEdit* edit, int delta, int maximum) {
  // No result means the present text cannot be stepped. The field then keeps its text and the
  // operator gets the message.
  const std::optional<int> next = StepCount(edit->text(), delta, maximum);
  if (!next) {
    ShowMessage(GetLangText(QStringLiteral("strQuantityCopiesNotWhole")));
    return;
  }
  edit->setText(QString::number(*next));
}

void TOperatorChooseRecordsForm::hideEvent(QHideEvent* event) {
  TLocalizedForm::hideEvent(event);
  // With DatabaseUpdate the database is let go while the window is hidden, which includes the time
  // of a print. Dropping list 1 and the ready flag makes the next Activate connect and load again.
  if (FButton.DatabaseUpdate) {
    FLists[0].reset();
    FConnection->Close();
    FConnectionReady = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Connection and lists

QString TOperatorChooseRecordsForm::ConnectionStringOfFile() const {
  return ButtonDataFileConnectionString(DBase, FButton.ColumnNamesInFirstRow, FOptions.ResolveDatabase,
                                        FOptions.ProgramIni);
}

bool TOperatorChooseRecordsForm::SetConnection() {
  // An open connection with a loaded first list is reused, unless the button asks for fresh data
  // at each showing. In the other cases the connection is closed and opened anew.
  if (!FButton.DatabaseUpdate && FLists[0] && FConnectionReady) return true;
  FTable.clear();
  FConnectionReady = false;
  try {
    // Kind 0 is a database file whose connection string is built from its name; the other kinds
    // bring a stored connection string. An empty string ends the attempt without a message.
    const QString connectionString =
        FButton.DatabaseType != 0 ? FButton.ODBCConnectionString : ConnectionStringOfFile();
    if (connectionString.isEmpty()) return false;
    FConnection->Close();
    FConnection->SetMyConnectionString(connectionString);
    FConnection->Open();
    const QString table = FButton.DatabaseType != 0 ? FButton.ODBCTableName : FButton.TableName;
    // A query button may have no table, and then FTable stays empty. Outside query mode the name
    // is prepared even when blank, so the connection decides what happens with it.
    if (!QueryMode() || !table.trimmed().isEmpty()) FTable = FConnection->PrepareTable(table.trimmed());
    FConnectionReady = true;
    return true;
  } catch (const EMyException& e) {
    ShowError(e.Message());
    return false;
  }
}

void TOperatorChooseRecordsForm::ShowError(const QString& message) {
  FLastError = message;
  // One activation shows one list error: when three lists fail for the same reason, the operator
  // sees a single message, and the later texts are only kept in FLastError. The flag is set before
  // the message because the message box lets events in that may fail too.
  if (FErrorShown) return;
  FErrorShown = true;
  ShowMessage(FillPlaceholders(GetLangText(QStringLiteral("strRecordListFailed")), {message}));
}

// Collects the present state for the functions that build the SQL. Search texts and chosen values
// are read from the controls at the time of the call, so a source has to be taken again after a
// field or a list has changed.
TRecordListSource TOperatorChooseRecordsForm::Source() const {
  TRecordListSource source;
  source.QueryMode = QueryMode();
  source.Query = FButton.Query;
  source.Table = FTable;
  source.LocateMode = FLocate;
  source.AccurateFiltering = FAccurate;
  source.FixedField = FButton.Columns[0].Name;
  source.FixedValue = FFixedValue;
  source.PrintedNumbers = FPrintedNumbers;
  TMyADOConnection* connection = FConnection.get();
  // The function holds a plain pointer to the connection, so a source must not be kept longer than
  // this window.
  source.Quote = [connection](const QString& name) { return connection->QuoteIdentifier(name); };
  for (int column = 1; column <= kColumns; ++column) {
    TRecordListColumn& c = source.Columns[size_t(column - 1)];
    c.FieldName = FButton.Columns[size_t(column)].Name;
    c.Shown = !FButton.Columns[size_t(column)].Hidden;
    c.SearchText = LocateEdit[size_t(column - 1)]->text();
    c.Chosen = ChosenValue(column);
  }
  return source;
}

QVariant TOperatorChooseRecordsForm::ChosenValue(int column) const {
  const TLabelDataSet* list = List(column);
  if (!list || !list->Active() || list->RecordCount() == 0) return {};
  const int index = list->FindField(FButton.Columns[size_t(column)].Name);
  // Grid rows count from 0 and records from 1: grid row 4 is record 5. Without a current row (-1)
  // the first record is taken.
  const int row = qMax(0, Grid[size_t(column - 1)]->currentRow()) + 1;
  // A field name that the list does not contain falls back to the first field.
  return list->ValueAt(row, index < 0 ? 0 : index);
}

QString TOperatorChooseRecordsForm::CurrentText(int column) const {
  const QVariant v = ChosenValue(column);
  return v.isNull() ? QString() : v.toString();
}

bool TOperatorChooseRecordsForm::OpenList(int column, const TBoundQuery& query) {
  const size_t i = size_t(column - 1);
  // The new list is opened in a local variable and replaces the old one only on success. On
  // failure the old list is dropped as well, so the grid does not keep rows that belong to an
  // earlier query.
  auto list = std::make_shared<TLabelDataSet>(TLabelDataSet::Query(*FConnection, query.Sql, query.Values));
  try {
    list->Open();
  } catch (const EMyException& e) {
    FLists[i].reset();
    FillGrid(column);
    ShowError(e.Message());
    return false;
  }
  FLists[i] = list;
  FillGrid(column);
  if (column == 1 && FOptions.Debug) Grid[0]->setToolTip(query.Sql.section(u'\n', 0, 0));
  return true;
}

void TOperatorChooseRecordsForm::FillGrid(int column) {
  const size_t i = size_t(column - 1);
  QTableWidget* grid = Grid[i];
  const TLabelDataSet* list = FLists[i].get();
  grid->clearContents();
  // A missing list leaves an empty grid, which is how OpenList clears the display after a failure.
  grid->setRowCount(list ? list->RecordCount() : 0);
  if (!list) return;
  const int index = qMax(0, list->FindField(FButton.Columns[size_t(column)].Name));
  for (int row = 1; row <= list->RecordCount(); ++row)
    grid->setItem(row - 1, 0, new QTableWidgetItem(list->ValueAt(row, index).toString()));
  // Moving the row from code does not count as a choice by the operator: ColumnSelectionChanged is
  // tied to key and mouse releases and not to the grid's selection signal. Filling a grid
  // therefore starts no further queries.
  if (list->RecordCount() > 0) grid->setCurrentCell(0, 0);
}

void TOperatorChooseRecordsForm::MoveToPrefix(int column, const QString& text) {
  QTableWidget* grid = Grid[size_t(column - 1)];
  // Goes to the first row that begins with the text, with case taken into account: "AB" skips
  // "abc" and stops at "ABC". When nothing matches, the current row stays.
  for (int row = 0; row < grid->rowCount(); ++row)
    if (grid->item(row, 0) && grid->item(row, 0)->text().startsWith(text)) {
      grid->setCurrentCell(row, 0);
      return;
    }
}

void TOperatorChooseRecordsForm::Activate() {
  FIsInvalidValue = false;
  // A new activation may report an error again, even if the one before it has already done so.
  FErrorShown = false;
  // Lists that are loaded are kept on a return from printing, together with the operator's choice.
  // They are read again only when there is no first list or the button wants fresh data.
  if (!FLists[0] || FButton.DatabaseUpdate) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor of this local object restores the cursor on every way out of the block, an
    // exception included.
    struct TRestore {
      ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // For an administrator the numbers stay empty, so Source passes none on. When the file cannot
    // be read the error is shown and the lists still load, also with no numbers.
    FPrintedNumbers.clear();
    if (!FOptions.Administrator) {
      try {
        FPrintedNumbers = ReadPrintedNumbers(PrintedNumbersFile(
            FPanel.ReadString(FSection, QStringLiteral("FilterFileFolder"), QString()),
            FPanel.ReadString(FSection, QStringLiteral("FilterFileName"), QString()), FOptions.ProgramFolder));
      } catch (const EMyException& e) {
        ShowError(e.Message());
      }
    }
    if (FConnectionReady || SetConnection()) {
      try {
        if (OpenList(1, FirstColumnList(Source()))) {
          QLineEdit* edit = LocateEdit[0];
          // The field takes the value of the first row when it is empty or the data are reloaded.
          // A text that stays, such as a locked or proposed value, is used in locate mode to find
          // its row.
          if (edit->isEnabled() && (edit->text().isEmpty() || FButton.DatabaseUpdate))
            edit->setText(CurrentText(1));
          else if (FLocate)
            MoveToPrefix(1, edit->text());
        }
      } catch (const EMyException& e) {
        ShowError(e.Message());
      }
      // With one visible column the refresh of column 2 returns at once, so the steps for the end
      // of the chain have to be done here.
      if (FMaxVisibleColumn == 1) {
        if (FButton.LastColumnAsButtons) BuildLastColumnButtons();
        LookUpQuantityFromDatabase();
      }
      RefreshColumnQuery(2);
    }
  }
  // The focus is placed once for a showing. An Activate without a new showing leaves it where the
  // operator has it.
  if (FShowWindow) {
    FocusFirstControl();
    FShowWindow = false;
  }
}

void TOperatorChooseRecordsForm::RefreshColumnQuery(int column) {
  // Column 1 has its own query in Activate. A hidden column ends the chain here, without the
  // lookup for the last column.
  if (column <= 1 || column > kColumns || FButton.Columns[size_t(column)].Hidden) return;
  const size_t i = size_t(column - 1);
  const TPanelColumn& settings = FButton.Columns[size_t(column)];
  if (!settings.Name.isEmpty()) {
    bool opened = false;
    try {
      // The source is read anew for this column, so it contains the texts and rows that the
      // previous step of the chain has just set.
      opened = OpenList(column, CascadeList(Source(), column));
    } catch (const EMyException& e) {
      ShowError(e.Message());
    }
    if (opened) {
      QLineEdit* edit = LocateEdit[i];
      // A disabled field keeps its locked value in both modes. In query mode the typed text is
      // kept as well, except that locate mode fills an empty field.
      const bool fill = FLocate ? (edit->isEnabled() && (!QueryMode() || edit->text().isEmpty()))
                                : (!QueryMode() && edit->isEnabled());
      if (fill)
        edit->setText(CurrentText(column));
      else if (FLocate)
        MoveToPrefix(column, settings.DefaultValue.isEmpty() ? edit->text() : settings.DefaultValue);
    }
  }
  // The next list depends on the row and text set above, so it is refreshed only now. A column
  // without a name opens no list but still passes the chain on.
  if (column < FMaxVisibleColumn) {
    RefreshColumnQuery(column + 1);
  } else if (column == FMaxVisibleColumn) {
    if (FButton.LastColumnAsButtons) BuildLastColumnButtons();
    LookUpQuantityFromDatabase();
  }
}

void TOperatorChooseRecordsForm::ApplyColumnSearch(int column) {
  // Whatever started this search, a delayed one is no longer needed. Leaving the timer running
  // would repeat the query.
  tmTimer.stop();
  FPendingSearch = 0;
  if (column < 1 || column > kColumns) return;
  if (FLocate) {
    MoveToPrefix(column, LocateEdit[size_t(column - 1)]->text());
  } else if (!FButton.Columns[size_t(column)].Name.isEmpty()) {
    const TBoundQuery query = SearchList(Source(), column);
    // With the flag raised ShowError only records the text. The old state is put back afterwards,
    // so list errors of the refresh below are still reported.
    const bool shownBefore = FErrorShown;
    FErrorShown = true;  // a failed search says "Invalid value", not the list error
    bool opened = false;
    try {
      opened = OpenList(column, query);
    } catch (const EMyException&) {
    }
    FErrorShown = shownBefore;
    if (!opened) {
      ShowMessage(GetLangText(QStringLiteral("strInvalidValue")) + u'!');
      // Makes LocateEditKeyUp ignore the next key release, so that one key stroke does not start
      // the failed search again straight after the message.
      FIsInvalidValue = true;
    }
  }
  if (column < kColumns) RefreshColumnQuery(column + 1);
  // When the searched column is the last visible one, the refresh above does nothing, so the
  // quantity is looked up here.
  if (FButton.QuantityFromDatabase && column == FMaxVisibleColumn) LookUpQuantityFromDatabase();
}

void TOperatorChooseRecordsForm::ColumnSelectionChanged(int column) {
  LocateEdit[size_t(column - 1)]->setText(CurrentText(column));
  // The texts of the later fields belong to the previous choice and would be passed to the next
  // queries as search texts. They are cleared before the refresh, which then runs through the
  // later lists by itself.
  for (int later = column + 1; later <= kColumns; ++later) LocateEdit[size_t(later - 1)]->clear();
  if (column < kColumns) RefreshColumnQuery(column + 1);
}

void TOperatorChooseRecordsForm::LocateEditKeyUp(int column, int key) {
  if (FIsInvalidValue) {
    FIsInvalidValue = false;
    return;
  }
  if (column == 1) FChangeLocate1 = true;
  if (FLocate || FAutomatic) {
    if (FDelay > 0) {
      // Each key restarts the timer, so only a pause starts the search. With a delay of 200 ms,
      // keys at 0, 150 and 300 ms give one search at 500 ms. Only one column can be pending, and
      // typing in another field replaces it.
      FPendingSearch = column;
      tmTimer.start(FDelay);
    } else {
      ApplyColumnSearch(column);
    }
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    ApplyColumnSearch(column);
  }
}

bool TOperatorChooseRecordsForm::eventFilter(QObject* watched, QEvent* event) {
  if (!FControlsReady) return TLocalizedForm::eventFilter(watched, event);
  for (size_t i = 0; i < size_t(kColumns); ++i) {
    const int column = ColumnOfIndex(i);
    if (watched == LocateEdit[i] && event->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // The release of Tab reaches the field that has just received the focus, so it says nothing
      // about typing there.
      if (key != Qt::Key_Tab && key != Qt::Key_Backtab) LocateEditKeyUp(column, key);
    } else if (watched == LocateEdit[i] && event->type() == QEvent::KeyPress) {
      // Enter searches; it must not also press the default Print button.
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Only the press is swallowed. The release still arrives and is what starts the search in
      // LocateEditKeyUp.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    } else if ((watched == Grid[i] && event->type() == QEvent::KeyRelease) ||
               (watched == Grid[i]->viewport() && event->type() == QEvent::MouseButtonRelease)) {
      // By the time of the release the grid has already moved its current row, so the new value
      // can be read. In button view the hidden grid of the last column is left out.
      if (!(FButton.LastColumnAsButtons && column == FMaxVisibleColumn)) ColumnSelectionChanged(column);
    } else if (watched == GridPanel[i] && event->type() == QEvent::Resize && FButton.LastColumnAsButtons &&
               column == FMaxVisibleColumn) {
      // The buttons are placed by hand and not by a layout, so they have to follow the size of
      // their panel here.
      LayoutLastColumnButtons();
    }
  }
  return TLocalizedForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The last column as buttons, the quantity from the database

void TOperatorChooseRecordsForm::BuildLastColumnButtons() {
  const size_t i = size_t(FMaxVisibleColumn - 1);
  // The buttons mirror the rows of the last list and are made anew after each load. Without a list
  // none remain.
  qDeleteAll(FLastButtons);
  FLastButtons.clear();
  LocateEdit[i]->hide();
  Grid[i]->hide();
  const TLabelDataSet* list = FLists[i].get();
  if (!list) return;
  const int index = qMax(0, list->FindField(FButton.Columns[size_t(FMaxVisibleColumn)].Name));
  for (int row = 1; row <= list->RecordCount(); ++row) {
    auto* button = new QPushButton(list->ValueAt(row, index).toString(), GridPanel[i]);
    button->setFocusPolicy(Qt::NoFocus);
    // The button's number is also the row of the hidden grid, so the buttons must be created in
    // the order of the records.
    const int n = row - 1;
    connect(button, &QPushButton::clicked, this, [this, n] { LastColumnButtonClick(n); });
    button->show();
    FLastButtons << button;
  }
  LayoutLastColumnButtons();
}

void TOperatorChooseRecordsForm::LayoutLastColumnButtons() {
  if (FLastButtons.isEmpty()) return;
  const QWidget* panel = GridPanel[size_t(FMaxVisibleColumn - 1)];
  const QList<QRect> rects = LastColumnButtonRects(int(FLastButtons.size()), FButton.LastColumnButtonsColumnsCount,
                                                   FButton.LastColumnButtonsRowsCount, panel->size());
  for (qsizetype n = 0; n < FLastButtons.size(); ++n) FLastButtons[n]->setGeometry(rects[n]);
}

void TOperatorChooseRecordsForm::LastColumnButtonClick(int index) {
  // The row is selected before anything else because the print takes its record from the grid's
  // selection.
  Grid[size_t(FMaxVisibleColumn - 1)]->setCurrentCell(index, 0);
  // Kept in a member because PrintBtnClick hands it to ChosenRecords. It is cleared after the
  // print, so that a later print from the Print button carries no caption.
  FLastCaption = FLastButtons.value(index) ? FLastButtons[index]->text() : QString();
  LookUpQuantityFromDatabase(FLastCaption);
  PrintBtnClick();
  FLastCaption.clear();
}

void TOperatorChooseRecordsForm::LookUpQuantityFromDatabase(const QString& caption) {
  if (!FButton.QuantityFromDatabase || FButton.QuantityFromDatabaseField.isEmpty()) return;
  try {
    // The caption counts only in button view. When the query finds no record, the button keeps the
    // value it had before.
    const TBoundQuery query = QuantityLookup(Source(), FButton.QuantityFromDatabaseField, FMaxVisibleColumn,
                                             FButton.LastColumnAsButtons ? caption : QString());
    TLabelDataSet lookup = TLabelDataSet::Query(*FConnection, query.Sql, query.Values);
    lookup.Open();
    if (lookup.RecordCount() > 0 && lookup.FieldCount() > 0)
      QuantityFromDatabaseBtn->setText(lookup.ValueAt(1, 0).toString());
    lookup.Close();
  } catch (const EMyException& e) {
    ShowError(e.Message());
  }
}

// ---------------------------------------------------------------------------------------------
// Initial filtering, triggers, printing

bool TOperatorChooseRecordsForm::DoInitialFiltering() {
  QString value;
  int left = FButton.InitialFilteringInputBoxXPos;
  int top = FButton.InitialFilteringInputBoxYPos;
  // The position goes in as the stored one and comes back as the operator left it. It is saved
  // only after a confirmed question.
  const bool confirmed = AskInitialValue && AskInitialValue(value, left, top);
  if (!confirmed) return false;
  FPanel.WriteInteger(FSection, QStringLiteral("InitialFilteringInputBoxXPos"), left);
  FPanel.WriteInteger(FSection, QStringLiteral("InitialFilteringInputBoxYPos"), top);
  try {
    // Inside the try block because writing the file can fail as well. That is then reported like a
    // failed search, and AfterShow closes the window.
    FPanel.UpdateFile();
    TInitialFilteringRequest request;
    request.ConnectionString = FButton.InitialFilteringConnectionString;
    request.Table = FButton.InitialFilteringTableName;
    request.SearchField = FButton.InitialFilteringSearchFieldName;
    request.ResultField = FButton.InitialFilteringResultFieldName;
    request.Query = FButton.InitialFilteringQuery;
    request.Value = value;
    // The result lands in the first search field. Activate runs after this and builds the first
    // list from it.
    LocateEdit[0]->setText(RunInitialFiltering(request));
    return true;
  } catch (const EMyException& e) {
    ShowMessage(e.Message());
    return false;
  }
}

void TOperatorChooseRecordsForm::PrintTimerTimer() {
  // The timer repeats, so it is stopped before a print can open a question and let it fire again.
  PrintTimer.stop();
  int last = 0;
  for (int column = kColumns; column >= 1; --column)
    if (!FButton.Columns[size_t(column)].Hidden) {
      last = column;
      break;
    }
  // One candidate left prints; none (the value matched nothing) is said by the print; several
  // wait for the operator.
  if (last == 0 || !FLists[size_t(last - 1)] || FLists[size_t(last - 1)]->RecordCount() < 2) PrintBtnClick();
}

void TOperatorChooseRecordsForm::ModbusValueReceived(const QString& value) {
  // A trigger that comes while a print (or its question) is under way is not a second print
  // inside the first: it waits for that print to end (the latest value, one print).
  if (FPrinting) {
    FPendingModbusValue = value;
    return;
  }
  // Does by code what the operator would do by hand: fill field 1, search, print. The flag is up
  // only during the print, where ChosenRecords copies it.
  LocateEdit[0]->setText(value);
  ApplyColumnSearch(1);
  FModbusTriggered = true;
  PrintBtnClick();
  FModbusTriggered = false;
}

void TOperatorChooseRecordsForm::ServePendingModbusTrigger() {
  if (!FPendingModbusValue || FPrinting) return;
  // The waiting value is taken out before it is served, so it is handled once. If a new print is
  // under way by then, ModbusValueReceived stores it again.
  const QString value = *std::exchange(FPendingModbusValue, std::nullopt);
  // Closed by the print before it: nobody prints it, and the log says so.
  if (!isVisible()) {
    LogUnservedModbusTrigger(value);
    return;
  }
  ModbusValueReceived(value);
}

void TOperatorChooseRecordsForm::LogUnservedModbusTrigger(const QString& value) {
  if (TMyApplication* settings = MyApplication())
    settings->SaveToErrorLog(
        QStringLiteral("Modbus trigger %1 came while a print was under way and the record window closed after it: "
                       "not printed")
            .arg(value));
}

TChosenRecords TOperatorChooseRecordsForm::ChosenRecords(const QString& caption) const {
  TChosenRecords chosen;
  chosen.Window = const_cast<TOperatorChooseRecordsForm*>(this);
  chosen.Panel = &FPanel;
  chosen.Section = FSection;
  chosen.PanelName = PanelName;
  chosen.LabelNames = LabelName;
  chosen.DatabaseName = DBase;
  chosen.ChangeDatabase = ChangeDatabase;
  chosen.QueryMode = QueryMode();
  // Setting 1 prints all selected rows and 3 the result of the initial filtering. Other values
  // mean a single record.
  chosen.Method = FButton.MultiSelect == 1   ? TChosenRecordsMethod::MultipleRecords
                  : FButton.MultiSelect == 3 ? TChosenRecordsMethod::InitialFiltering
                                             : TChosenRecordsMethod::SingleRecord;
  chosen.CompactDialog = FHideSelectPanel;
  chosen.ModbusTriggered = FModbusTriggered;
  if (pWidth > 0) chosen.Place = QRect(pLeft, pTop, pWidth, pHeight);
  chosen.Quantity = QuantityEdit->text().toInt();
  chosen.Copies = CopiesEdit->text().toInt();
  // A hidden printer box means the operator was not asked, so the button's default printer counts.
  // A visible box on item 0 gives an empty name, and one on a later item gives that printer.
  chosen.PrinterIndex = cbPrinter->isHidden() ? 0 : cbPrinter->currentIndex();
  chosen.PrinterName = cbPrinter->isHidden()           ? FButton.DefaultPrinter
                       : cbPrinter->currentIndex() > 0 ? cbPrinter->currentText()
                                                       : QString();
  if (!QuantityFromDatabaseBtn->isHidden()) chosen.QuantityFromDatabase = QuantityFromDatabaseBtn->text();

  const int last = FMaxVisibleColumn;
  const size_t l = size_t(last - 1);
  chosen.Rows = FLists[l];
  QList<int> rows;
  // Rows are handed over as record numbers from 1, hence the + 1. Without a selection the current
  // row is taken, or the first record when there is no current row.
  if (chosen.Method == TChosenRecordsMethod::MultipleRecords)
    for (const QModelIndex& index : Grid[l]->selectionModel()->selectedRows()) rows << index.row() + 1;
  if (rows.isEmpty() && FLists[l] && FLists[l]->RecordCount() > 0) rows << qMax(0, Grid[l]->currentRow()) + 1;
  chosen.ChosenRows = rows;
  const TRecordListSource source = Source();
  for (int row : rows) {
    // Each chosen row gets its own list of field and value pairs, in the order of ChosenRows. With
    // "A1" chosen in column 1 and the rows "5" and "7" selected in column 2, the keys are (A1, 5)
    // and (A1, 7).
    QList<TFieldValue> key;
    if (!source.FixedField.isEmpty() && !source.FixedValue.isEmpty())
      key << TFieldValue{source.FixedField, source.FixedValue};
    for (int column = 1; column <= last; ++column) {
      const QString field = FButton.Columns[size_t(column)].Name;
      // A column on the same field as the fixed filter is skipped, since that filter already
      // supplies its value.
      if (field.isEmpty() || field == source.FixedField || FButton.Columns[size_t(column)].Hidden) continue;
      const TLabelDataSet* list = List(column);
      QVariant value;
      // Only the last column differs from row to row. The others use their current row, or the
      // text of the search field when they have no open list.
      if (column == last && list && list->RecordCount() > 0)
        value = list->ValueAt(row, qMax(0, list->FindField(field)));
      else if (list && list->Active())
        value = ChosenValue(column);
      else
        value = LocateEdit[size_t(column - 1)]->text();
      key << TFieldValue{field, value};
    }
    chosen.ChosenKeys << key;
  }
  chosen.Conditions = SearchWhereValues(source, last, FButton.LastColumnAsButtons ? caption : QString());
  return chosen;
}

void TOperatorChooseRecordsForm::PrintBtnClick() {
  // Messages and questions of a print let events in: a trigger, timer or key then starts no
  // second print inside the first.
  if (FPrinting) return;
  // Set and cleared by an object, so that every return below ends the print state.
  struct TPrintingFlag {
    TOperatorChooseRecordsForm& Form;
    explicit TPrintingFlag(TOperatorChooseRecordsForm& form) : Form(form) { Form.FPrinting = true; }
    ~TPrintingFlag() {
      Form.FPrinting = false;
      // A trigger that waited is served once this print has returned, from the event loop.
      if (Form.FPendingModbusValue) QTimer::singleShot(0, &Form, [form = &Form] { form->ServePendingModbusTrigger(); });
    }
  } printing(*this);
  // A search still waiting for its delay is carried out first. Otherwise the print would use the
  // list from before the last keys.
  if (FPendingSearch > 0) ApplyColumnSearch(FPendingSearch);
  bool quantityOk = false, copiesOk = false;
  QuantityEdit->text().toInt(&quantityOk);
  CopiesEdit->text().toInt(&copiesOk);
  // A blank visible field is refused. A blank hidden one cannot be corrected by the operator and
  // is set to 1 further down.
  if ((!QuantityEdit->isHidden() && !quantityOk) || (!CopiesEdit->isHidden() && !copiesOk)) {
    ShowMessage(GetLangText(QStringLiteral("strQuantityCopiesNotWhole")));
    FocusFirstControl();
    return;
  }
  // Printing takes no quantity below 1: refused here, while the window still shows and before
  // anything is asked or opened.
  if (!QuantityEdit->isHidden() && QuantityEdit->text().toInt() < 1) {
    ShowMessage(FillPlaceholders(GetLangText(QStringLiteral("strBadQuantity")),
                                 {QString::number(QuantityEdit->text().toInt())}));
    FocusFirstControl();
    return;
  }
  // A value awaited from the serial device that finds no record prints nothing; the button
  // says so in its own words.
  const TLabelDataSet* first = List(1);
  if (FButton.Columns[0].WaitForFilterData && LocateEdit[0]->text().isEmpty() &&
      (!first || first->RecordCount() == 0)) {
    const QString notFound = FPanel.ReadString(FSection, QStringLiteral("ReceivedValueNotFound"), QString());
    ShowMessage(notFound.isEmpty() ? GetLangText(QStringLiteral("strSearchValueNotFound")) + u'!' : notFound);
    FocusFirstControl();
    return;
  }
  if (!quantityOk) QuantityEdit->setText(QStringLiteral("1"));
  if (!copiesOk) CopiesEdit->setText(QStringLiteral("1"));
  // The first search text must begin the value chosen in list 1.
  const QString typed = LocateEdit[0]->text();
  // The case of the letters does not matter here: "ab" agrees with "AB12", while "AX" is refused.
  // An empty field accepts the current row.
  if (!typed.isEmpty() && !CurrentText(1).startsWith(typed, Qt::CaseInsensitive)) {
    ShowMessage(GetLangText(QStringLiteral("strSearchValueNotFound")) + u'!');
    FocusFirstControl();
    return;
  }
  if (!PrintChosen) {
    ShowMessage(GetLangText(QStringLiteral("strRecordWindowNotAvailable")));
    return;
  }
  // The choice is read before the window hides, because hideEvent may drop the first list and
  // close the connection.
  const TChosenRecords chosen = ChosenRecords(FLastCaption);
  hide();
  const TChosenRecordsResult result = PrintChosen(chosen);
  // Field 1 counts as untouched again, so merely leaving it does not repeat its search.
  FChangeLocate1 = false;
  LogoutUser = result.LogoutUser;
  if (result.CloseWindow || result.LogoutUser) {
    done(QDialog::Accepted);
    return;
  }
  // Set before show, so that the show event skips the first-showing steps and the operator's
  // entries survive. Activate then places the focus and, where needed, loads fresh data.
  FShowWindow = true;
  show();
  Activate();
}

// ---------------------------------------------------------------------------------------------

bool ShowOperatorChooseRecords(TMainForm& mainForm, TMyIniFile& panel, const QString& section, const QString& panelName,
                               bool autostarted, const QRect& place) {
  TMyApplication* settings = MyApplication();
  TRecordWindowOptions options;
  options.ProgramIni = mainForm.GetIniFile();
  // Without application settings the user counts as administrator, and the printed numbers are not
  // read.
  options.Administrator = !settings || settings->UserLevel == ulAdmin;
  options.Debug = settings && settings->Debug;
  if (settings)
    for (const auto& printer : settings->DefinedPrintersList) options.PrinterNames << printer->PrinterName;
  options.ProgramFolder = Folders::ProgramFolder();
  options.PortSettingsFile = QDir(options.ProgramFolder).filePath(QStringLiteral("Verolant.ini"));
  if (settings)
    options.ResolveDatabase = [settings](const QString& stored) {
      return settings->SearchLabelDatabasePath(stored, QString());
    };
  const TPanelButton button = ReadPanelButton(panel, section);
  TOperatorChooseRecordsForm form(panel, section, options, &mainForm);
  form.PanelName = panelName;
  QString caption = ExpandCaptionKeys(button.Caption, panel, section);
  // The button's caption may contain shortcut marks and line breaks, which do not suit a title
  // bar: "&Box\nlabel" becomes "Box / label".
  caption.remove(QLatin1Char('&'));
  caption.replace(QLatin1Char('\n'), QStringLiteral(" / "));
  form.setWindowTitle(caption);
  // These members are used when the window is shown and when it prints, so they are filled in
  // before exec.
  form.LabelName = button.LabelName;
  form.DBase = button.DatabaseName;
  form.ChangeDatabase = panel.ReadBool(QStringLiteral("Panel"), QStringLiteral("UpdateButtonsOnShow"), false);
  form.InitialFilteringFromSecondDatabase = button.ButtonAction == 3 || button.MultiSelect == 3;
  form.PrintChosen = [&mainForm](const TChosenRecords& chosen) { return PrintChosenRecords(mainForm, chosen); };
  if (!place.isEmpty()) form.SetPosition(place.x(), place.y(), place.width(), place.height());
  // A button pressed by itself in a program started minimised keeps out of the way.
  if (autostarted && settings && settings->Minimized) form.setWindowState(form.windowState() | Qt::WindowMinimized);
  form.exec();
  // The dialog's own result is not used. The caller learns only whether the last print asked for
  // the user to be logged out.
  return form.LogoutUser;
}
