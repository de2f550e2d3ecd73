// The print-log settings' lists and what they write: the items read back by Python's INI
// parser, and the record a label keeps.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>

#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "production/ui/save_to_log_setup.h"
#include "support/python.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// [section] of the file as Python's RawConfigParser reads it (key case kept).
QJsonObject PythonSection(const QString& file, const QString& section) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import configparser,json,sys\n"
                                                  "p=configparser.RawConfigParser(interpolation=None)\n"
                                                  "p.optionxform=str\n"
                                                  "p.read(sys.argv[1],encoding='latin-1')\n"
                                                  "print(json.dumps(dict(p[sys.argv[2]])))"),
                                   file, section});
  EXPECT_TRUE(python.waitForFinished(30'000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(SaveToLogSetup, GlobalItemsAndKeysAsAnotherReaderSeesThem) {
  const QString file = TestEnv::FreshFolder(QStringLiteral("log_setup")) + QStringLiteral("/Verolant.ini");
  // Items of an earlier setup, one more than the new one has: all of them go.
  WriteAll(file,
           "[SavingToLog]\r\nComponentID1=10002\r\nComponentField1=OLD\r\nComponentName2=Gone\r\n"
           "ComponentID3=10003\r\n");
  TSaveToLogSettings settings;
  settings.FSaveToLogEnabled = true;
  settings.FLogToDatabase = true;
  settings.FLogDatabaseType = QStringLiteral("file");
  settings.FLogDatabaseProtocol = QStringLiteral("ado");
  settings.FLogTableName = QStringLiteral("log");
  settings.FLogDividingChar = QStringLiteral(";");
  TLogSetupLists lists = MakeLogSetupLists(settings, true, {}, {"LABEL", "WEIGHT", "QTY"});
  EXPECT_TRUE(lists.Loggable.contains(TLogItem{10010, {}}));
  lists.Logged << TLogItem{10001, {}};
  EXPECT_FALSE(AddNamedLogItem(lists, QString()));  // an empty name is refused
  EXPECT_FALSE(AddNamedLogItem(lists, QStringLiteral("  ")));
  ASSERT_TRUE(AddNamedLogItem(lists, QStringLiteral("Weight")));
  lists.Logged << TLogItem{10002, {}};
  lists.LinkedFields = {"LABEL", "WEIGHT"};  // three items, two columns
  ApplyLogSetupLists(settings, lists, true);
  {
    TMyIniFile ini(file);
    WriteGlobalLogSettings(ini, QStringLiteral("SavingToLog"), settings, QStringLiteral("C:\\logs\\o'print.log"));
  }
  const QJsonObject keys = PythonSection(file, QStringLiteral("SavingToLog"));
  EXPECT_EQ(keys.value("ComponentID1").toString(), "10001");
  EXPECT_EQ(keys.value("ComponentField1").toString(), "LABEL");
  EXPECT_EQ(keys.value("ComponentName2").toString(), "Weight");
  EXPECT_FALSE(keys.contains("ComponentID2"));
  EXPECT_EQ(keys.value("ComponentField2").toString(), "WEIGHT");
  EXPECT_EQ(keys.value("ComponentID3").toString(), "10002");
  EXPECT_TRUE(keys.contains("ComponentField3"));
  EXPECT_EQ(keys.value("ComponentField3").toString(), "");
  EXPECT_FALSE(keys.contains("ComponentName4") || keys.contains("ComponentID4"));
  EXPECT_EQ(keys.value("GlobalSettingsFilename").toString(), "'C:\\logs\\o''print.log'");
  EXPECT_EQ(keys.value("DatabaseProtocol").toString(), "ado");
  EXPECT_EQ(keys.value("TableName").toString(), "log");
  for (const char* key : {"Enabled", "LogTotextFile", "ToDatabase", "DatabaseType", "DatabaseConnectionString",
                          "DatabaseName", "DividingChar", "DelimitingChar", "WriteColumnHeader"})
    EXPECT_TRUE(keys.contains(key)) << key;
}

// A label's stored item for an object that is gone is dropped; the shown items leave the list
// of those that can still be added.
TEST(SaveToLogSetup, LabelItemsFollowTheObjectsOfTheLabel) {
  TSaveToLogSettings settings;
  settings.FSaveToLogList = {{3, {}, {}, "NAME"}, {7, {}, {}, "GONE"}, {10001, {}, {}, {}}};
  const TLogSetupLists lists = MakeLogSetupLists(settings, false, {{3, "Name"}, {4, "Code"}}, {"NAME", "GONE", "X"});
  EXPECT_EQ(lists.Logged, (QList<TLogItem>{{3, "Name"}, {10001, {}}}));
  EXPECT_FALSE(lists.Loggable.contains(TLogItem{3, "Name"}));
  EXPECT_TRUE(lists.Loggable.contains(TLogItem{4, "Code"}));
  EXPECT_FALSE(lists.Loggable.contains(TLogItem{10001, {}}));
  EXPECT_FALSE(lists.Loggable.contains(TLogItem{10010, {}}));  // adding by name is for the program's log
  EXPECT_EQ(lists.Fields, (QStringList{"GONE", "X"}));
  TSaveToLogSettings written = settings;
  ApplyLogSetupLists(written, lists, false);
  ASSERT_EQ(written.FSaveToLogList.size(), 2u);
  EXPECT_EQ(written.FSaveToLogList[0].ID, 3);
  EXPECT_EQ(written.FSaveToLogList[0].FieldName, "NAME");
  EXPECT_EQ(written.FSaveToLogList[1].ID, 10001);
}

}  // namespace

