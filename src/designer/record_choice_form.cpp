/*
 * Lets the user look through a table, search it and choose which records to print and where
 * quantity and copies come from. With FWindow the form shows a label window's table and moves that
 * label along; with FStart it shows a database of its own and starts prints from it. ShownTable
 * hides that difference from grid and search. showEvent loads the table and Values into the
 * controls, and done reads them back on OK. FShowing is set while code fills the controls, so that
 * their signals start no search and move no record.
 */
#include "designer/record_choice_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/edit_checks.h"
#include "base/my_exception.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/record_grid_model.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/record_search.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "production/start_database.h"

namespace {

const QString kDatabaseSettings = QStringLiteral("DatabaseSettings");

template <typename T>
T* NamedChoiceWidget(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Typing is limited to digits and five places, but numbers such as 0 or 99999 still get through;
// CheckEdits tests the bounds later.
QLineEdit* NumberEdit(QWidget* parent, const char* name) {
  auto* edit = NamedChoiceWidget(new QLineEdit(parent), name);
  static const QRegularExpression digits(QStringLiteral("[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(digits, edit));
  edit->setMaxLength(5);
  edit->setMaximumWidth(70);
  return edit;
}

QToolButton* NavigatorButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
  auto* button = NamedChoiceWidget(new QToolButton(parent), name);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setAutoRaise(true);
  return button;
}

QString ChoiceGroupCaption(const char* key) { return QStringLiteral(" ") + GetLangText(key) + QStringLiteral(" "); }

QString ChoiceCaption(const char* key) { return GetLangText(key) + QStringLiteral(":"); }

}  // namespace

TViewDatabaseForm::TViewDatabaseForm(TMDIChild& window, TDesignerDialogs& dialogs, QWidget* parent)
    : TLocalizedForm(parent), FWindow(&window), FDialogs(dialogs), FModel(new TRecordGridModel(this)) {
  // The buttons exist only after CreateControls, so hiding them has to follow it.
  CreateControls();
  // The customer functions and another database belong to the start database alone.
  for (QPushButton* button : {OpenDatabaseBtn, PrintProductLabelsBtn, PrintBoxLabelsBtn}) button->setVisible(false);
  FinishCreate();
}

TViewDatabaseForm::TViewDatabaseForm(TStartDatabase& database, TDesignerDialogs& dialogs, TMyIniFile* ini,
                                     QWidget* parent)
    : TLocalizedForm(parent), FStart(&database), FIni(ini), FDialogs(dialogs), FModel(new TRecordGridModel(this)) {
  CreateControls();
  // An empty string stands for a cancelled dialog, and ChooseDatabase takes it so.
  AskDatabaseFile = [this] {
    TFileDialogRequest request;
    request.Caption = GetLangText(QStringLiteral("strOpen"));
    request.Filters = {
        GetLangText(QStringLiteral("strDatabaseFiles")) +
            QStringLiteral(" (%1 *.dbf *.dat *.txt *.csv *.xls *.xlsx *.mdb *.accdb)").arg(SQLiteFilePatterns()),
        GetLangText(QStringLiteral("strAllFiles")) + QStringLiteral(" (*)")};
    if (MyApplication()) request.Folder = MyApplication()->GetDefaultDatabasePath(QString());
    const QStringList chosen = FDialogs.ChooseFilesToOpen(this, request);
    return chosen.isEmpty() ? QString() : chosen.front();
  };
  FinishCreate();
}

// Creates and connects the controls for both modes alike. Captions come from LocalizeFromRes and
// values from LoadControls, so nothing here depends on the language or the table.
void TViewDatabaseForm::CreateControls() {
  setObjectName(QStringLiteral("ViewDatabaseForm"));
  setProperty("Tag", 1);  // laid out by its layouts

  SearchGBox = NamedChoiceWidget(new QGroupBox(this), "SearchGBox");
  ColumnLbl = new QLabel(SearchGBox);
  FieldListBox = NamedChoiceWidget(new QComboBox(SearchGBox), "FieldListBox");
  FieldListBox->setMinimumContentsLength(14);
  ValueLbl = new QLabel(SearchGBox);
  ValueEdit = NamedChoiceWidget(new QLineEdit(SearchGBox), "ValueEdit");
  SearchBtn = NamedChoiceWidget(new QPushButton(SearchGBox), "SearchBtn");
  IncrementalSearchChBox = NamedChoiceWidget(new QCheckBox(SearchGBox), "IncrementalSearchChBox");
  auto* searchLayout = new QGridLayout(SearchGBox);
  searchLayout->addWidget(ColumnLbl, 0, 0);
  searchLayout->addWidget(FieldListBox, 1, 0);
  searchLayout->addWidget(ValueLbl, 0, 1);
  searchLayout->addWidget(ValueEdit, 1, 1);
  searchLayout->addWidget(SearchBtn, 1, 2);
  searchLayout->addWidget(IncrementalSearchChBox, 1, 3);
  searchLayout->setColumnStretch(1, 1);

  DBGrid = NamedChoiceWidget(new QTableView(this), "DBGrid");
  DBGrid->setModel(FModel);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->setWordWrap(false);
  DBGrid->verticalHeader()->setDefaultSectionSize(DBGrid->fontMetrics().height() + 6);
  // Column widths from the title and the first records, as a glance at the table shows them.
  DBGrid->horizontalHeader()->setResizeContentsPrecision(8);

  FirstBtn = NavigatorButton(this, "FirstBtn", QStyle::SP_MediaSkipBackward);
  PriorBtn = NavigatorButton(this, "PriorBtn", QStyle::SP_MediaSeekBackward);
  NextBtn = NavigatorButton(this, "NextBtn", QStyle::SP_MediaSeekForward);
  LastBtn = NavigatorButton(this, "LastBtn", QStyle::SP_MediaSkipForward);
  SelectedCaptionLbl = new QLabel(this);
  NoOfSelectedRecordsLbl = NamedChoiceWidget(new QLabel(QStringLiteral("0"), this), "NoOfSelectedRecordsLbl");
  auto* navigator = new QHBoxLayout;
  for (QToolButton* button : {FirstBtn, PriorBtn, NextBtn, LastBtn}) navigator->addWidget(button);
  navigator->addStretch();
  navigator->addWidget(SelectedCaptionLbl);
  navigator->addWidget(NoOfSelectedRecordsLbl);

  PrintGroupBox = NamedChoiceWidget(new QGroupBox(this), "PrintGroupBox");
  PrintCurrentRBtn = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintCurrentRBtn");
  PrintFromCurrentQtyBtn = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintFromCurrentQtyBtn");
  RangeQtyEdit = NumberEdit(PrintGroupBox, "RangeQtyEdit");
  PiecesLbl = new QLabel(PrintGroupBox);
  PrintFromCurrentRBtn = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintFromCurrentRBtn");
  PrintRangeRBtn = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintRangeRBtn");
  FromLbl = new QLabel(PrintGroupBox);
  FromEdit = NumberEdit(PrintGroupBox, "FromEdit");
  ToLbl = new QLabel(PrintGroupBox);
  ToEdit = NumberEdit(PrintGroupBox, "ToEdit");
  PrintChosen = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintChosen");
  PrintAllRBtn = NamedChoiceWidget(new QRadioButton(PrintGroupBox), "PrintAllRBtn");
  auto* ranges = new QButtonGroup(this);
  for (QRadioButton* option :
       {PrintCurrentRBtn, PrintFromCurrentQtyBtn, PrintFromCurrentRBtn, PrintRangeRBtn, PrintChosen, PrintAllRBtn})
    ranges->addButton(option);
  auto* printLayout = new QGridLayout(PrintGroupBox);
  printLayout->addWidget(PrintCurrentRBtn, 0, 0, 1, 5);
  printLayout->addWidget(PrintFromCurrentQtyBtn, 1, 0);
  printLayout->addWidget(RangeQtyEdit, 1, 1);
  printLayout->addWidget(PiecesLbl, 1, 2);
  printLayout->addWidget(PrintFromCurrentRBtn, 2, 0, 1, 5);
  printLayout->addWidget(PrintRangeRBtn, 3, 0);
  printLayout->addWidget(FromLbl, 3, 1, Qt::AlignRight);
  printLayout->addWidget(FromEdit, 3, 2);
  printLayout->addWidget(ToLbl, 3, 3, Qt::AlignRight);
  printLayout->addWidget(ToEdit, 3, 4);
  printLayout->addWidget(PrintChosen, 4, 0, 1, 5);
  printLayout->addWidget(PrintAllRBtn, 5, 0, 1, 5);

  NoOfLabelGBox = NamedChoiceWidget(new QGroupBox(this), "NoOfLabelGBox");
  QuantityFromDatabaseChBox = NamedChoiceWidget(new QCheckBox(NoOfLabelGBox), "QuantityFromDatabaseChBox");
  QuantityFieldCaption = new QLabel(NoOfLabelGBox);
  LabelQuantityFieldLbl = NamedChoiceWidget(new QLabel(NoOfLabelGBox), "LabelQuantityFieldLbl");
  QuantityFieldBtn = NamedChoiceWidget(new QPushButton(NoOfLabelGBox), "QuantityFieldBtn");
  LabelCopiesFromDatabaseChBox = NamedChoiceWidget(new QCheckBox(NoOfLabelGBox), "LabelCopiesFromDatabaseChBox");
  CopiesFieldCaption = new QLabel(NoOfLabelGBox);
  LabelCopiesFieldLbl = NamedChoiceWidget(new QLabel(NoOfLabelGBox), "LabelCopiesFieldLbl");
  LabelCopiesFieldBtn = NamedChoiceWidget(new QPushButton(NoOfLabelGBox), "LabelCopiesFieldBtn");
  auto* quantityLayout = new QGridLayout(NoOfLabelGBox);
  quantityLayout->addWidget(QuantityFromDatabaseChBox, 0, 0, 1, 3);
  quantityLayout->addWidget(QuantityFieldCaption, 1, 0);
  quantityLayout->addWidget(LabelQuantityFieldLbl, 1, 1);
  quantityLayout->addWidget(QuantityFieldBtn, 1, 2);
  quantityLayout->addWidget(LabelCopiesFromDatabaseChBox, 2, 0, 1, 3);
  quantityLayout->addWidget(CopiesFieldCaption, 3, 0);
  quantityLayout->addWidget(LabelCopiesFieldLbl, 3, 1);
  quantityLayout->addWidget(LabelCopiesFieldBtn, 3, 2);
  quantityLayout->setColumnStretch(1, 1);
  quantityLayout->setRowStretch(4, 1);

  OpenDatabaseBtn = NamedChoiceWidget(new QPushButton(this), "OpenDatabaseBtn");
  PrintProductLabelsBtn = NamedChoiceWidget(new QPushButton(this), "PrintProductLabelsBtn");
  PrintBoxLabelsBtn = NamedChoiceWidget(new QPushButton(this), "PrintBoxLabelsBtn");
  OKBtn = NamedChoiceWidget(new QPushButton(this), "OKBtn");
  CancelBtn = NamedChoiceWidget(new QPushButton(this), "CancelBtn");
  auto* choices = new QHBoxLayout;
  choices->addWidget(PrintGroupBox, 1);
  choices->addWidget(NoOfLabelGBox, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OpenDatabaseBtn);
  buttons->addWidget(PrintProductLabelsBtn);
  buttons->addWidget(PrintBoxLabelsBtn);
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SearchGBox);
  layout->addWidget(DBGrid, 1);
  layout->addLayout(navigator);
  layout->addLayout(choices);
  layout->addLayout(buttons);
  resize(720, 560);

  // activated comes only from the user's pick, so refilling the list in FillFieldList does not get
  // here.
  connect(FieldListBox, &QComboBox::activated, this, [this] { ColumnChanged(); });
  // ShowTable clears this edit under FShowing; without the check that could start a search while
  // the grid is being filled.
  connect(ValueEdit, &QLineEdit::textChanged, this, [this] {
    if (!FShowing && IncrementalSearchChBox->isChecked()) Search();
  });
  connect(SearchBtn, &QPushButton::clicked, this, [this] {
    // A value without a column finds nothing: the user is told what is missing.
    if (FieldListBox->currentIndex() < 0 && !ValueEdit->text().isEmpty()) {
      FDialogs.MessageBox(this, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")),
                                                   GetLangText(QStringLiteral("strChooseSearchColumn")),
                                                   TMsgIcon::Warning, mbOK, mrOk});
      FieldListBox->setFocus();
      return;
    }
    Search();
  });
  connect(IncrementalSearchChBox, &QCheckBox::toggled, this, [this](bool on) { IncrementalChanged(on); });
  // The selection model belongs to the model set above: setModel gives the view a new one, so
  // connections made before it would be lost.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateSelectedCount(); });
  // Clicks and arrow keys in the grid end up here. The row is turned into a record number first,
  // as rows shift under a search.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (!FShowing && current.isValid()) MoveToRecord(FModel->RecNoOfRow(current.row()));
  });
  connect(DBGrid, &QTableView::doubleClicked, this, [this] { done(pwOk); });
  connect(FirstBtn, &QToolButton::clicked, this, [this] { GoToRow(0); });
  // With no current row, row() is -1: Prior asks for -2 and Next for 0, and GoToRow brings both to
  // the first row.
  connect(PriorBtn, &QToolButton::clicked, this, [this] { GoToRow(DBGrid->currentIndex().row() - 1); });
  connect(NextBtn, &QToolButton::clicked, this, [this] { GoToRow(DBGrid->currentIndex().row() + 1); });
  connect(LastBtn, &QToolButton::clicked, this, [this] { GoToRow(FModel->rowCount() - 1); });
  // Ctrl+A selects every row anywhere but in the value edit, which keeps it for its text.
  auto* selectAll = new QShortcut(QKeySequence::SelectAll, this);
  connect(selectAll, &QShortcut::activated, this, [this] { DBGrid->selectAll(); });
  for (QAbstractButton* control : std::initializer_list<QAbstractButton*>{
           PrintCurrentRBtn, PrintFromCurrentQtyBtn, PrintFromCurrentRBtn, PrintRangeRBtn, PrintChosen, PrintAllRBtn,
           QuantityFromDatabaseChBox, LabelCopiesFromDatabaseChBox})
    connect(control, &QAbstractButton::toggled, this, [this] { EnableControls(); });
  connect(QuantityFieldBtn, &QPushButton::clicked, this, [this] { ChooseFieldFor(LabelQuantityFieldLbl); });
  connect(LabelCopiesFieldBtn, &QPushButton::clicked, this, [this] { ChooseFieldFor(LabelCopiesFieldLbl); });
  // In start mode OK goes through StartPrint, which checks the table and the columns first; in
  // label mode it goes straight to done, where the edits are checked.
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    if (FStart)
      StartPrint(srPrintRecord);
    else
      done(pwOk);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(pwCancel); });
  connect(OpenDatabaseBtn, &QPushButton::clicked, this, [this] {
    // ChooseDatabase puts the grid back and throws the error on, so it is shown here and ends
    // here; OpenDatabase leaves errors to its caller.
    try {
      ChooseDatabase(false);
    } catch (const EMyException&) {
      FDialogs.ShowCurrentError(this);
    }
  });
  connect(PrintProductLabelsBtn, &QPushButton::clicked, this, [this] { StartPrint(srPrintProductLabels); });
  connect(PrintBoxLabelsBtn, &QPushButton::clicked, this, [this] { StartPrint(srPrintBoxLabels); });

  // The quantity and copies fields are chosen in the field dialog of the label's table.
  ChooseField = [this](const QStringList&, const QString& current) {
    return FDialogs.SelectDatabaseField(this, FWindow, current);
  };
}

