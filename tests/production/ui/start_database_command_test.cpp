// The start-database command on a real main window: a table whose records name label files
// and link values, opened from the program's settings or chosen; its Print button prints the
// named label's matching record in the typed quantity, and the customer buttons print the box
// and product labels the customer workbook names. Windows the user had open stay as they were.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/record_choice_form.h"
#include "designer/support/designer_test_env.h"
#include "designer/thermal_object.h"
#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"
#include "production/start_database.h"
#include "production/ui/start_database_command.h"
#include "production/ui/start_database_print.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A label printing on a ZPL II printer (its port comes from VLOPORTNAME) with one text object
// per name, each holding its name.
QByteArray LabelWithTexts(const QStringList& names) {
  QByteArray components;
  int id = 0;
  for (const QString& name : names) {
    components += QStringLiteral(
                      "<Component><Type>3</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM>"
                      "<WidthMM>300</WidthMM><HeightMM>30</HeightMM><ObjectName>%3</ObjectName>"
                      "<Text>%3</Text><Font>2</Font></Component>")
                      .arg(id)
                      .arg(20 + 35 * id)
                      .arg(name)
                      .toUtf8();
    ++id;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
         "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>400</HeightMM><Columns>1</Columns>"
         "<Printer>7</Printer><Components><Count>" +
         QByteArray::number(id) + "</Count>" + components + "</Components></Verolant>";
}

class StartDatabaseCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    Folder = TestEnv::FreshFolder(QStringLiteral("start_database_command"));
    Port = Folder + QStringLiteral("/job.prn");
    qputenv("VLOPORTNAME", Port.toLocal8Bit());
    // The label of the current-record fixture, printing on the ZPL printer, bound to its items.
    QByteArray label = ReadAll(TestEnv::Fixture(QStringLiteral("labels/current_record/label.xml")));
    label.replace("<Columns>1</Columns>", "<Columns>1</Columns><Printer>7</Printer>");
    WriteAll(Folder + QStringLiteral("/label.xml"), label);
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture(QStringLiteral("labels/current_record/items.csv")),
                            Folder + QStringLiteral("/items.csv")));
    WriteAll(Folder + QStringLiteral("/start.csv"), "LabelFile,Code\r\nmissing.xml,A-100\r\nLABEL.XML,B-200\r\n");
    TMyApplication* app = MyApplication();
    OldWhere = app->WhereLabels;
    OldPath = app->LabelsPath;
    app->WhereLabels = lpFixed;
    app->LabelsPath = Folder;
    Ini()->EraseSection(QStringLiteral("DatabaseSettings"));
    Ini()->EraseSection(QStringLiteral("Grantwel"));
  }
  void TearDown() override {
    MyApplication()->WhereLabels = OldWhere;
    MyApplication()->LabelsPath = OldPath;
    Ini()->EraseSection(QStringLiteral("DatabaseSettings"));
    Ini()->EraseSection(QStringLiteral("Grantwel"));
    qunsetenv("VLOPORTNAME");
  }
  TMyIniFile* Ini() const { return Designer.MainForm->GetIniFile(); }
  void UseStartTable(const QString& file, const QString& table) {
    Ini()->WriteString("DatabaseSettings", "StartDatabase", Folder + u'/' + file);
    Ini()->WriteString("DatabaseSettings", "StartTable", table);
    Ini()->WriteString("DatabaseSettings", "StartDatabaseLinkColumn", "Code");
    Ini()->WriteString("DatabaseSettings", "StartDatabaseLabelColumn", "LabelFile");
  }
  // A label of the user's, open with an edit not saved.
  TMDIChild* OpenEdited(const QString& name) {
    EXPECT_TRUE(Designer.MainForm->OpenLabel(Folder + u'/' + name));
    TMDIChild* window = Designer.MainForm->ActiveLabel();
    if (!window) return nullptr;
    window->Objects().front()->SetText(QStringLiteral("unsaved edit"));
    window->SetModified(true);
    return window;
  }
  // Shows the window, puts the grid on row, presses a button and gives the window's result.
  static int Press(TViewDatabaseForm& form, int row, QPushButton* button) {
    form.show();
    form.DBGrid->selectRow(row);
    button->click();
    const int result = form.result();
    if (form.isVisible()) form.reject();
    return result;
  }

  TDesignerUnderTest Designer;
  TStartDatabasePrinter Printer{*Designer.MainForm};
  QString Folder, Port;
  TLabelsPath OldWhere = lpCommonAppData;
  QString OldPath;
};