#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>

#include <QApplication>
#include <QTimer>

#include "app/language.h"
#include "production/ui/connection_dialog.h"
#include "production/ui/save_to_log_setup_form.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/print_run/print_log.h"
#include "support/private_postgres.h"

namespace {

// The dialog lists the tables of the chosen database and the columns of the chosen table, and
// OK keeps the items with their columns and, for the program's log, writes its keys.
TEST(SaveToLogSetupForm, ChosenTableColumnsLinkToTheLoggedItems) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("log_form"));
  const QString db = folder + QStringLiteral("/log.db");
  {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-log"));
    sqlite.setDatabaseName(db);
    ASSERT_TRUE(sqlite.open());
    QSqlQuery(sqlite).exec(QStringLiteral("create table printed (LABEL text, QTY text)"));
    sqlite.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-log"));
  TMyIniFile ini(folder + QStringLiteral("/Verolant.ini"));
  TSaveToLogSetupForm form(nullptr, TSaveToLogSettings{}, true, QStringLiteral("SavingToLog"), {}, &ini);
  form.ChooseDatabase = [&] { return std::optional<QString>(QStringLiteral("Provider=QSQLITE;Data Source=") + db); };
  form.DatabaseGroupBox->setChecked(true);  // its controls are enabled with its box
  form.SelectDatabaseBtn->click();
  ASSERT_EQ(form.TableCombo->count(), 1);
  form.TableCombo->setCurrentIndex(0);
  emit form.TableCombo->textActivated(QStringLiteral("printed"));
  EXPECT_EQ(form.FieldsListBox->count(), 2);
  form.AskObjectName = [] { return std::optional<QString>(QString()); };
  form.ComponentsListBox->setCurrentRow(int(form.Lists().Loggable.indexOf(TLogItem{10010, {}})));
  form.AddComponent();  // an empty name adds nothing
  EXPECT_TRUE(form.Lists().Logged.isEmpty());
  const auto choose = [&](const char* text) {
    const QList<QListWidgetItem*> found =
        form.ComponentsListBox->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    form.ComponentsListBox->setCurrentItem(found.first());
  };
  choose("%LABELNAME%");
  form.AddComponent();
  choose("%QUANTITY%");
  form.AddComponent();
  form.FieldsListBox->setCurrentRow(0);
  form.AddField();
  form.FieldsListBox->setCurrentRow(0);
  form.AddField();
  form.accept();
  const TSaveToLogSettings& s = form.Settings();
  EXPECT_TRUE(s.FLogToDatabase);
  EXPECT_EQ(s.FLogTableName, "printed");
  EXPECT_EQ(s.FLogDatabaseType, "file");
  ASSERT_EQ(s.FSaveToLogList.size(), 2u);
  EXPECT_EQ(s.FSaveToLogList[0].ID, 10001);
  EXPECT_EQ(s.FSaveToLogList[0].FieldName, "LABEL");
  EXPECT_EQ(s.FSaveToLogList[1].ID, 10002);
  EXPECT_EQ(s.FSaveToLogList[1].FieldName, "QTY");
  const QJsonObject keys = PythonSection(folder + QStringLiteral("/Verolant.ini"), QStringLiteral("SavingToLog"));
  EXPECT_EQ(keys.value("ComponentField2").toString(), "QTY");
  EXPECT_EQ(keys.value("TableName").toString(), "printed");
}

