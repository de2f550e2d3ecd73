/*
 * Runs the dialog in which the user sets up the log of prints, and hooks it up for the label, the
 * program's log and the archive. The constructor copies a settings record, fills the widgets from
 * it and turns its items into FLists; the list buttons change FLists, never the list widgets
 * alone, and then redraw all four lists from it. A row number in a list widget is therefore also
 * an index into the matching list of FLists, which each edit relies on. OK gathers widgets and
 * lists into the copied record and writes what belongs in the INI file, and a caller takes the
 * record back only after the dialog was accepted. The database helpers open a connection for one
 * call and report failure by exception, which the dialog shows as a warning.
 */
#include "production/ui/save_to_log_setup_form.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/input_boxes.h"
#include "app/ui/message_box_handler.h"
#include "base/my_exception.h"
#include "designer/barcode_object.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object_kinds.h"
#include "document/data_sources/connection_string.h"
#include "document/print_run/print_log.h"
#include "document/data_sources/my_ado_connection.h"
#include "production/ui/connection_dialog.h"

namespace {

// The place of a key in the array is its ID less 10001, so the order must follow the IDs: 10001
// takes the first key, 10010 the tenth, strAddObject. A new key in the middle would shift the
// texts of the IDs after it.
QString SystemTextKey(int id) {
  static const char* keys[] = {"strLogLabelName",
                               "strLogQuantity",
                               "strLogCopies",
                               "strLogColumns",
                               "strLogTime",
                               "strLogDate",
                               "strLogUser",
                               "strLogObject",
                               "strLogField",
                               "strAddObject",
                               "strLogWindowsUserName",
                               "strLogPrintResult"};
  // The range test guards the array index; any other ID, such as that of a label object, gives an
  // empty key, which ItemText takes as "no fixed text".
  return id >= 10001 && id <= 10012 ? QString::fromLatin1(keys[id - 10001]) : QString();
}

// Undoes the quoting used for file names in the INI file: 'it''s.log' becomes it's.log. A name
// without an outer pair comes back unchanged, with any doubled quotes inside it.
QString WithoutOneQuotePair(const QString& name) {
  // The size test keeps a name that is a single quote character from counting as its own opening
  // and closing quote.
  if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
    return name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
  return name;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

// Moves one entry by a relative step and does nothing at either end of the list. With no row
// chosen, index is -1 and a step of 1 would give the valid target 0, so index is tested as well.
// The caller must pass an index below the list size.
void Move(QStringList& list, int index, int by) {
  const int to = index + by;
  if (index < 0 || to < 0 || to >= list.size()) return;
  list.move(index, to);
}

}  // namespace

// Also serves as the test of a newly chosen database: the form keeps a connection string only
// after this call has returned without an exception.
QStringList LogDatabaseTables(const QString& connectionString) {
  TMyADOConnection connection;
  connection.SetMyConnectionString(connectionString);
  // A source read into memory would lose every logged row: say so before its tables are listed.
  connection.CheckWritable();
  QStringList tables;
  connection.GetTableNames(tables, false);
  return tables;
}

// Asks the database for an empty result and reads the column names from its description, so no
// rows are fetched however large the table is. The names come in the order of the result.
QStringList LogTableColumns(const QString& connectionString, const QString& table) {
  TMyADOConnection connection;
  connection.SetMyConnectionString(connectionString);
  connection.CheckWritable();
  // The table name becomes part of the SQL text, where it cannot be a bound value, so the prepared
  // form is used there; the message below shows the plain name.
  const QString quoted = connection.PrepareTable(table);
  QStringList columns;
  {
    // The query must be gone before the connection it runs on is closed; the block ends its life
    // first.
    QSqlQuery q(connection.Database());
    if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted + QStringLiteral(" WHERE 1=0")))
      throw EMyException(QStringLiteral("The table %1 cannot be read").arg(table));
    for (int i = 0; i < q.record().count(); ++i) columns << q.record().fieldName(i);
  }
  return columns;
}