TEST_F(StartDatabaseCommand, PrintPrintsTheNamedLabelsLinkedRecordInTheTypedQuantity) {
  UseStartTable(QStringLiteral("start.csv"), QStringLiteral("start.csv"));
  WriteAll(Folder + QStringLiteral("/mine.xml"), LabelWithTexts({"Mine"}));
  TMDIChild* mine = OpenEdited(QStringLiteral("mine.xml"));
  ASSERT_NE(mine, nullptr);
  Designer.Dialogs->InputAnswers = {QStringLiteral("two"), QStringLiteral("3")};  // asked again until a number

  int shows = 0;
  int recordOnReturn = 0;
  TStartDatabaseRun run;
  run.Exec = [&](TViewDatabaseForm& form) {
    if (++shows == 1) return Press(form, 1, form.OKBtn);
    // Back from the print: the same table, on the same record.
    form.show();
    recordOnReturn = form.DBGrid->currentIndex().row();
    form.CancelBtn->click();
    return form.result();
  };
  ASSERT_TRUE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(recordOnReturn, 1);
  EXPECT_EQ(Designer.Dialogs->InputQuestions, 2);
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join('\n').toStdString();
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("beta") && job.contains("B-200")) << job.toStdString();
  EXPECT_FALSE(job.contains("alpha") || job.contains("gamma")) << job.toStdString();
  EXPECT_TRUE(job.contains("^PQ3,")) << job.toStdString();
  // The user's window stays open with its edit.
  EXPECT_TRUE(Designer.MainForm->LabelWindows().contains(mine));
  EXPECT_TRUE(mine->Modified());
  EXPECT_EQ(mine->Objects().front()->GetText(), "unsaved edit");
}

TEST_F(StartDatabaseCommand, NothingPrintsWithoutLinkColumnsOrAQuantityOrAChosenDatabase) {
  // No database in the settings: the file is asked for, starting in the program's database
  // folder; a cancelled choice shows no window.
  TMyApplication* app = MyApplication();
  const TDBPath oldWhere = app->WhereDatabase;
  const QString oldPath = app->DatabasePath;
  app->WhereDatabase = dpFixed;
  app->DatabasePath = Folder + QStringLiteral("/databases");
  int shows = 0;
  TStartDatabaseRun run;
  run.Exec = [&](TViewDatabaseForm&) { return ++shows, int(pwCancel); };
  EXPECT_FALSE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  app->WhereDatabase = oldWhere;
  app->DatabasePath = oldPath;
  EXPECT_EQ(shows, 0);
  ASSERT_EQ(Designer.Dialogs->OpenRequests.size(), 1);
  EXPECT_EQ(QDir(Designer.Dialogs->OpenRequests[0].Folder).absolutePath(), Folder + QStringLiteral("/databases"));

  // A chosen file without the link columns set: Print says what is missing and stays.
  Designer.Dialogs->OpenAnswers = {{Folder + QStringLiteral("/start.csv")}};
  run.Prepare = [](TViewDatabaseForm& form) {
    form.AskTable = [](const QStringList& tables) { return std::optional<QString>(tables.value(0)); };
  };
  run.Exec = [&](TViewDatabaseForm& form) {
    ++shows;
    form.show();
    form.OKBtn->click();
    EXPECT_TRUE(form.isVisible());
    form.CancelBtn->click();
    return form.result();
  };
  EXPECT_TRUE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  EXPECT_EQ(shows, 1);
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains("StartDatabaseLinkColumn"));

  // A record naming a label found nowhere warns; a cancelled quantity prints nothing.
  UseStartTable(QStringLiteral("start.csv"), QStringLiteral("start.csv"));
  Designer.Dialogs->Boxes.clear();
  shows = 0;
  run.Prepare = {};
  run.Exec = [&](TViewDatabaseForm& form) {
    switch (++shows) {
      case 1:
        return Press(form, 0, form.OKBtn);  // missing.xml
      case 2:
        return Press(form, 1, form.OKBtn);  // the quantity is cancelled
      default:
        // A double click closes the window without printing.
        form.show();
        emit form.DBGrid->doubleClicked(form.DBGrid->model()->index(1, 0));
        return form.result();
    }
  };
  EXPECT_TRUE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  EXPECT_EQ(shows, 3);
  ASSERT_EQ(Designer.Dialogs->Boxes.size(), 1);
  EXPECT_TRUE(Designer.Dialogs->Boxes[0].Text.contains("missing.xml"));
  EXPECT_EQ(Designer.Dialogs->InputQuestions, 1);
  EXPECT_FALSE(QFile::exists(Port));
}