// A log database read into memory (an Access file) would lose every row: choosing it says
// so, instead of listing tables that then fail on the first print.
TEST(SaveToLogSetupForm, AnAccessFileAsLogDatabaseIsReadOnly) {
  LoadLanguage("EN");
  QStringList shown;
  const TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Text;
    return mrOk;
  });
  const QString access = TestEnv::Fixture(QStringLiteral("access/jet4_numeric.mdb"));
  TSaveToLogSettings settings;
  TMyIniFile ini(TestEnv::FreshFolder(QStringLiteral("log_form_access")) + QStringLiteral("/Verolant.ini"));
  TSaveToLogSetupForm form(nullptr, settings, true, QStringLiteral("SavingToLog"), {}, &ini);
  form.ChooseDatabase = [&] {
    return std::optional<QString>(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + access);
  };
  form.DatabaseGroupBox->setChecked(true);
  form.SelectDatabaseBtn->click();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("read-only") && shown[0].contains("jet4_numeric.mdb")) << shown[0].toStdString();
  EXPECT_EQ(form.TableCombo->count(), 0);

  // Stored settings that name such a table say the same when the dialog opens.
  shown.clear();
  settings.FLogToDatabase = true;
  settings.FLogDatabaseConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + access;
  settings.FLogTableName = QStringLiteral("test");
  TSaveToLogSetupForm stored(nullptr, settings, true, QStringLiteral("SavingToLog"), {}, &ini);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("read-only")) << shown[0].toStdString();
  SetMessageBoxHandler(old);
}

// The dialog's own database button asks in the connection dialog. A SQLite file lists its
// tables. A dBase file takes the dBase template, asked no FoxPro question, and is refused as
// read-only; the database chosen before stays.
TEST(SaveToLogSetupForm, TheDatabaseButtonAsksInTheConnectionDialog) {
  LoadLanguage("EN");
  QStringList shown;
  const TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Caption + ": " + request.Text;
    return mrOk;
  });
  const QString folder = TestEnv::FreshFolder(QStringLiteral("log_form_button"));
  const QString db = folder + QStringLiteral("/log.db");
  {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-log-button"));
    sqlite.setDatabaseName(db);
    ASSERT_TRUE(sqlite.open());
    QSqlQuery(sqlite).exec(QStringLiteral("create table printed (LABEL text)"));
    sqlite.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-log-button"));
  WriteAll(folder + QStringLiteral("/items.dbf"), "refused before it is read");
  TMyIniFile ini(folder + QStringLiteral("/Verolant.ini"));
  // Were the FoxPro template used, the source would be one not read here.
  ini.WriteString("DatabaseSettings", "FoxProConnectionString", "Provider=NoSuchProvider;Data Source=%s");
  ini.WriteString("DatabaseSettings", "DBaseConnectionString",
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%s;Extended Properties=dBASE III");
  TSaveToLogSetupForm form(nullptr, TSaveToLogSettings{}, true, QStringLiteral("SavingToLog"), {}, &ini);
  form.DatabaseGroupBox->setChecked(true);
  auto choose = [&](const QString& file) {
    QTimer::singleShot(0, [&, file] {
      auto* dialog = qobject_cast<TConnectionDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      TConnectionChoice choice;
      choice.Kind = TConnectionKind::File;
      choice.FileName = file;
      dialog->SetChoice(choice);
      dialog->OKBtn->click();
    });
    form.SelectDatabaseBtn->click();
  };
  choose(db);
  ASSERT_EQ(form.TableCombo->count(), 1);
  EXPECT_EQ(form.TableCombo->itemText(0), "printed");
  EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
  choose(folder + QStringLiteral("/items.dbf"));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("read-only")) << shown[0].toStdString();
  EXPECT_EQ(form.TableCombo->count(), 1);
  SetMessageBoxHandler(old);
}