TViewDatabaseForm::~TViewDatabaseForm() = default;

void TViewDatabaseForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strViewDatabase"));
  SearchGBox->setTitle(ChoiceGroupCaption("strSearching-Filtering"));
  ColumnLbl->setText(ChoiceCaption("strColumn"));
  ValueLbl->setText(ChoiceCaption("strValue"));
  SearchBtn->setText(GetLangText("strSearch"));
  IncrementalSearchChBox->setText(GetLangText("strIncremental"));
  FirstBtn->setToolTip(GetLangText("strFirstRecord"));
  PriorBtn->setToolTip(GetLangText("strPriorRecord"));
  NextBtn->setToolTip(GetLangText("strNextRecord"));
  LastBtn->setToolTip(GetLangText("strLastRecord"));
  SelectedCaptionLbl->setText(ChoiceCaption("strSelectedRecords"));
  PrintGroupBox->setTitle(ChoiceGroupCaption("strPrint"));
  PrintCurrentRBtn->setText(GetLangText("strCurrentRecord"));
  PrintFromCurrentQtyBtn->setText(GetLangText("strFromCurrent"));
  PiecesLbl->setText(GetLangText("strPieces"));
  PrintFromCurrentRBtn->setText(GetLangText("strAllFromCurrent"));
  PrintRangeRBtn->setText(GetLangText("strRange"));
  FromLbl->setText(GetLangText("strFrom"));
  ToLbl->setText(GetLangText("strTo"));
  PrintChosen->setText(GetLangText("strChosenRecords"));
  PrintAllRBtn->setText(GetLangText("strAllRecords"));
  NoOfLabelGBox->setTitle(ChoiceGroupCaption("strQuantityAndCopies"));
  QuantityFromDatabaseChBox->setText(GetLangText("strQuantityFromDatabase"));
  LabelCopiesFromDatabaseChBox->setText(GetLangText("strLabelCopiesFromDatabase"));
  QuantityFieldCaption->setText(ChoiceCaption("strField"));
  CopiesFieldCaption->setText(ChoiceCaption("strField"));
  QuantityFieldBtn->setText(GetLangText("strChange"));
  LabelCopiesFieldBtn->setText(GetLangText("strChange"));
  OpenDatabaseBtn->setText(GetLangText("mnuOpenDatabase"));
  PrintProductLabelsBtn->setText(GetLangText("strPrintProductLabels"));
  PrintBoxLabelsBtn->setText(GetLangText("strPrintBoxLabels"));
  // The start database prints with OK and stays open.
  OKBtn->setText(GetLangText(FStart ? "strPrint" : "strOK"));
  CancelBtn->setText(GetLangText("strCancel"));
}