TEST_F(StartDatabaseCommand, TheDatabaseMenuOffersItWithoutALabelWindow) {
  RegisterStartDatabaseCommand(*Designer.Dialogs);
  Designer.MainForm->UpdateMenuItems();
  ASSERT_TRUE(Designer.MainForm->LabelWindows().isEmpty());
  QAction* item = Designer.MainForm->Action(QStringLiteral("StartDatabaseItem"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(item->text(), GetLangText("mnuStartDatabase"));
  bool shown = false;
  for (QAction* menu : Designer.MainForm->menuBar()->actions())
    if (menu->menu() && menu->menu()->objectName() == QLatin1String("DatabaseMenu"))
      shown = menu->isVisible() && menu->menu()->actions().contains(item);
  EXPECT_TRUE(shown);
  // The label's own database commands still wait for a label window.
  EXPECT_FALSE(Designer.MainForm->Action(QStringLiteral("BrowseDatabaseItem"))->isEnabled());
}

// Box and product labels named by the customer workbook. A label the user had open comes back
// as it was, edits and all; a label the print opened goes again.
TEST_F(StartDatabaseCommand, CustomerLabelsLeaveTheUsersWindowAsItWas) {
  ASSERT_TRUE(
      QFile::copy(TestEnv::Fixture(QStringLiteral("data/customers.xlsx")), Folder + QStringLiteral("/customers.xlsx")));
  Ini()->WriteString("Grantwel", "CustomersDatabase", Folder + QStringLiteral("/customers.xlsx"));
  Ini()->WriteString("Grantwel", "CustomersTable", "Arkusz1$");
  WriteAll(Folder + QStringLiteral("/orders.csv"),
           "NazwaKlienta,LokalizacjaKlienta,RodzajZapalnika,Kod,NumerKartonu,LiczbaWKartonie,NumerPartii\r\n"
           "Acme,Gdansk,E,X-1,BOX-17,48,LOT-9\r\n");
  const QStringList objects = {"Title", "NumerWKartonie", "NumerKartonu", "LiczbaWKartonie", "NumerPartii"};
  WriteAll(Folder + QStringLiteral("/unit_e.xml"), LabelWithTexts(objects));
  WriteAll(Folder + QStringLiteral("/box_e_gdansk.xml"), LabelWithTexts(objects));
  Ini()->WriteString("DatabaseSettings", "StartDatabase", Folder + QStringLiteral("/orders.csv"));
  Ini()->WriteString("DatabaseSettings", "StartTable", "orders.csv");

  TMDIChild* unit = OpenEdited(QStringLiteral("unit_e.xml"));
  ASSERT_NE(unit, nullptr);
  Designer.Dialogs->InputAnswers = {QStringLiteral("7")};
  int shows = 0;
  QByteArray productJob, boxJob;
  TStartDatabaseRun run;
  run.Exec = [&](TViewDatabaseForm& form) {
    switch (++shows) {
      case 1:
        return Press(form, 0, form.PrintProductLabelsBtn);
      case 2:
        productJob = ReadAll(Port);
        return Press(form, 0, form.PrintBoxLabelsBtn);
      default:
        boxJob = ReadAll(Port);
        return Press(form, 0, form.CancelBtn);
    }
  };
  ASSERT_TRUE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join('\n').toStdString();
  for (const char* value : {"007", "BOX-17", "48", "LOT-9"})
    EXPECT_TRUE(productJob.contains(value)) << value << "\n" << productJob.toStdString();
  EXPECT_TRUE(boxJob.contains("BOX-17") && !boxJob.contains("007")) << boxJob.toStdString();

  // The product label was open with an edit: it stays open, modified, with its own texts.
  ASSERT_TRUE(Designer.MainForm->LabelWindows().contains(unit));
  EXPECT_TRUE(unit->Modified());
  QStringList texts;
  for (const TThermalObject* object : unit->Objects()) texts << object->GetText();
  EXPECT_EQ(texts, QStringList({"unsaved edit", "NumerWKartonie", "NumerKartonu", "LiczbaWKartonie", "NumerPartii"}));
  // The box label was opened by its print and is closed again, frame and all.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LabelWindowNamed(*Designer.MainForm, QStringLiteral("box_e_gdansk.xml")), nullptr);
  EXPECT_EQ(Designer.MainForm->MdiArea()->subWindowList().size(), 1);
}

// A box label the user had open on one record prints another record's and comes back on the
// user's record, with that record's values and its own modified flag.
TEST_F(StartDatabaseCommand, CustomerLabelPutsTheUsersWindowBackOnItsRecord) {
  ASSERT_TRUE(
      QFile::copy(TestEnv::Fixture(QStringLiteral("data/customers.xlsx")), Folder + QStringLiteral("/customers.xlsx")));
  Ini()->WriteString("Grantwel", "CustomersDatabase", Folder + QStringLiteral("/customers.xlsx"));
  Ini()->WriteString("Grantwel", "CustomersTable", "Arkusz1$");
  WriteAll(Folder + QStringLiteral("/orders.csv"),
           "NazwaKlienta,LokalizacjaKlienta,RodzajZapalnika,Kod,NumerKartonu\r\nAcme,Gdansk,E,X-2,BOX-17\r\n");
  WriteAll(Folder + QStringLiteral("/boxes.csv"), "Kod,Name\r\nX-1,first box\r\nX-2,second box\r\n");
  WriteAll(Folder + QStringLiteral("/box_e_gdansk.xml"),
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
           "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
           "<Printer>7</Printer><FullDatabaseName>boxes.csv</FullDatabaseName><AccessTableName>boxes.csv"
           "</AccessTableName><ColumnNamesInFirstRow>1</ColumnNamesInFirstRow><Components><Count>1</Count>"
           "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
           "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font>"
           "<Field>Name</Field></Component></Components></Verolant>");
  Ini()->WriteString("DatabaseSettings", "StartDatabase", Folder + QStringLiteral("/orders.csv"));
  Ini()->WriteString("DatabaseSettings", "StartTable", "orders.csv");

  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + QStringLiteral("/box_e_gdansk.xml")));
  TMDIChild* box = Designer.MainForm->ActiveLabel();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->ThermalLabel().TableActive());
  ASSERT_EQ(box->ThermalLabel().Database().Table()->RecNo(), 1);
  box->SetModified(false);
  int shows = 0;
  TStartDatabaseRun run;
  run.Exec = [&](TViewDatabaseForm& form) {
    return Press(form, 0, ++shows == 1 ? form.PrintBoxLabelsBtn : form.CancelBtn);
  };
  ASSERT_TRUE(RunStartDatabase(*Designer.MainForm, *Designer.Dialogs, Printer, run));
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join('\n').toStdString();
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("second box") && !job.contains("first box")) << job.toStdString();

  ASSERT_TRUE(Designer.MainForm->LabelWindows().contains(box));
  EXPECT_EQ(box->ThermalLabel().Database().Table()->RecNo(), 1);
  EXPECT_EQ(box->Objects().front()->GetText(), "first box");
  EXPECT_FALSE(box->Modified());
}

}  // namespace