// Label mode: the file-name edit follows the global-file-name box, and OK writes each name
// only to its own place: the global one to the program INI, the label's own to the label.
TEST(SaveToLogSetupForm, GlobalFilenameBoxKeepsEachNameInItsOwnPlace) {
  LoadLanguage("EN");
  struct TCase {
    const char* Name;
    bool UsedGlobal;        // the label's setting when the dialog opens
    bool TickedAtOk;        // the box when OK is pressed
    const char* TypedAtOk;  // typed into the edit just before OK; empty: nothing typed
    const char* Global;     // [SavingToLog] Filename afterwards
    const char* Own;        // the label's own name afterwards
  };
  const TCase cases[] = {
      {"ticked", false, true, "", "'/logs/all.log'", "/logs/own.log"},
      {"unticked", true, false, "", "'/logs/all.log'", "/logs/own.log"},
      {"global name typed", false, true, "/logs/it's.log", "'/logs/it''s.log'", "/logs/own.log"},
      {"own name typed", true, false, "/logs/mine.log", "'/logs/all.log'", "/logs/mine.log"},
  };
  for (const TCase& c : cases) {
    const QString file = TestEnv::FreshFolder(QStringLiteral("log_form_global_name")) + QStringLiteral("/Verolant.ini");
    WriteAll(file, "[SavingToLog]\r\nFilename='/logs/all.log'\r\n");
    TMyIniFile ini(file);
    TSaveToLogSettings settings;
    settings.FLogToTextEnabled = true;
    settings.FLogFilename = QStringLiteral("/logs/own.log");
    settings.FLogUseGlobalFilename = c.UsedGlobal;
    TSaveToLogSetupForm form(nullptr, settings, false, QStringLiteral("SavingToLog"), {}, &ini);
    EXPECT_EQ(form.LogFilename->text(), c.UsedGlobal ? "/logs/all.log" : "/logs/own.log") << c.Name;
    form.GlobalFilename->click();
    EXPECT_EQ(form.LogFilename->text(), c.TickedAtOk ? "/logs/all.log" : "/logs/own.log") << c.Name;
    if (*c.TypedAtOk) form.LogFilename->setText(QString::fromUtf8(c.TypedAtOk));
    form.accept();
    const QJsonObject keys = PythonSection(file, QStringLiteral("SavingToLog"));
    EXPECT_EQ(keys.value("Filename").toString(), c.Global) << c.Name;
    EXPECT_EQ(keys.value("UseGlobalFilename").toString(), c.TickedAtOk ? "1" : "0") << c.Name;
    EXPECT_EQ(form.Settings().FLogFilename, c.Own) << c.Name;
    EXPECT_EQ(form.Settings().FLogUseGlobalFilename, c.TickedAtOk) << c.Name;
  }
}

// The logged items move to the top and the bottom too; the column lists work only while the
// database box is ticked.
TEST(SaveToLogSetupForm, ItemsMoveToEitherEndAndColumnListsFollowTheDatabaseBox) {
  LoadLanguage("EN");
  TSaveToLogSettings settings;
  for (int id : {10001, 10002, 10003}) settings.FSaveToLogList.push_back(TSaveToLogElement{id, {}, {}, {}});
  TMyIniFile ini(TestEnv::FreshFolder(QStringLiteral("log_form_moves")) + QStringLiteral("/Verolant.ini"));
  TSaveToLogSetupForm form(nullptr, settings, true, QStringLiteral("SavingToLog"), {}, &ini);
  const auto ids = [&] {
    QList<int> out;
    for (const TLogItem& item : form.Lists().Logged) out << item.ID;
    return out;
  };
  ASSERT_EQ(ids(), (QList<int>{10001, 10002, 10003}));
  form.LogListBox->setCurrentRow(1);
  form.ToBottomBtn->click();
  EXPECT_EQ(ids(), (QList<int>{10001, 10003, 10002}));
  EXPECT_EQ(form.LogListBox->currentRow(), 2);
  form.ToTopBtn->click();
  EXPECT_EQ(ids(), (QList<int>{10002, 10001, 10003}));
  EXPECT_EQ(form.LogListBox->currentRow(), 0);

  for (const bool database : {false, true}) {
    form.DatabaseGroupBox->setChecked(database);
    for (QWidget* w : std::initializer_list<QWidget*>{form.FieldsListBox, form.LoggedFieldsListBox,
                                                      form.DatabaseFieldsLbl, form.LinkedFieldsLbl, form.AddFieldBtn,
                                                      form.RemoveFieldBtn, form.FieldsToTopBtn, form.FieldsUpBtn,
                                                      form.FieldsDownBtn, form.FieldsToBottomBtn})
      EXPECT_EQ(w->isEnabled(), database) << w->objectName().toStdString();
  }
}