// ---- The table ----

TMyIniFile* TViewDatabaseForm::IniFile() const { return FWindow ? FWindow->IniFile() : FIni; }

// Null means that there is nothing to show: a label whose table is not open counts as having none.
// The pointer is asked for anew each time, since another database can bring another table.
TLabelDataSet* TViewDatabaseForm::ShownTable() const {
  if (FStart) return FStart->Table();
  TThermalLabel& label = FWindow->ThermalLabel();
  return label.TableActive() ? label.Database().Table() : nullptr;
}

// Moves the table, and in label mode the label with it. Numbers start at 1, and a move to the
// record already current is dropped, so GoToRow may call this after the grid's row signal has done
// so.
void TViewDatabaseForm::MoveToRecord(int recNo) {
  TLabelDataSet* table = ShownTable();
  if (!table || recNo < 1 || recNo == table->RecNo()) return;
  if (FStart) {
    table->SetRecNo(recNo);
  } else {
    // A value an object cannot take shows as it does on the surface; the move itself stands.
    QStringList failures;
    FWindow->ThermalLabel().MoveToRecord(recNo, &failures);
    // The label behind the window shows the record at once, not only after Fill.
    FWindow->RefreshComponents();
  }
  // The marker follows the number the table reports afterwards, not the one asked for.
  FModel->SetCurrentRecNo(table->RecNo());
}