// The order of the steps matters: the widgets come first, then the signal connections, then the
// record's values, then FLists and the default hooks, and at the end the first drawing of the
// lists. ini may be null; the global file name is then empty and OK writes no INI file. The form
// uses ini until it closes but does not own it.
TSaveToLogSetupForm::TSaveToLogSetupForm(QWidget* parent, const TSaveToLogSettings& settings, bool global,
                                         const QString& sectionName, const std::vector<TLogLabelObject>& labelObjects,
                                         TMyIniFile* ini)
    : TLocalizedForm(parent), FSettings(settings), FGlobal(global), FSection(sectionName), FIni(ini) {
  setObjectName(QStringLiteral("SaveToLogSetupForm"));
  setProperty("Tag", 1);
  SavingEnabled = new QCheckBox(this);
  SaveToTextGroupBox = new QGroupBox(this);
  SaveToTextGroupBox->setCheckable(true);
  FilenameGroupBox = new QGroupBox(this);
  FilenameGroupBox->setObjectName(QStringLiteral("FilenameGroupBox"));
  LogFilename = new QLineEdit(this);
  LogFilename->setObjectName(QStringLiteral("LogFilename"));
  LogFilenameBtn = Button(this, "LogFilenameBtn", QStringLiteral("..."));
  ValuesSeparatingGroupBox = new QGroupBox(this);
  ValuesSeparatingGroupBox->setObjectName(QStringLiteral("ValuesSeparatingGroupBox"));
  GlobalFilename = new QCheckBox(this);
  DividingCharEdit = new QLineEdit(this);
  DelimitingCharEdit = new QLineEdit(this);
  WriteColumnHeader = new QCheckBox(this);
  DatabaseGroupBox = new QGroupBox(this);
  DatabaseGroupBox->setCheckable(true);
  DatabaseNameLbl = new QLabel(this);
  SelectDatabaseBtn = Button(this, "btnSelectDatabase", QString());
  TableCombo = new QComboBox(this);
  ComponentsListBox = new QListWidget(this);
  LogListBox = new QListWidget(this);
  FieldsListBox = new QListWidget(this);
  LoggedFieldsListBox = new QListWidget(this);
  ComponentsLbl = new QLabel(this);
  LogLbl = new QLabel(this);
  DatabaseFieldsLbl = new QLabel(this);
  LinkedFieldsLbl = new QLabel(this);
  ComponentsLbl->setBuddy(ComponentsListBox);
  LogLbl->setBuddy(LogListBox);
  DatabaseFieldsLbl->setBuddy(FieldsListBox);
  LinkedFieldsLbl->setBuddy(LoggedFieldsListBox);
  AddComponentBtn = Button(this, "AddComponentBtn", QStringLiteral(">"));
  RemoveComponentBtn = Button(this, "RemoveComponentBtn", QStringLiteral("<"));
  ToTopBtn = Button(this, "ToTopBtn", QStringLiteral("\u21D1"));
  UpBtn = Button(this, "UpBtn", QStringLiteral("\u2191"));
  DownBtn = Button(this, "DownBtn", QStringLiteral("\u2193"));
  ToBottomBtn = Button(this, "ToBottomBtn", QStringLiteral("\u21D3"));
  AddFieldBtn = Button(this, "AddFieldBtn", QStringLiteral("<"));
  RemoveFieldBtn = Button(this, "RemoveFieldBtn", QStringLiteral(">"));
  FieldsUpBtn = Button(this, "FieldsUpBtn", QStringLiteral("\u2191"));
  FieldsDownBtn = Button(this, "FieldsDownBtn", QStringLiteral("\u2193"));
  FieldsToTopBtn = Button(this, "FieldsToTopBtn", QStringLiteral("\u21D1"));
  FieldsToBottomBtn = Button(this, "FieldsToBottomBtn", QStringLiteral("\u21D3"));

  auto* name = new QGridLayout(FilenameGroupBox);
  name->addWidget(LogFilename, 0, 0);
  name->addWidget(LogFilenameBtn, 0, 1);
  name->addWidget(GlobalFilename, 1, 0, 1, 2);
  auto* separating = new QGridLayout(ValuesSeparatingGroupBox);
  separating->addWidget(new QLabel(GetLangText(QStringLiteral("strDividingChar")) + u':', this), 0, 0);
  separating->addWidget(DividingCharEdit, 0, 1);
  separating->addWidget(new QLabel(GetLangText(QStringLiteral("strDelimitingChar")) + u':', this), 1, 0);
  separating->addWidget(DelimitingCharEdit, 1, 1);
  auto* text = new QVBoxLayout(SaveToTextGroupBox);
  text->addWidget(FilenameGroupBox);
  text->addWidget(ValuesSeparatingGroupBox);
  text->addWidget(WriteColumnHeader);
  text->addStretch(1);
  auto* database = new QGridLayout(DatabaseGroupBox);
  database->addWidget(DatabaseNameLbl, 0, 0);
  database->addWidget(SelectDatabaseBtn, 0, 1);
  database->addWidget(TableCombo, 1, 0, 1, 2);
  auto* lists = new QGridLayout;
  // Stacks buttons from top to bottom in the order given. The stretch at the end takes the spare
  // height, so they stay together beside the top of their list.
  auto column = [](std::initializer_list<QWidget*> widgets) {
    auto* box = new QVBoxLayout;
    for (QWidget* w : widgets) box->addWidget(w);
    box->addStretch(1);
    return box;
  };
  // The logged items and the linked columns stand next to each other, in grid columns 2 and 3,
  // because row i of one belongs to row i of the other.
  lists->addWidget(ComponentsLbl, 0, 0);
  lists->addWidget(LogLbl, 0, 2);
  lists->addWidget(LinkedFieldsLbl, 0, 3);
  lists->addWidget(DatabaseFieldsLbl, 0, 5);
  lists->addWidget(ComponentsListBox, 1, 0);
  lists->addLayout(column({AddComponentBtn, RemoveComponentBtn, ToTopBtn, UpBtn, DownBtn, ToBottomBtn}), 1, 1);
  lists->addWidget(LogListBox, 1, 2);
  lists->addWidget(LoggedFieldsListBox, 1, 3);
  lists->addLayout(column({AddFieldBtn, RemoveFieldBtn, FieldsToTopBtn, FieldsUpBtn, FieldsDownBtn, FieldsToBottomBtn}),
                   1, 4);
  lists->addWidget(FieldsListBox, 1, 5);
  lists->setRowStretch(1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  // No member holds this button, so LocalizeFromRes finds it by this name to translate it.
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  // OK goes to the form's own accept, which stores the edits and may refuse to close; Cancel goes
  // straight to QDialog and leaves the INI file alone.
  connect(buttons, &QDialogButtonBox::accepted, this, &TSaveToLogSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* top = new QHBoxLayout;
  top->addWidget(SaveToTextGroupBox, 1);
  top->addWidget(DatabaseGroupBox, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SavingEnabled);
  layout->addLayout(top);
  layout->addLayout(lists, 1);
  layout->addWidget(buttons);
  resize(969, 643);

  connect(AddComponentBtn, &QPushButton::clicked, this, [this] { AddComponent(); });
  connect(ComponentsListBox, &QListWidget::itemDoubleClicked, this, [this] { AddComponent(); });
  connect(RemoveComponentBtn, &QPushButton::clicked, this, [this] { RemoveComponent(); });
  connect(LogListBox, &QListWidget::itemDoubleClicked, this, [this] { RemoveComponent(); });
  connect(UpBtn, &QPushButton::clicked, this, [this] { MoveLogged(-1); });
  connect(DownBtn, &QPushButton::clicked, this, [this] { MoveLogged(1); });
  connect(ToTopBtn, &QPushButton::clicked, this, [this] { MoveLoggedToEnd(true); });
  connect(ToBottomBtn, &QPushButton::clicked, this, [this] { MoveLoggedToEnd(false); });
  // The columns to log into belong to the database: their lists work only while it is chosen.
  connect(DatabaseGroupBox, &QGroupBox::toggled, this, [this](bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{LinkedFieldsLbl, LoggedFieldsListBox, DatabaseFieldsLbl,
                                                      FieldsListBox, AddFieldBtn, RemoveFieldBtn, FieldsToTopBtn,
                                                      FieldsUpBtn, FieldsDownBtn, FieldsToBottomBtn})
      w->setEnabled(on);
  });
  connect(AddFieldBtn, &QPushButton::clicked, this, [this] { AddField(); });
  connect(FieldsListBox, &QListWidget::itemDoubleClicked, this, [this] { AddField(); });
  connect(RemoveFieldBtn, &QPushButton::clicked, this, [this] { RemoveField(); });
  connect(LoggedFieldsListBox, &QListWidget::itemDoubleClicked, this, [this] { RemoveField(); });
  connect(FieldsUpBtn, &QPushButton::clicked, this, [this] { MoveField(-1); });
  connect(FieldsDownBtn, &QPushButton::clicked, this, [this] { MoveField(1); });
  connect(FieldsToTopBtn, &QPushButton::clicked, this, [this] { MoveFieldToEnd(true); });
  connect(FieldsToBottomBtn, &QPushButton::clicked, this, [this] { MoveFieldToEnd(false); });
  // The hook is read at the click, not here, so it can be assigned later, as the constructor does
  // further down and a test may do after that. A cancelled choice leaves the edit as it was.
  connect(LogFilenameBtn, &QPushButton::clicked, this, [this] {
    if (!ChooseLogFile) return;
    if (const std::optional<QString> file = ChooseLogFile(LogFilename->text())) LogFilename->setText(*file);
  });
  connect(SelectDatabaseBtn, &QPushButton::clicked, this, [this] {
    if (!ChooseDatabase) return;
    const std::optional<QString> cs = ChooseDatabase();
    if (!cs) return;
    try {
      // This call can throw, so it comes before any change: after a failure the former connection
      // string, caption and table list are all still in place.
      const QStringList tables = LogDatabaseTables(*cs);
      FConnectionString = *cs;
      DatabaseNameLbl->setText(DatabaseCaptionName(*cs));
      // Filling an empty combo box selects its first entry by itself. The index is set back to -1
      // so that no table counts as chosen until the user picks one, and listeners hear nothing of
      // the steps between.
      TableCombo->blockSignals(true);
      TableCombo->clear();
      TableCombo->addItems(tables);
      TableCombo->setCurrentIndex(-1);
      TableCombo->blockSignals(false);
    } catch (const EMyException& e) {
      ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
    }
  });
  // textActivated comes only from a choice by the user, not from changes made in code, so filling
  // the combo box never reads a table. It also comes when the same table is picked again, which
  // reads its columns anew.
  connect(TableCombo, &QComboBox::textActivated, this, [this](const QString& table) { ChooseTable(table); });

  // The record's values.
  SavingEnabled->setChecked(settings.FSaveToLogEnabled);
  SaveToTextGroupBox->setChecked(settings.FLogToTextEnabled);
  // A checkable group box starts out checked and toggled is sent only on a change. A record
  // without database logging therefore sends toggled(false) here and disables the column lists,
  // while one with it sends nothing and they stay enabled. The connection above must already exist
  // by now.
  DatabaseGroupBox->setChecked(settings.FLogToDatabase);
  GlobalFilename->setVisible(!global);
  // Set before toggled is connected below, so that loading the record does not run
  // FollowGlobalFilenameBox, which would take the still empty edit for a typed name.
  GlobalFilename->setChecked(settings.FLogUseGlobalFilename);
  FOwnFilename = WithoutOneQuotePair(settings.FLogFilename);
  FGlobalFilename =
      ini ? WithoutOneQuotePair(ini->ReadString(sectionName, QStringLiteral("Filename"), QString())) : QString();
  // In global mode the record's own name is the one to edit, whatever its FLogUseGlobalFilename
  // says. Only a label can show the name read from the INI file instead.
  LogFilename->setText(!global && settings.FLogUseGlobalFilename ? FGlobalFilename : FOwnFilename);
  if (!global)
    connect(GlobalFilename, &QCheckBox::toggled, this, [this](bool ticked) { FollowGlobalFilenameBox(ticked); });
  DividingCharEdit->setText(settings.FLogDividingChar);
  DelimitingCharEdit->setText(settings.FLogDelimitingChar);
  WriteColumnHeader->setChecked(settings.FLogWriteColumnHeader);
  // The protocol of stored settings goes into the string as its provider: the dialog lists the
  // tables with it, and on OK it stays with the string, which the dialog stores as "ado".
  FConnectionString = LogDatabaseConnectionString(settings);
  DatabaseNameLbl->setText(settings.FLogDatabaseName);
  // Until a database is selected, the combo box offers just the stored table; the other tables are
  // not listed on opening.
  if (!settings.FLogTableName.isEmpty()) TableCombo->addItem(settings.FLogTableName);
  QStringList columns;
  // The table is read on opening only when database logging is on and both connection and table
  // are known. Otherwise, or when the read fails, columns stays empty and the dialog still opens;
  // picking the table in the combo box reads them later.
  if (settings.FLogToDatabase && !FConnectionString.isEmpty() && !settings.FLogTableName.isEmpty()) {
    try {
      columns = LogTableColumns(FConnectionString, settings.FLogTableName);
    } catch (const EMyException& e) {
      ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
    }
  }
  FLists = MakeLogSetupLists(settings, global, labelObjects, columns);
  // The archive has no file name or separators of its own to set: the edits keep the record's
  // values and write them back unchanged.
  if (sectionName.toUpper().contains(QLatin1String("ARCHIVE"))) {
    FilenameGroupBox->setVisible(false);
    ValuesSeparatingGroupBox->setVisible(false);
  }
  AskObjectName = [this]() -> std::optional<QString> {
    QString name;
    if (!InputQueryDlg(GetLangText(QStringLiteral("strName")), GetLangText(QStringLiteral("strEnterObjectName")) + u':',
                       name, -1, -1, 0, false, this))
      return std::nullopt;
    return name;
  };
  // The connection dialog, started from the chosen database: a data source, a server or a
  // file. A dBase file takes the dBase template here without a FoxPro question: both read
  // alike, and a file read into memory cannot take the log's rows anyway.
  ChooseDatabase = [this] { return ChooseConnection(this, FConnectionString, FIni); };
  ChooseLogFile = [this](const QString& shown) -> std::optional<QString> {
    QFileDialog dialog(this, GetLangText(QStringLiteral("strFilename")), shown);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // a log is appended to, never replaced
    dialog.setDefaultSuffix(QStringLiteral("log"));
    dialog.setNameFilters({GetLangText(QStringLiteral("strLogFiles")) + QStringLiteral(" (*.log)"),
                           GetLangText(QStringLiteral("strAllFiles")) + QStringLiteral(" (*)")});
    if (!shown.isEmpty()) dialog.selectFile(shown);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
  };
  FinishCreate();
  // Needs the finished FLists. The list widgets are still empty, so each one that gets entries
  // starts with its first row chosen.
  ShowLists();
}

// The archive is tested for before FGlobal because it is edited in global mode too and would
// otherwise get the title of the program's log.
void TSaveToLogSetupForm::LocalizeFromRes() {
  // The archive is a log of its own: its dialog says which of the two it edits.
  setWindowTitle(GetLangText(FSection.toUpper().contains(QLatin1String("ARCHIVE"))
                                 ? QStringLiteral("strSaveToArchiveSettings")
                             : FGlobal ? QStringLiteral("strSaveToLogGlobalSettings")
                                       : QStringLiteral("strSaveToLog")));
  SavingEnabled->setText(GetLangText(QStringLiteral("strSaveToLogActive")));
  SaveToTextGroupBox->setTitle(GetLangText(QStringLiteral("strSaveToTextFile")));
  GlobalFilename->setText(GetLangText(QStringLiteral("strGlobalFilename")));
  WriteColumnHeader->setText(GetLangText(QStringLiteral("strLogWriteColumnHeader")));
  DatabaseGroupBox->setTitle(GetLangText(QStringLiteral("strDatabase")));
  SelectDatabaseBtn->setText(GetLangText(QStringLiteral("strSelectDatabase")));
  FilenameGroupBox->setTitle(GetLangText(QStringLiteral("strFilename")));
  ValuesSeparatingGroupBox->setTitle(GetLangText(QStringLiteral("strValuesSeparating")));
  ComponentsLbl->setText(GetLangText(QStringLiteral("strLabelElements")));
  LogLbl->setText(GetLangText(QStringLiteral("strSavedElements")));
  DatabaseFieldsLbl->setText(GetLangText(QStringLiteral("strDatabaseFields")));
  LinkedFieldsLbl->setText(GetLangText(QStringLiteral("strLinkedFields")));
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn")))
    cancel->setText(GetLangText(QStringLiteral("strCancel")));
}

// A name wins over the fixed text. An item 10003 without a name shows the text for strLogCopies,
// an object added by name shows that name, and an item with neither gives an empty row, so the
// rows still match the list.
QString TSaveToLogSetupForm::ItemText(const TLogItem& item) const {
  const QString key = SystemTextKey(item.ID);
  return item.Name.isEmpty() && !key.isEmpty() ? GetLangText(key) : item.Name;
}

// Redraws the four list widgets from FLists and must follow every change to it. It sorts the lists
// in FLists themselves, not copies, because the edit methods use a row number as an index. Logged
// and LinkedFields are left unsorted: their order is what the user sets.
void TSaveToLogSetupForm::ShowLists() {
  auto fill = [](QListWidget* list, const QStringList& texts) {
    // Read before clear, which drops the current row.
    const int row = list->currentRow();
    list->clear();
    list->addItems(texts);
    // Keeps the chosen row in place, so repeated clicks work down a list. After the last of five
    // entries is removed, row 4 becomes row 3. An empty list is left out, as clamp needs an upper
    // bound that is not below the lower one.
    if (!texts.isEmpty()) list->setCurrentRow(std::clamp(row, 0, int(texts.size()) - 1));
  };
  // The two lists of what can still be chosen are sorted, so an item is found by its name.
  std::stable_sort(FLists.Loggable.begin(), FLists.Loggable.end(), [this](const TLogItem& a, const TLogItem& b) {
    return ItemText(a).localeAwareCompare(ItemText(b)) < 0;
  });
  std::stable_sort(FLists.Fields.begin(), FLists.Fields.end(),
                   [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  QStringList loggable, logged;
  for (const TLogItem& item : FLists.Loggable) loggable << ItemText(item);
  for (const TLogItem& item : FLists.Logged) logged << ItemText(item);
  fill(ComponentsListBox, loggable);
  fill(LogListBox, logged);
  fill(FieldsListBox, FLists.Fields);
  fill(LoggedFieldsListBox, FLists.LinkedFields);
}

void TSaveToLogSetupForm::AddComponent() {
  const int row = ComponentsListBox->currentRow();
  if (row < 0 || row >= FLists.Loggable.size()) return;
  const TLogItem item = FLists.Loggable[row];
  // 10010 is not a value to log but the entry that asks for an object's name. It stays in the
  // list, so several objects can be added one after another; a cancelled question adds nothing.
  if (item.ID == 10010) {
    const std::optional<QString> name = AskObjectName ? AskObjectName() : std::nullopt;
    if (name) AddNamedLogItem(FLists, *name);  // an empty name adds nothing
  } else {
    FLists.Logged << item;
    FLists.Loggable.removeAt(row);
  }
  ShowLists();
}

// The linked columns stay where they are, so the items below move up to other columns: with A, B,
// C on x, y, z, removing B leaves A on x and C on y.
void TSaveToLogSetupForm::RemoveComponent() {
  const int row = LogListBox->currentRow();
  if (row < 0 || row >= FLists.Logged.size()) return;
  const TLogItem item = FLists.Logged.takeAt(row);
  // Fixed values and label objects can be chosen again, and ShowLists sorts them into place. Items
  // from 20000 up, such as objects added by name (20001), exist only as typed and are dropped.
  if (item.ID < 20000) FLists.Loggable << item;
  ShowLists();
}

// Only the item moves, not the linked columns, so it takes over the column of its new row and its
// neighbour gets the old one. At the ends of the list nothing happens.
void TSaveToLogSetupForm::MoveLogged(int by) {
  const int row = LogListBox->currentRow(), to = row + by;
  if (row < 0 || to < 0 || to >= FLists.Logged.size()) return;
  FLists.Logged.move(row, to);
  ShowLists();
  // ShowLists keeps the old row number chosen; this makes the selection follow the moved item, so
  // the next click moves the same one.
  LogListBox->setCurrentRow(to);
}

// The other items keep their order and shift by one: C of A, B, C, D moved to the top gives C, A,
// B, D.
void TSaveToLogSetupForm::MoveLoggedToEnd(bool toTop) {
  const int row = LogListBox->currentRow();
  if (row < 0 || row >= FLists.Logged.size()) return;
  const int to = toTop ? 0 : int(FLists.Logged.size()) - 1;
  FLists.Logged.move(row, to);
  ShowLists();
  LogListBox->setCurrentRow(to);
}

// The column goes to the end of the linked ones and so to the first logged item still without one:
// with three logged items and one linked column, the new column belongs to the second item.
void TSaveToLogSetupForm::AddField() {
  const int row = FieldsListBox->currentRow();
  if (row < 0 || row >= FLists.Fields.size()) return;
  FLists.LinkedFields << FLists.Fields.takeAt(row);
  ShowLists();
}

// The linked columns below the removed one move up a row and so pass to the item before.
void TSaveToLogSetupForm::RemoveField() {
  const int row = LoggedFieldsListBox->currentRow();
  if (row < 0 || row >= FLists.LinkedFields.size()) return;
  FLists.Fields << FLists.LinkedFields.takeAt(row);
  ShowLists();
}

// Move itself ignores a step past either end; the test after the redraw repeats that bound, so the
// selection moves only to a row that exists.
void TSaveToLogSetupForm::MoveField(int by) {
  const int row = LoggedFieldsListBox->currentRow();
  Move(FLists.LinkedFields, row, by);
  ShowLists();
  if (row + by >= 0 && row + by < FLists.LinkedFields.size()) LoggedFieldsListBox->setCurrentRow(row + by);
}

// Moving a column changes which item it is written from, for the moved column and for each one it
// passes.
void TSaveToLogSetupForm::MoveFieldToEnd(bool toTop) {
  const int row = LoggedFieldsListBox->currentRow();
  if (row < 0 || row >= FLists.LinkedFields.size()) return;
  const int to = toTop ? 0 : int(FLists.LinkedFields.size()) - 1;
  FLists.LinkedFields.move(row, to);
  ShowLists();
  LoggedFieldsListBox->setCurrentRow(to);
}

// Takes over the columns of another table and keeps the links that still fit. With a, b, c linked
// and a new table of c, a, d, the linked columns become a, c and d is left to choose. Names are
// compared with regard to case.
void TSaveToLogSetupForm::ChooseTable(const QString& table) {
  QStringList columns;
  try {
    columns = LogTableColumns(FConnectionString, table);
  } catch (const EMyException& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
    // Returns before FLists is touched, so a table that cannot be read leaves both column lists as
    // they were.
    return;
  }
  FLists.Fields = columns;
  QStringList kept;
  for (const QString& field : FLists.LinkedFields)
    if (columns.contains(field)) kept << field;
  FLists.LinkedFields = kept;
  for (const QString& field : kept) FLists.Fields.removeAll(field);
  ShowLists();
}

// Runs after the box has changed, so ticked names the new state and the text still in the edit is
// from the old one. A label name changed to b.log goes to FOwnFilename on ticking and is shown
// again on unticking. Nothing is stored in the record or the INI file before OK.
void TSaveToLogSetupForm::FollowGlobalFilenameBox(bool ticked) {
  // What the edit showed belongs to the other state of the box.
  (ticked ? FOwnFilename : FGlobalFilename) = LogFilename->text();
  LogFilename->setText(ticked ? FGlobalFilename : FOwnFilename);
}

// Fills FSettings first, then writes the INI file, and calls the base class last, so exec reports
// Accepted only when the writing did not fail. After a failure FSettings already holds the edits,
// but callers copy it only on Accepted.
void TSaveToLogSetupForm::accept() {
  FSettings.FSaveToLogEnabled = SavingEnabled->isChecked();
  FSettings.FLogToTextEnabled = SaveToTextGroupBox->isChecked();
  // In global mode the box is hidden and its state must not count, even when the record has it
  // set.
  const bool useGlobal = !FGlobal && GlobalFilename->isChecked();
  // Each name goes only to its own place: the label keeps its own name while it logs to the
  // global one, and the global name is written only from the edit that shows it.
  (useGlobal ? FGlobalFilename : FOwnFilename) = LogFilename->text();
  // In label mode the name is compared without its quotes, so an untouched name keeps its stored
  // form: 'a.log' is shown as a.log and stays quoted in the record. A changed name is stored as
  // typed.
  if (FGlobal)
    FSettings.FLogFilename = LogFilename->text();
  else if (FOwnFilename != WithoutOneQuotePair(FSettings.FLogFilename))
    FSettings.FLogFilename = FOwnFilename;
  FSettings.FLogDividingChar = DividingCharEdit->text();
  FSettings.FLogDelimitingChar = DelimitingCharEdit->text();
  FSettings.FLogWriteColumnHeader = WriteColumnHeader->isChecked();
  FSettings.FLogToDatabase = DatabaseGroupBox->isChecked();
  FSettings.FLogDatabaseConnectionString = FConnectionString;
  // Looks for marks anywhere in the connection string, without regard to case: Provider=QMYSQL or
  // a DSN= entry gives "server", while anything else, an empty string included, gives "file". A
  // further server driver would need its own test here.
  FSettings.FLogDatabaseType =
      FConnectionString.contains(QLatin1String("Provider=QPSQL"), Qt::CaseInsensitive) ||
              FConnectionString.contains(QLatin1String("Provider=QMYSQL"), Qt::CaseInsensitive) ||
              FConnectionString.contains(QLatin1String("DSN="), Qt::CaseInsensitive)
          ? QStringLiteral("server")
          : QStringLiteral("file");
  FSettings.FLogDatabaseProtocol = QStringLiteral("ado");
  FSettings.FLogDatabaseName = DatabaseNameLbl->text();
  FSettings.FLogTableName = TableCombo->currentText();
  // Must come before the INI file is written, because WriteGlobalLogSettings takes the items from
  // this record.
  ApplyLogSetupLists(FSettings, FLists, FGlobal);
  // A settings file that cannot be written (a full disk, a file made read-only) is told, and the
  // dialog stays open: OK again tries anew, Cancel leaves the settings in use as they were.
  try {
    if (FGlobal && FIni) {
      WriteGlobalLogSettings(*FIni, FSection, FSettings, LogFilename->text());
    } else if (FIni) {
      // For a label, only the use of the global name and, while it is in use, that name go into
      // the INI file; the rest of the record reaches the caller through Settings().
      FSettings.FLogUseGlobalFilename = GlobalFilename->isChecked();
      FIni->WriteBool(FSection, QStringLiteral("UseGlobalFilename"), FSettings.FLogUseGlobalFilename);
      // The name is quoted the way WithoutOneQuotePair reads it: it's.log is written as
      // 'it''s.log'. The replacement works on a copy, so FGlobalFilename stays unquoted for
      // another try after a failed write.
      if (useGlobal)
        FIni->WriteString(FSection, QStringLiteral("Filename"),
                          u'\'' + QString(FGlobalFilename).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'');
      FIni->UpdateFile();
    }
  } catch (const EMyException& e) {
    ShowMessageBox(GetLangText(QStringLiteral("strWarning")), e.Message(), TMsgIcon::Warning);
    return;
  }
  TLocalizedForm::accept();
}

// The casts accept derived classes too, so a kind built on one of the three is offered as well.
// The result holds copies of ID and name and no pointers into the window.
std::vector<TLogLabelObject> LabelLogObjects(const TMDIChild& window) {
  std::vector<TLogLabelObject> objects;
  for (const TThermalObject* object : window.Objects())
    if (qobject_cast<const TText*>(object) || qobject_cast<const TTextTT*>(object) ||
        qobject_cast<const TBarCode*>(object))
      objects.push_back({object->GetID(), object->ObjectName()});
  return objects;
}

void RegisterSaveToLogSetup(TDesignerDialogs& dialogs) {
  // The label's own settings, from the label options dialog: the window's loggable objects, the
  // label's section of the program INI file for its global file name.
  dialogs.SetSaveToLogEditor([](QWidget* owner, TMDIChild* window, TSaveToLogSettings& settings, bool labelMode) {
    // A modal dialog would wait for an answer that nobody gives, so it reports "not changed" at
    // once.
    if (IsNonInteractive()) return false;
    TMyIniFile* ini = window ? window->IniFile() : nullptr;
    // The window's INI file goes first and the application's stands in for it; with neither, the
    // form gets null and works on the record alone.
    if (!ini && MyApplication()) ini = MyApplication()->GetIniFile();
    TSaveToLogSetupForm form(owner, settings, !labelMode, QStringLiteral("SavingToLog"),
                             window ? LabelLogObjects(*window) : std::vector<TLogLabelObject>{}, ini);
    if (form.exec() != QDialog::Accepted) return false;
    // Reached only after OK, so a cancelled dialog leaves the caller's record untouched.
    settings = form.Settings();
    return true;
  });
  // The program's log and its archive: the same dialog on the settings object's two records.
  const auto registerGlobal = [&dialogs](TDesignerDialog kind, TSaveToLogSettings TMyApplication::*record,
                                         const QString& section) {
    // This handler runs long after the registering function has returned, so it holds record and
    // section by value. The record is a pointer to member, resolved against the application object
    // that exists when the dialog is opened.
    dialogs.Register(kind, [record, section](const TDesignerDialogContext& context) {
      TMyApplication* app = MyApplication();
      if (!app || IsNonInteractive()) return false;
      TSaveToLogSetupForm form(context.Owner, app->*record, true, section, {}, app->GetIniFile());
      if (form.exec() != QDialog::Accepted) return false;
      // By now accept has written the INI file; this brings the settings in use into line with it.
      app->*record = form.Settings();
      return true;
    });
  };
  registerGlobal(TDesignerDialog::SaveToLogSetup, &TMyApplication::SaveToLogSettings, QStringLiteral("SavingToLog"));
  // The section name does more than say where to write: the form looks for "ARCHIVE" in it, which
  // SavingToArchive contains without regard to case, to pick the title and hide the file name and
  // separator groups. Renaming the section would change the dialog too.
  registerGlobal(TDesignerDialog::SaveToArchiveSetup, &TMyApplication::SaveToArchiveSettings,
                 QStringLiteral("SavingToArchive"));
}