// The column side has the same six buttons as the item side; the lists of what can still be
// chosen are sorted, and each list has its heading.
TEST(SaveToLogSetupForm, ColumnsMoveToEitherEndAndTheChoicesAreSorted) {
  LoadLanguage("EN");
  TSaveToLogSettings settings;
  for (int id : {10001, 10002, 10003}) settings.FSaveToLogList.push_back(TSaveToLogElement{id, {}, {}, {}});
  TMyIniFile ini(TestEnv::FreshFolder(QStringLiteral("log_form_columns")) + QStringLiteral("/Verolant.ini"));
  const std::vector<TLogLabelObject> objects = {
      {3, QStringLiteral("weight")}, {1, QStringLiteral("Batch")}, {2, QStringLiteral("article")}};
  TSaveToLogSetupForm form(nullptr, settings, false, QStringLiteral("SavingToLog"), objects, &ini);
  QStringList shown;
  for (int i = 0; i < form.ComponentsListBox->count(); ++i) shown << form.ComponentsListBox->item(i)->text();
  QStringList sorted = shown;
  std::sort(sorted.begin(), sorted.end(),
            [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  EXPECT_EQ(shown, sorted);
  ASSERT_TRUE(shown.contains("Batch") && shown.contains("article"));
  // The row chosen is the item added, whatever the sorting did to the order.
  form.ComponentsListBox->setCurrentRow(int(shown.indexOf("article")));
  form.AddComponentBtn->click();
  EXPECT_EQ(form.Lists().Logged.last().ID, 2);
  EXPECT_EQ(form.LogListBox->item(form.LogListBox->count() - 1)->text(), "article");
  EXPECT_EQ(form.ComponentsLbl->text(), GetLangText("strLabelElements"));
  EXPECT_EQ(form.LinkedFieldsLbl->text(), GetLangText("strLinkedFields"));

  const QString db = TestEnv::FreshFolder(QStringLiteral("log_form_columns_db")) + QStringLiteral("/log.db");
  {
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-columns"));
    sqlite.setDatabaseName(db);
    ASSERT_TRUE(sqlite.open());
    QSqlQuery(sqlite).exec(QStringLiteral("create table printed (QTY text, LABEL text, BATCH text)"));
    sqlite.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-columns"));
  form.ChooseDatabase = [&] { return std::optional<QString>(QStringLiteral("Provider=QSQLITE;Data Source=") + db); };
  form.DatabaseGroupBox->setChecked(true);
  form.SelectDatabaseBtn->click();
  emit form.TableCombo->textActivated(QStringLiteral("printed"));
  EXPECT_EQ(form.Lists().Fields, (QStringList{"BATCH", "LABEL", "QTY"}));
  for (int i = 0; i < 3; ++i) {
    form.FieldsListBox->setCurrentRow(0);
    form.AddFieldBtn->click();
  }
  ASSERT_EQ(form.Lists().LinkedFields, (QStringList{"BATCH", "LABEL", "QTY"}));
  form.LoggedFieldsListBox->setCurrentRow(1);
  form.FieldsToBottomBtn->click();
  EXPECT_EQ(form.Lists().LinkedFields, (QStringList{"BATCH", "QTY", "LABEL"}));
  EXPECT_EQ(form.LoggedFieldsListBox->currentRow(), 2);
  form.FieldsToTopBtn->click();
  EXPECT_EQ(form.Lists().LinkedFields, (QStringList{"LABEL", "BATCH", "QTY"}));
  EXPECT_EQ(form.LoggedFieldsListBox->currentRow(), 0);
}

// The archive shows no file name and no separators, and OK writes back what the record held
// for them; the file name chooser fills the edit of the program's log.
TEST(SaveToLogSetupForm, TheArchiveKeepsItsHiddenNameAndSeparators) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("log_form_archive"));
  TMyIniFile ini(folder + QStringLiteral("/Verolant.ini"));
  TSaveToLogSettings settings;
  settings.FLogToTextEnabled = true;  // the file name's controls work while the text log is on
  settings.FLogFilename = QStringLiteral("/var/log/archive.log");
  settings.FLogDividingChar = QStringLiteral("|");
  settings.FLogDelimitingChar = QStringLiteral("'");
  TSaveToLogSetupForm archive(nullptr, settings, true, QStringLiteral("SavingToArchive"), {}, &ini);
  EXPECT_TRUE(archive.FilenameGroupBox->isHidden());
  EXPECT_TRUE(archive.ValuesSeparatingGroupBox->isHidden());
  archive.SavingEnabled->setChecked(true);
  archive.accept();
  const QJsonObject keys = PythonSection(folder + QStringLiteral("/Verolant.ini"), QStringLiteral("SavingToArchive"));
  EXPECT_EQ(keys.value("GlobalSettingsFilename").toString(), "'/var/log/archive.log'");
  EXPECT_EQ(keys.value("DividingChar").toString(), "|");
  EXPECT_EQ(keys.value("DelimitingChar").toString(), "'");
  EXPECT_EQ(keys.value("Enabled").toString(), "1");

  TSaveToLogSetupForm log(nullptr, settings, true, QStringLiteral("SavingToLog"), {}, &ini);
  EXPECT_FALSE(log.FilenameGroupBox->isHidden());
  QString offered;
  log.ChooseLogFile = [&](const QString& shown) {
    offered = shown;
    return std::optional<QString>(QStringLiteral("/srv/print.log"));
  };
  log.LogFilenameBtn->click();
  EXPECT_EQ(offered, "/var/log/archive.log");
  EXPECT_EQ(log.LogFilename->text(), "/srv/print.log");
}

// Stored settings that name the log's server by their protocol (a PostgreSQL keyword list
// without a provider, as other systems write it) list the table's columns when the dialog
// opens, and OK keeps a connection the print log still reaches.
TEST(SaveToLogSetupForm, AServerNamedByItsProtocolStaysReachableThroughTheDialog) {
  LoadLanguage("EN");
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << "PostgreSQL: " << server.Error.toStdString();
  QString failure;
  server.Run({QStringLiteral("create table printed (label text, qty text)")}, &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  QStringList shown;
  const TMessageBoxHandler old = SetMessageBoxHandler([&](const TMessageBoxRequest& request) {
    shown << request.Text;
    return mrOk;
  });
  TSaveToLogSettings settings;
  settings.FLogToDatabase = true;
  settings.FLogDatabaseProtocol = QStringLiteral("postgresql");
  settings.FLogDatabaseConnectionString =
      QStringLiteral("host=%1 dbname=postgres user=verolant password='not asked'").arg(server.Folder);
  settings.FLogTableName = QStringLiteral("printed");
  TMyIniFile ini(TestEnv::FreshFolder(QStringLiteral("log_form_server")) + QStringLiteral("/Verolant.ini"));
  TSaveToLogSetupForm form(nullptr, settings, true, QStringLiteral("SavingToLog"), {}, &ini);
  SetMessageBoxHandler(old);
  EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
  EXPECT_EQ(form.FieldsListBox->count(), 2);
  form.accept();

  TMyADOConnection connection;
  connection.SetMyConnectionString(LogDatabaseConnectionString(form.Settings()));
  connection.Open();
  QSqlQuery insert(connection.Database());
  EXPECT_TRUE(insert.exec(QStringLiteral("insert into printed values ('a', '1')")));
  EXPECT_EQ(server.Run({QStringLiteral("select label from printed")}, &failure), QStringList{"a"})
      << failure.toStdString();
}

}  // namespace