void TViewDatabaseForm::ReopenLabelTable() {
  // A return with BackFromNextWindow set does not read the table anew, so the record numbers kept
  // in SelectedRows are put back on the table they were taken from. The start database is not
  // reopened here either.
  if (BackFromNextWindow || !FWindow) return;
  try {
    QStringList failures;
    FWindow->ThermalLabel().ReopenTable(&failures);
  } catch (const EMyException&) {
    // The rows read before stay shown: the user learns why they may be old.
    FDialogs.ShowCurrentError(this);
  }
}

// ---- Showing ----

void TViewDatabaseForm::showEvent(QShowEvent* event) {
  if (FStart && WasHidden) {
    // Back from a print: the table, its record and the controls stay as they were.
    WasHidden = false;
    ShowCurrentRecordRow();
    TLocalizedForm::showEvent(event);
    return;
  }
  // Held until all controls are filled: checking the incremental box or clearing the value could
  // otherwise run a search on half-loaded controls.
  FShowing = true;
  const TMyIniFile* ini = IniFile();
  if (FStart) {
    // The start database searches with accurate filtering off; only label mode reads the setting,
    // which is on by default.
    FAccurateFiltering = false;
    CancelOnOpen = false;
    const TStartDatabaseSettings settings = ReadStartDatabaseSettings(ini);
    LinkField = settings.LinkColumn;
    LabelField = settings.LabelColumn;
  } else {
    FAccurateFiltering =
        ini ? ini->ReadBool(QStringLiteral("Settings"), QStringLiteral("DatabaseAccurateFiltering"), true) : true;
  }
  // The order matters: the table is reopened before the model takes its pointer, and the old
  // selection is put back only once the rows are there.
  ReopenLabelTable();
  ShowTable();
  LoadControls();
  const TMyApplication* settings = MyApplication();
  IncrementalSearchChBox->setChecked(settings && settings->DatabaseIncrementalSearching);
  SearchBtn->setEnabled(!IncrementalSearchChBox->isChecked());
  if (BackFromNextWindow) SelectRecords(SelectedRows);
  UpdateSelectedCount();
  // Enter confirms at first; ColumnChanged hands it to the search button and Search gives it back
  // to OK.
  SearchBtn->setDefault(false);
  OKBtn->setDefault(true);
  ValueEdit->setFocus();
  FShowing = false;
  TLocalizedForm::showEvent(event);
}

void TViewDatabaseForm::ShowTable() {
  const TMyIniFile* ini = IniFile();
  const int memoLength = ini ? ini->ReadInteger(kDatabaseSettings, QStringLiteral("MemoLength"), 30) : 30;
  // The old value is put back rather than false, because showEvent calls this with FShowing
  // already set and needs it to stay so.
  const bool showing = FShowing;
  FShowing = true;
  FModel->SetTable(ShownTable(), memoLength);
  FillFieldList();
  ValueEdit->clear();
  DBGrid->resizeColumnsToContents();
  for (int column = 0; column < FModel->columnCount(); ++column)
    DBGrid->setColumnWidth(column, DBGrid->columnWidth(column) + 10);
  ShowCurrentRecordRow();
  FShowing = showing;
}

void TViewDatabaseForm::FillFieldList() {
  const TLabelDataSet* table = ShownTable();
  QStringList fields = table ? table->FieldNames() : QStringList();
  std::sort(fields.begin(), fields.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  FieldListBox->clear();
  // Filling an empty combo box makes its first item current, so the index has to be set below even
  // when no column is to be chosen.
  FieldListBox->addItems(fields);
  const TMyIniFile* ini = IniFile();
  // The stored name is matched as a whole but without regard to case, so a stored NAME still finds
  // the column Name.
  const QString last =
      ini ? ini->ReadString(kDatabaseSettings, QStringLiteral("LastSearchColumn"), QString()) : QString();
  // A column the table lacks leaves none chosen.
  FieldListBox->setCurrentIndex(last.isEmpty() ? -1 : FieldListBox->findText(last, Qt::MatchFixedString));
}

// Mirrors ReadBack. Numbers below 1 are raised to 1, so a stored range of 0 to 0 shows as 1 to 1,
// and a range kind without a case here falls back to the current record.
void TViewDatabaseForm::LoadControls() {
  const TPrintDialogValues& v = Values;
  switch (v.RecordsRange) {
    case rrFromCurrentQty:
      PrintFromCurrentQtyBtn->setChecked(true);
      break;
    case rrFromCurrentAll:
      PrintFromCurrentRBtn->setChecked(true);
      break;
    case rrRange:
      PrintRangeRBtn->setChecked(true);
      break;
    case rrChosen:
      PrintChosen->setChecked(true);
      break;
    case rrAll:
      PrintAllRBtn->setChecked(true);
      break;
    default:
      PrintCurrentRBtn->setChecked(true);
      break;
  }
  FromEdit->setText(QString::number(std::max(1, v.RangeFrom)));
  ToEdit->setText(QString::number(std::max(1, v.RangeTo)));
  RangeQtyEdit->setText(QString::number(std::max(1, v.FromCurrentQuantity)));
  QuantityFromDatabaseChBox->setChecked(v.QuantityFromDatabase);
  LabelQuantityFieldLbl->setText(v.QuantityField);
  LabelCopiesFromDatabaseChBox->setChecked(v.LabelCopiesFromDatabase);
  LabelCopiesFieldLbl->setText(v.LabelCopiesField);
  // Called once more because setChecked sends no toggled signal when the state does not change.
  EnableControls();
}

// Enabling also decides what CheckEdits tests, since it passes over disabled edits.
void TViewDatabaseForm::EnableControls() {
  RangeQtyEdit->setEnabled(PrintFromCurrentQtyBtn->isChecked());
  FromEdit->setEnabled(PrintRangeRBtn->isChecked());
  ToEdit->setEnabled(PrintRangeRBtn->isChecked());
  const bool quantity = QuantityFromDatabaseChBox->isChecked();
  QuantityFieldCaption->setEnabled(quantity);
  LabelQuantityFieldLbl->setEnabled(quantity);
  QuantityFieldBtn->setEnabled(quantity);
  const bool copies = LabelCopiesFromDatabaseChBox->isChecked();
  CopiesFieldCaption->setEnabled(copies);
  LabelCopiesFieldLbl->setEnabled(copies);
  LabelCopiesFieldBtn->setEnabled(copies);
}

// ---- Search ----

void TViewDatabaseForm::Search() {
  const TLabelDataSet* table = ShownTable();
  if (!table) return;
  const TRecordSearch search{FieldListBox->currentText(), ValueEdit->text(), FAccurateFiltering};
  // A search that filters nothing brings back the full list, but only if a filter was on, so the
  // grid is not rebuilt for nothing.
  if (!SearchFilters(search)) {
    if (FModel->Filtered()) {
      FModel->ShowAllRecords();
      ShowCurrentRecordRow();
    }
    return;
  }
  QList<int> found;
  try {
    found = FindRecords(*table, search);
  } catch (const EMyException&) {
    // The rows of an earlier search must not stay as if they were the result of the failed one.
    FModel->ShowAllRecords();
    ShowCurrentRecordRow();
    FDialogs.ShowCurrentError(this);
    return;
  }
  // With nothing found the grid is empty and GoToRow does nothing, so the label stays on its
  // record.
  FModel->ShowRecords(found);
  // A search goes to the first record it finds.
  GoToRow(0);
  SearchBtn->setDefault(false);
  OKBtn->setDefault(true);
}

void TViewDatabaseForm::ColumnChanged() {
  // Another column drops the search at once.
  if (FModel->Filtered()) {
    FModel->ShowAllRecords();
    ShowCurrentRecordRow();
  }
  ValueEdit->setFocus();
  // Enter goes to the search button only while that can be pressed; with incremental search on it
  // is disabled and the default stays as it is.
  if (SearchBtn->isVisible() && SearchBtn->isEnabled()) {
    OKBtn->setDefault(false);
    SearchBtn->setDefault(true);
  }
  // The value stays in the edit, so an incremental search runs again in the new column.
  if (IncrementalSearchChBox->isChecked() && !ValueEdit->text().isEmpty()) Search();
}

void TViewDatabaseForm::IncrementalChanged(bool on) {
  SearchBtn->setEnabled(!on);
  // showEvent sets the box while loading, which must not start a search; a user's click searches
  // at once for a value already typed.
  if (!FShowing && on && FieldListBox->currentIndex() >= 0 && !ValueEdit->text().isEmpty()) Search();
}

// ---- Grid ----

void TViewDatabaseForm::ShowCurrentRecordRow() {
  const TLabelDataSet* table = ShownTable();
  // The marker is set even when the record's row is filtered out; the row is then -1 and the
  // grid's current row stays where it is.
  FModel->SetCurrentRecNo(table ? table->RecNo() : 0);
  const int row = table ? FModel->RowOfRecNo(table->RecNo()) : -1;
  if (row < 0) return;
  const bool showing = FShowing;
  FShowing = true;  // the label is on that record already
  // NoUpdate moves the current index without touching the selected rows, which hold the records
  // chosen for print.
  DBGrid->selectionModel()->setCurrentIndex(FModel->index(row, 0), QItemSelectionModel::NoUpdate);
  DBGrid->scrollTo(FModel->index(row, 0));
  FShowing = showing;
}

void TViewDatabaseForm::GoToRow(int row) {
  if (FModel->rowCount() == 0) return;
  // Rows outside the grid are brought to the nearest end: with 5 rows, 5 becomes 4 and -1 becomes
  // 0. The column is kept, so the view does not jump sideways.
  row = std::clamp(row, 0, FModel->rowCount() - 1);
  const QModelIndex index = FModel->index(row, std::max(0, DBGrid->currentIndex().column()));
  DBGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  DBGrid->scrollTo(index);
  // A changed row has already moved the record through its signal, and this call then returns at
  // once; it is needed when the row was current before and no signal came.
  MoveToRecord(FModel->RecNoOfRow(row));
}

// Rows become record numbers, which stay true when the filter changes. They are sorted because
// selectedRows promises no order: with records 3, 8 and 12 found, choosing the last row and then
// the first gives 3, 12.
QList<int> TViewDatabaseForm::SelectedRecords() const {
  QList<int> recNos;
  for (const QModelIndex& index : DBGrid->selectionModel()->selectedRows()) recNos << FModel->RecNoOfRow(index.row());
  std::sort(recNos.begin(), recNos.end());
  return recNos;
}

// The selection is built first and set in one step, replacing the old one. Records not shown now
// are passed over, and an empty list clears the selection.
void TViewDatabaseForm::SelectRecords(const QList<int>& recNos) {
  QItemSelection selection;
  for (const int recNo : recNos) {
    const int row = FModel->RowOfRecNo(recNo);
    if (row >= 0) selection.select(FModel->index(row, 0), FModel->index(row, FModel->columnCount() - 1));
  }
  DBGrid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int TViewDatabaseForm::SelectedCount() const { return int(DBGrid->selectionModel()->selectedRows().size()); }

QList<int> TViewDatabaseForm::ShownRecords() const {
  QList<int> recNos;
  for (int row = 0; row < FModel->rowCount(); ++row) recNos << FModel->RecNoOfRow(row);
  return recNos;
}

void TViewDatabaseForm::UpdateSelectedCount() { NoOfSelectedRecordsLbl->setText(QString::number(SelectedCount())); }

void TViewDatabaseForm::ChooseFieldFor(QLabel* caption) {
  const TLabelDataSet* table = ShownTable();
  if (!table || !ChooseField) return;
  // The caption label itself holds the chosen field, and ReadBack takes it from there; a choice
  // that returns no value leaves it as it was.
  if (const auto chosen = ChooseField(table->FieldNames(), caption->text())) caption->setText(*chosen);
}

// ---- Closing ----

bool TViewDatabaseForm::CheckEdits() {
  // Only enabled edits count, so a bad number under an option not chosen does not block OK. The
  // bounds are 1 to 10000: 12000 fits the five places but lies outside them.
  const auto checkInt = [](QLineEdit* edit, const char* key) {
    if (edit->isEnabled()) CheckIntEdit(edit->text(), GetLangText(key), edit, 1, 10000);
  };
  try {
    checkInt(FromEdit, "strRange");
    checkInt(ToEdit, "strRange");
    checkInt(RangeQtyEdit, "strFromCurrent");
  } catch (const EMyException&) {
    FDialogs.ShowCurrentError(this);
    return false;
  }
  return true;
}

// With no button checked the current record is taken, the same fallback as in LoadControls.
TRecordsRange TViewDatabaseForm::CheckedRange() const {
  if (PrintFromCurrentQtyBtn->isChecked()) return rrFromCurrentQty;
  if (PrintFromCurrentRBtn->isChecked()) return rrFromCurrentAll;
  if (PrintRangeRBtn->isChecked()) return rrRange;
  if (PrintChosen->isChecked()) return rrChosen;
  if (PrintAllRBtn->isChecked()) return rrAll;
  return rrCurrent;
}

void TViewDatabaseForm::ReadBack() {
  TPrintDialogValues& v = Values;
  v.RecordsRange = CheckedRange();
  // toInt gives 0 for an empty text, and max makes that 1. This matters for the disabled edits,
  // which CheckEdits passed over.
  v.RangeFrom = std::max(1, FromEdit->text().toInt());
  v.RangeTo = std::max(1, ToEdit->text().toInt());
  v.FromCurrentQuantity = std::max(1, RangeQtyEdit->text().toInt());
  v.QuantityFromDatabase = QuantityFromDatabaseChBox->isChecked();
  v.QuantityField = LabelQuantityFieldLbl->text();
  v.LabelCopiesFromDatabase = LabelCopiesFromDatabaseChBox->isChecked();
  v.LabelCopiesField = LabelCopiesFieldLbl->text();
  // Has to be read while the search is still on, since the selection belongs to the rows shown;
  // done drops the filter only afterwards.
  SelectedRows = SelectedRecords();
}

void TViewDatabaseForm::StartPrint(TStartResult what) {
  if (!FStart || !FStart->Table() || FStart->Table()->RecordCount() == 0) return;
  // Only printing the record needs both columns; product and box labels go on without them.
  if (what == srPrintRecord && (LinkField.isEmpty() || LabelField.isEmpty())) {
    FDialogs.MessageBox(
        this, TMessageBoxRequest{GetLangText(QStringLiteral("strWarning")),
                                 GetLangText(QStringLiteral("strStartColumnsNotSet")), TMsgIcon::Warning, mbOK, mrOk});
    return;
  }
  // Set before done, which reads it to keep the table open; showEvent reads it later to skip the
  // reload.
  WasHidden = true;
  done(what);
}

void TViewDatabaseForm::done(int result) {
  if (result == pwOk) {
    // Returning without the base call keeps the window open, so the user can correct the number.
    if (!CheckEdits()) return;
    ReadBack();
    TMyIniFile* ini = IniFile();
    if (FWindow && ini)
      ini->WriteString(kDatabaseSettings, QStringLiteral("LastSearchColumn"), FieldListBox->currentText());
  }
  // Results below srPrintRecord are a real close and not a print, so the flag falls and the table
  // is closed further down.
  if (FStart && result < srPrintRecord) WasHidden = false;
  // The label stays on the record the user left it on; the search ends with the window.
  if (FModel->Filtered()) FModel->ShowAllRecords();
  // The start database's own table lives until the window closes for good.
  if (FStart && !WasHidden) {
    // The model was given the table's pointer, so it lets go before Close.
    FModel->SetTable(nullptr, 0);
    FStart->Close();
  }
  // Kept for a cancelled window too, unlike Values, which ReadBack changes only on OK.
  if (TMyApplication* settings = MyApplication())
    settings->DatabaseIncrementalSearching = IncrementalSearchChBox->isChecked();
  TLocalizedForm::done(result);
}

// ---- Start-database mode ----

bool TViewDatabaseForm::OpenDatabase() {
  if (!FStart) return false;
  const TStartDatabaseSettings settings = ReadStartDatabaseSettings(IniFile());
  // Without both a stored database and a stored table there is nothing to open, so the user is
  // asked; true makes a cancel there show in CancelOnOpen.
  if (settings.Database.isEmpty() || settings.Table.isEmpty()) return ChooseDatabase(true);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    FStart->OpenSource(settings.Database, IniFile());
    FStart->OpenTable(settings.Table);
  } catch (...) {
    // Override cursors stack, so each one set needs its restore, on the error path too; otherwise
    // the wait cursor would stay over the whole program.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  // A form not shown yet is filled by showEvent instead.
  if (isVisible()) ShowTable();
  return true;
}

bool TViewDatabaseForm::ChooseDatabase(bool fromOpen) {
  if (!FStart) return false;
  const QString file = AskDatabaseFile ? AskDatabaseFile() : QString();
  if (file.isEmpty()) {
    // Set only when the choice came from OpenDatabase; a cancel after the button leaves the flag
    // alone.
    if (fromOpen) CancelOnOpen = true;
    return false;
  }
  // The grid lets go of the old table before it goes.
  FModel->SetTable(nullptr, 0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QStringList tables;
  try {
    FStart->OpenSource(file, IniFile());
    tables = FStart->TableNames();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    // The grid was emptied above, so it gets back whatever table FStart has now.
    if (isVisible()) ShowTable();
    throw;
  }
  QApplication::restoreOverrideCursor();
  std::optional<QString> table;
  // AskTable, when set, picks the table; without it the first one is taken. With no tables to
  // take, or no answer from AskTable, the optional stays empty.
  if (AskTable)
    table = AskTable(tables);
  else if (!tables.isEmpty())
    table = tables.front();
  if (!table) {
    if (fromOpen) CancelOnOpen = true;
    if (isVisible()) ShowTable();
    return false;
  }
  try {
    FStart->OpenTable(*table);
  } catch (...) {
    if (isVisible()) ShowTable();
    throw;
  }
  if (isVisible()) ShowTable();
  return true;
}
