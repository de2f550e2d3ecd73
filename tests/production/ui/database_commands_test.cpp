// The label window's database commands on a real window: a new source is opened and its
// table chosen before the label lets go of its old one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>

#include "app/language.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/support/print_dialog_script.h"
#include "designer/record_choice_form.h"
#include "designer/support/designer_test_env.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/label_database.h"
#include "document/label_file_io.h"
#include "document/print_run/print_run.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/printer_models.h"
#include "document/thermal_label.h"
#include "app/string_list.h"
#include "model/th_object_model_intf.h"
#include "production/start_database.h"
#include "production/ui/choose_table_form.h"
#include "production/ui/database_commands.h"
#include "production/ui/database_error_form.h"
#include "startup/support/command_line_job.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

struct TAnswers {
  QStringList Asked;  // what was asked, in order
  std::optional<bool> Header = true;
  bool FoxPro = false;
  QList<int> ErrorAnswers;  // 7 when used up
  std::optional<QString> Table;
  QStringList OfferedTables;

  TDatabaseCommandQuestions Questions() {
    TDatabaseCommandQuestions q;
    q.ColumnNamesInFirstRow = [this](QWidget*) {
      Asked << "header";
      return Header;
    };
    q.IsFoxPro = [this](QWidget*) {
      Asked << "foxpro";
      return FoxPro;
    };
    q.DatabaseError = [this](QWidget*, const QString& message, const QString&) {
      Asked << "error: " + message;
      return ErrorAnswers.isEmpty() ? 7 : ErrorAnswers.takeFirst();
    };
    q.ChooseTable = [this](QWidget*, const QStringList& tables) {
      Asked << "table";
      OfferedTables = tables;
      return Table;
    };
    q.Warning = [this](QWidget*, const QString& text) { Asked << "warning: " + text; };
    return q;
  }
};

// A dBase III table of one character field CODE holding one record.
QByteArray TinyDbf(const QByteArray& code) {
  QByteArray dbf(32 + 32 + 1, '\0');
  dbf[0] = 0x03;
  dbf[4] = 1;         // one record
  dbf[8] = char(65);  // header length
  dbf[10] = 6;        // record length: flag + 5
  memcpy(dbf.data() + 32, "CODE", 4);
  dbf[32 + 11] = 'C';
  dbf[32 + 16] = 5;
  dbf[64] = 0x0D;
  return dbf + ' ' + code.leftJustified(5, ' ') + QByteArray("\x1A");
}

void MakeSQLite(const QString& file, const QStringList& statements) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-sqlite"));
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    for (const QString& sql : statements) ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-sqlite"));
}

class DatabaseCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    qputenv("VEROLANT_MDB_READER", VEROLANT_MDB_READER_PATH);
    ASSERT_TRUE(Designer.MainForm->OpenLabel(TestEnv::Fixture(QStringLiteral("labels/screen.xml"))));
    Window = Designer.MainForm->ActiveLabel();
    ASSERT_NE(Window, nullptr);
    Folder = TestEnv::FreshFolder(QStringLiteral("database_commands"));
    WriteAll(Folder + QStringLiteral("/first.csv"), "Name;Code\r\nBolt;B1\r\n");
  }
  TThermalLabel& Label() { return Window->ThermalLabel(); }
  QString Field(const char* name) { return Label().Database().CurrentRecordField(name).value_or("<none>"); }
  // Binds qty.csv (Bolt 4, Nut 5) and makes the Heading object multiply its first source
  // (000123) by the record's Qty, without decimals.
  void MultiplyHeadingByQty(IThObjectModel*& heading) {
    WriteAll(Folder + "/qty.csv", "Name;Qty\r\nBolt;4\r\nNut;5\r\n");
    TAnswers answers;
    ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/qty.csv", answers.Questions()));
    heading = Label().GetModel(QStringLiteral("Heading"));
    ASSERT_NE(heading, nullptr);
    heading->SetLink(true);
    heading->Sources().Put(0, QStringLiteral("Number"));
    heading->SetKindOfOperation(1);
    heading->SetMultiplierField(QStringLiteral("Qty"));
    heading->SetDecimalDigits(0);
  }

  TDesignerUnderTest Designer;
  TMDIChild* Window = nullptr;
  QString Folder;
};

TEST_F(DatabaseCommands, TextFileBindsWithoutTableChooser) {
  TAnswers answers;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", answers.Questions()))
      << answers.Asked.join("\n").toStdString();
  EXPECT_TRUE(answers.Asked.isEmpty());
  EXPECT_EQ(Label().FDatabaseTableName, "first.csv");
  EXPECT_EQ(Field("Code"), "B1");
  EXPECT_TRUE(Label().GetModified());
}

// A new source that fails to open, a cancelled table choice and an unsupported extension all
// leave the label with its old table under its old name.
TEST_F(DatabaseCommands, FailedOrCancelledOpeningKeepsTheOldBinding) {
  TAnswers first;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", first.Questions()));
  Label().SetModified(false);
  WriteAll(Folder + "/broken.mdb", QByteArray(4096, 'x'));
  const QString access = TestEnv::Fixture(QStringLiteral("access/jet4_numeric.mdb"));

  struct TCase {
    QString File;
    QList<int> ErrorAnswers;
    std::optional<QString> Table;
    int Errors;
  };
  for (const TCase& c : {TCase{Folder + "/broken.mdb", {7}, {}, 1}, TCase{Folder + "/broken.mdb", {6, 7}, {}, 2},
                         TCase{access, {}, std::nullopt, 0}, TCase{Folder + "/notes.pdf", {}, {}, 0}}) {
    TAnswers answers;
    answers.ErrorAnswers = c.ErrorAnswers;
    answers.Table = c.Table;
    EXPECT_FALSE(OpenDatabaseFile(*Window, c.File, answers.Questions())) << c.File.toStdString();
    EXPECT_EQ(answers.Asked.filter("error: ").size(), c.Errors) << answers.Asked.join("\n").toStdString();
    EXPECT_EQ(Label().FFullDatabaseName, Folder + "/first.csv");
    EXPECT_EQ(Label().FDatabaseTableName, "first.csv");
    EXPECT_TRUE(Label().TableActive());
    EXPECT_EQ(Field("Name"), "Bolt");
    EXPECT_FALSE(Label().GetModified());
  }
}

// A label opened in the designer whose database fails to open is asked about in the database
// error dialog with its three choices. Closing the label there opens no window; going on
// without the database opens it unbound. Neither touches the label's file.
TEST_F(DatabaseCommands, LabelWhoseDatabaseFailsAsksInTheErrorDialog) {
  RegisterDatabaseCommands(*Designer.Dialogs);
  WriteAll(Folder + "/broken.mdb", QByteArray(4096, 'x'));
  const QString file = Folder + "/bound.xml";
  Label().FFullDatabaseName = Folder + "/broken.mdb";
  Label().FDatabaseTableName = "Items";
  const QString ownName = Label().FName;
  Label().FName = file;
  QString reason;
  ASSERT_TRUE(PerformSaving(Label(), &reason)) << reason.toStdString();
  Label().FName = ownName;  // the saved file is not open in any window
  const QByteArray saved = ReadAll(file);
  for (const char* button : {"CancelBtn", "NoBtn"}) {
    QStringList asked;
    // Looks for the dialog until it shows: the opening may run the event loop before it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = qobject_cast<TDatabaseErrorForm*>(QApplication::activeModalWidget());
      if (!form) return;
      poll.stop();
      asked << form->LinkLbl()->text();
      EXPECT_TRUE(form->CancelBtn()->isVisible());
      form->findChild<QPushButton*>(button)->click();
    });
    poll.start(5);
    TMDIChild* before = Designer.MainForm->ActiveLabel();
    const bool opened = Designer.MainForm->OpenLabel(file);
    ASSERT_EQ(asked.size(), 1) << button;
    EXPECT_TRUE(asked[0].contains("broken.mdb"));
    EXPECT_EQ(ReadAll(file), saved) << button;
    if (QString(button) == "CancelBtn") {
      EXPECT_FALSE(opened);
      EXPECT_EQ(Designer.MainForm->ActiveLabel(), before);
    } else {
      ASSERT_TRUE(opened);
      TMDIChild* window = Designer.MainForm->ActiveLabel();
      ASSERT_NE(window, before);
      EXPECT_FALSE(window->ThermalLabel().TableActive());
      EXPECT_TRUE(window->ThermalLabel().FFullDatabaseName.isEmpty());
    }
  }
}

TEST_F(DatabaseCommands, AccessAndDBaseFilesAskWhatTheirKindNeeds) {
  TAnswers access;
  access.Table = QStringLiteral("test");
  ASSERT_TRUE(
      OpenDatabaseFile(*Window, TestEnv::Fixture(QStringLiteral("access/ace_numeric.accdb")), access.Questions()))
      << access.Asked.join("\n").toStdString();
  EXPECT_EQ(access.Asked, QStringList{"table"});
  EXPECT_EQ(access.OfferedTables, QStringList{"test"});
  EXPECT_EQ(Field("col1"), "some data");

  // A .dbf asks whether it is a FoxPro table; the file names the table.
  QByteArray dbf(32 + 32 + 1, '\0');
  dbf[0] = 0x03;
  dbf[4] = 1;         // one record
  dbf[8] = char(65);  // header length
  dbf[10] = 6;        // record length: flag + 5
  memcpy(dbf.data() + 32, "CODE", 4);
  dbf[32 + 11] = 'C';
  dbf[32 + 16] = 5;
  dbf[64] = 0x0D;
  WriteAll(Folder + "/items.dbf", dbf + QByteArray(" X-15 ") + QByteArray("\x1A"));
  TAnswers dbase;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/items.dbf", dbase.Questions()))
      << dbase.Asked.join("\n").toStdString();
  EXPECT_EQ(dbase.Asked, QStringList{"foxpro"});
  EXPECT_EQ(Label().FDatabaseTableName, "items.dbf");
  EXPECT_EQ(Field("CODE"), "X-15");
}

// Browsing keeps the chosen range with the label only when the window closes with "Fill".
TEST_F(DatabaseCommands, BrowsingFillsTheLabelOnlyOnOk) {
  TAnswers answers;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", answers.Questions()));
  Label().SetModified(false);
  Label().FRecordsRange = rrCurrent;
  for (const bool ok : {false, true}) {
    QString caption, okText;
    const bool filled = BrowseDatabase(*Window, *Designer.Dialogs, [&](TViewDatabaseForm& form) {
      QTimer::singleShot(0, &form, [&] {
        caption = form.windowTitle();
        okText = form.OKBtn->text();
        form.PrintAllRBtn->setChecked(true);
        (ok ? form.OKBtn : form.CancelBtn)->click();
      });
      return form.exec();
    });
    EXPECT_EQ(filled, ok);
    EXPECT_TRUE(caption.endsWith(" - first.csv")) << caption.toStdString();
    EXPECT_EQ(okText, GetLangText("strFill"));
    EXPECT_EQ(Label().FRecordsRange, ok ? rrAll : rrCurrent);
    EXPECT_EQ(Label().GetModified(), ok);
  }
}

// The record range chosen in the database window keeps its numbers for the print that
// follows: the record choice and then the print dialog show From 2 To 3, not To 1.
TEST_F(DatabaseCommands, TheRangeChosenWhileBrowsingReachesThePrintWindows) {
  TAnswers answers;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", answers.Questions()));
  ASSERT_TRUE(BrowseDatabase(*Window, *Designer.Dialogs, [&](TViewDatabaseForm& form) {
    QTimer::singleShot(0, &form, [&] {
      form.PrintRangeRBtn->click();
      form.FromEdit->setText(QStringLiteral("2"));
      form.ToEdit->setText(QStringLiteral("3"));
      form.OKBtn->click();
    });
    return form.exec();
  }));
  ASSERT_EQ(Label().FRecordsRange, rrRange);

  // The real record choice and print dialog, read as they are shown: Next, then Cancel.
  class TReadRanges : public TDialogPrintQuestions {
   public:
    using TDialogPrintQuestions::TDialogPrintQuestions;
    int ChooseRecords(TMDIChild& window, TPrintDialogValues& values, QList<int>& rows) override {
      QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TViewDatabaseForm*>(QApplication::activeModalWidget());
        if (!form) return ADD_FAILURE() << "no record choice";
        Choice = form->FromEdit->text() + "-" + form->ToEdit->text();
        form->OKBtn->click();
      });
      return TDialogPrintQuestions::ChooseRecords(window, values, rows);
    }
    int AskForValues(TMDIChild&, bool, bool&) override { return pwNothingToAsk; }
    int ShowPrintDialog(TMDIChild& window, TPrintDialogValues& values) override {
      ScriptNextPrintDialog([this](TPrintDlg& d) {
        Dialog = d.FromEdit->text() + "-" + d.ToEdit->text();
        d.CancelBtn->click();
      });
      return TDialogPrintQuestions::ShowPrintDialog(window, values);
    }
    QString Choice, Dialog;
  };
  auto questions = std::make_unique<TReadRanges>(*Designer.Dialogs);
  TReadRanges& read = *questions;
  Designer.MainForm->Printing().SetQuestions(std::move(questions));
  Designer.MainForm->Printing().Print(*Window);
  EXPECT_EQ(read.Choice, "2-3");
  EXPECT_EQ(read.Dialog, "2-3");
}

// Bound to another table, the label shows its record; an object whose field the new table
// lacks keeps the value of the old one, and the user is told which (it used to go unsaid).
TEST_F(DatabaseCommands, ANewBindingSaysWhichFieldsItsTableLacks) {
  WriteAll(Folder + "/other.csv", "Name;Qty\r\nNut;5\r\n");
  IThObjectModel* heading = Label().GetModel(QStringLiteral("Heading"));
  IThObjectModel* number = Label().GetModel(QStringLiteral("Number"));
  ASSERT_TRUE(heading && number);
  heading->SetField(QStringLiteral("Name"));
  number->SetField(QStringLiteral("Code"));
  TAnswers first;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", first.Questions()));
  EXPECT_EQ(heading->GetText(), "Bolt");
  EXPECT_EQ(number->GetText(), "B1");
  EXPECT_FALSE(first.Asked.join('\n').contains("warning")) << first.Asked.join('\n').toStdString();

  TAnswers other;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/other.csv", other.Questions()));
  EXPECT_EQ(heading->GetText(), "Nut");
  EXPECT_EQ(number->GetText(), "B1");
  const QStringList warnings = other.Asked.filter(QRegularExpression("^warning: "));
  ASSERT_EQ(warnings.size(), 1) << other.Asked.join('\n').toStdString();
  EXPECT_TRUE(warnings[0].contains(
      FillPlaceholders(GetLangText("strFieldNotFound"), {QStringLiteral("Code"), QStringLiteral("Number")})))
      << warnings[0].toStdString();
}

// A database file dropped on the label window binds the label as the open-database command
// does; a file of any other kind leaves it alone.
TEST_F(DatabaseCommands, DroppedDatabaseFileBindsTheLabel) {
  RegisterDatabaseCommands(*Designer.Dialogs);
  WriteAll(Folder + "/notes.pdf", "%PDF-1.4");
  auto drop = [&](const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Window, &event);
    // The window handles the files once the drop has ended.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  };
  drop(Folder + "/notes.pdf");
  EXPECT_FALSE(Label().TableActive());
  drop(Folder + "/first.csv");
  QStringList shown = Designer.Dialogs->Errors;
  for (const TMessageBoxRequest& box : Designer.Dialogs->Boxes) shown << box.Text;
  ASSERT_TRUE(Label().TableActive()) << shown.join('\n').toStdString();
  EXPECT_EQ(Label().FFullDatabaseName, Folder + "/first.csv");
  EXPECT_EQ(Field("Code"), "B1");
}

// The record window's quantity and copies buttons choose in the label's field dialog.
TEST_F(DatabaseCommands, RecordWindowFieldButtonsUseTheFieldDialog) {
  TAnswers answers;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/first.csv", answers.Questions()));
  QStringList asked;
  Designer.Dialogs->InstallFieldChoosers(
      [&](QWidget*, TMDIChild* window, const QString& current) -> std::optional<QString> {
        asked << current;
        EXPECT_EQ(window, Window);
        return QStringLiteral("Code");
      },
      [](QWidget*, TMDIChild*, TDatabaseFieldLink&) { return false; });
  BrowseDatabase(*Window, *Designer.Dialogs, [&](TViewDatabaseForm& form) {
    QTimer::singleShot(0, &form, [&] {
      form.QuantityFromDatabaseChBox->setChecked(true);
      form.QuantityFieldBtn->click();
      form.OKBtn->click();
    });
    return form.exec();
  });
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(Label().FQuantityField, "Code");
}

// After browsing, an object that multiplies another's value has taken its operand from the
// current record's field.
TEST_F(DatabaseCommands, BrowsingRecomputesMultipliedValuesFromTheRecord) {
  IThObjectModel* heading = nullptr;
  ASSERT_NO_FATAL_FAILURE(MultiplyHeadingByQty(heading));
  ASSERT_TRUE(Label().MoveToRecord(2));
  ASSERT_TRUE(BrowseDatabase(*Window, *Designer.Dialogs, [&](TViewDatabaseForm& form) {
    QTimer::singleShot(0, &form, [&] { form.OKBtn->click(); });
    return form.exec();
  }));
  EXPECT_EQ(heading->GetMultiplier(), "5");
}

// Moving to another record in the record window recomputes an object that multiplies by a
// field of the record: the label shows it while the window is open, and keeps it after "Fill".
TEST_F(DatabaseCommands, MovingInTheRecordWindowRecomputesMultipliedValues) {
  IThObjectModel* heading = nullptr;
  ASSERT_NO_FATAL_FAILURE(MultiplyHeadingByQty(heading));
  Label().UpdateMultipliers();
  ASSERT_EQ(heading->GetText(), "492");
  QString whileOpen;
  ASSERT_TRUE(BrowseDatabase(*Window, *Designer.Dialogs, [&](TViewDatabaseForm& form) {
    QTimer::singleShot(0, &form, [&] {
      form.NextBtn->click();
      whileOpen = heading->GetText();
      form.OKBtn->click();
    });
    return form.exec();
  }));
  EXPECT_EQ(whileOpen, "615");
  EXPECT_EQ(heading->GetText(), "615");
}

// The FoxPro answer reaches the binding: the label reads the table through the FoxPro string
// and keeps the answer; a later dBase answer binds it as dBase again.
TEST_F(DatabaseCommands, TheFoxProAnswerIsKeptByTheBinding) {
  WriteAll(Folder + "/items.dbf", TinyDbf("X-15"));
  for (const bool foxPro : {true, false}) {
    TAnswers answers;
    answers.FoxPro = foxPro;
    ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/items.dbf", answers.Questions()))
        << answers.Asked.join("\n").toStdString();
    EXPECT_EQ(Label().FIsFoxPro, foxPro);
    ASSERT_NE(Label().Database().Connection(), nullptr);
    EXPECT_EQ(Label().Database().Connection()->GetMyConnectionString().startsWith("Provider=VFPOLEDB"), foxPro);
    EXPECT_EQ(Label().FFullDatabaseName, Folder + "/items.dbf");
    EXPECT_EQ(Field("CODE"), "X-15");
  }
}

// Another table of the source the label reads: the label reads it, and leaves its query for
// it; a dBase table gives way to another file of its folder. Cancelling changes nothing, and a
// label without a source is told so.
TEST_F(DatabaseCommands, AnotherTableOfTheSameSource) {
  TAnswers none;
  EXPECT_FALSE(ChooseLabelTable(*Window, none.Questions()));
  EXPECT_EQ(none.Asked, QStringList{"warning: " + GetLangText("strLabelHasNoDatabase")});

  const QString db = Folder + "/stock.db";
  MakeSQLite(db, {"create table parts (Code text)", "insert into parts values ('P1')", "create table tools (Code text)",
                  "insert into tools values ('T1')"});
  TAnswers first;
  first.Table = QStringLiteral("parts");
  ASSERT_TRUE(OpenConnectionString(*Window, "Provider=QSQLITE;Data Source=" + db, first.Questions()));
  Label().FIsQuery = true;
  Label().FQuery = QStringLiteral("SELECT 'Q1' AS Code");
  Label().SetModified(false);

  TAnswers cancelled;
  cancelled.Table = std::nullopt;
  EXPECT_FALSE(ChooseLabelTable(*Window, cancelled.Questions()));
  EXPECT_EQ(cancelled.OfferedTables, (QStringList{"parts", "tools"}));
  EXPECT_EQ(Label().FDatabaseTableName, "parts");
  EXPECT_FALSE(Label().GetModified());

  TAnswers other;
  other.Table = QStringLiteral("tools");
  ASSERT_TRUE(ChooseLabelTable(*Window, other.Questions())) << other.Asked.join("\n").toStdString();
  EXPECT_EQ(Label().FDatabaseTableName, "tools");
  EXPECT_FALSE(Label().FIsQuery);
  EXPECT_EQ(Field("Code"), "T1");
  EXPECT_TRUE(Label().GetModified());

  WriteAll(Folder + "/items.dbf", TinyDbf("X-15"));
  WriteAll(Folder + "/spare.dbf", TinyDbf("S-20"));
  TAnswers dbase;
  ASSERT_TRUE(OpenDatabaseFile(*Window, Folder + "/items.dbf", dbase.Questions()));
  TAnswers spare;
  spare.Table = QStringLiteral("spare");
  ASSERT_TRUE(ChooseLabelTable(*Window, spare.Questions())) << spare.Asked.join("\n").toStdString();
  EXPECT_EQ(spare.OfferedTables.filter("spare").size(), 1) << spare.OfferedTables.join(",").toStdString();
  EXPECT_EQ(Label().FFullDatabaseName, Folder + "/spare.dbf");
  EXPECT_EQ(Field("CODE"), "S-20");
}

// The label's query in the SQL editor: it starts from a query of the whole table, OK with a
// query binds the label to it, a query that does not run leaves the label as it was, and OK
// with an empty text returns the label to its table.
TEST_F(DatabaseCommands, TheSqlEditorSetsTheLabelsQuery) {
  const QString db = Folder + "/stock.db";
  MakeSQLite(db, {"create table parts (Code text, Qty integer)", "insert into parts values ('P1', 3)",
                  "insert into parts values ('P2', 7)"});
  TAnswers first;
  first.Table = QStringLiteral("parts");
  ASSERT_TRUE(OpenConnectionString(*Window, "Provider=QSQLITE;Data Source=" + db, first.Questions()));
  RegisterDatabaseCommands(*Designer.Dialogs);
  Designer.Dialogs->SetDatabaseErrorQuestion([](QWidget*, const QString&, const QString&) { return 7; });

  struct TCase {
    std::optional<QString> Answer;  // none: cancelled
    bool Bound;
    bool IsQuery;
    const char* Code;
  };
  QStringList started;
  const TCase cases[] = {
      {std::nullopt, false, false, "P1"},
      {QStringLiteral("SELECT * FROM parts WHERE Qty > 5"), true, true, "P2"},
      {QStringLiteral("SELECT * FROM missing"), false, true, "P2"},
      {QStringLiteral("  \n"), true, false, "P1"},
  };
  for (const TCase& c : cases) {
    TAnswers answers;
    TDatabaseCommandQuestions q = answers.Questions();
    q.EditQuery = [&](QWidget*, QString& query) {
      started << query;
      if (!c.Answer) return false;
      query = *c.Answer;
      return true;
    };
    EXPECT_EQ(EditLabelQuery(*Window, q), c.Bound) << c.Answer.value_or("(cancel)").toStdString();
    // The query that does not run is shown; the label reads what it read before.
    EXPECT_EQ(answers.Asked.filter("warning: ").size(), c.Answer && !c.Bound ? 1 : 0)
        << answers.Asked.join("\n").toStdString();
    EXPECT_EQ(Label().FIsQuery, c.IsQuery);
    EXPECT_EQ(Field("Code"), c.Code);
  }
  EXPECT_EQ(started, (QStringList{"SELECT * FROM \"parts\"", "SELECT * FROM \"parts\"",
                                  "SELECT * FROM parts WHERE Qty > 5", "SELECT * FROM parts WHERE Qty > 5"}));
}

// A workbook bound through Database > Open database: its sheets are offered under the names a
// query gives them, the chosen sheet fills the label's field, and all its records print.
class WorkbookAsDatabase : public DatabaseCommands, public ::testing::WithParamInterface<const char*> {};

TEST_P(WorkbookAsDatabase, ChosenSheetBindsAndEveryRecordPrints) {
  const QString workbook = Folder + u'/' + QString::fromLatin1(GetParam());
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/" + QString::fromLatin1(GetParam())), workbook));
  WriteAll(Folder + "/parts_label.xml", LabelXml(kZebra, {}, QStringLiteral("Item")));
  ASSERT_TRUE(Designer.MainForm->OpenLabel(Folder + "/parts_label.xml"));
  TMDIChild* window = Designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();

  TAnswers answers;
  answers.Table = QStringLiteral("Parts$");
  ASSERT_TRUE(OpenDatabaseFile(*window, workbook, answers.Questions())) << answers.Asked.join("\n").toStdString();
  EXPECT_EQ(answers.Asked, (QStringList{"header", "table"}));
  EXPECT_EQ(answers.OfferedTables.mid(0, 2), (QStringList{"Notes$", "Parts$"}));
  EXPECT_EQ(label.FDatabaseTableName, "Parts$");
  EXPECT_EQ(label.GetModel(QStringLiteral("Name"))->GetText(), "Bolt");

  const QString port = Folder + "/job.prn";
  label.FPrinter = pmZeb105SL200;
  auto driver = std::make_unique<TZebraPrinter>(port, &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
  TPrintRun run(label);
  run.SetQuestionHandler([](const TMessageFormRequest&) { return 1; });
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrAll;
  label.ThPrinter()->OpenPort();
  run.Print(request);
  label.ThPrinter()->ClosePort();
  QStringList printed;
  for (const TFormat& f : Formats(ReadAll(port))) printed << f.Data.value(0);
  EXPECT_EQ(printed, (QStringList{"Bolt", "Nut", "Washer"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, WorkbookAsDatabase, ::testing::Values("parts.xlsx", "parts.xls"),
                         [](const auto& info) {
                           return QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });

// A workbook without sheets, and a file that is no workbook, say so and leave the label as it was.
TEST_F(DatabaseCommands, WorkbookWithoutSheetsOrUnreadableSaysSo) {
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/no_sheets.xlsx"), Folder + "/no_sheets.xlsx"));
  WriteAll(Folder + "/broken.xls", QByteArray(4096, 'x'));
  WriteAll(Folder + "/broken.xlsx", "not a zip");
  struct TCase {
    const char* File;
    const char* Said;
  };
  for (const TCase& c : {TCase{"no_sheets.xlsx", "has no sheets"}, TCase{"broken.xls", "not a readable .xls file"},
                         TCase{"broken.xlsx", "not a readable .xlsx file"}}) {
    TAnswers answers;
    answers.Table = QStringLiteral("Sheet1$");
    EXPECT_FALSE(OpenDatabaseFile(*Window, Folder + u'/' + c.File, answers.Questions())) << c.File;
    ASSERT_EQ(answers.Asked.size(), 2) << answers.Asked.join("\n").toStdString();
    EXPECT_TRUE(answers.Asked[1].startsWith("warning: ") && answers.Asked[1].contains(c.Said))
        << answers.Asked[1].toStdString();
    EXPECT_TRUE(Label().FFullDatabaseName.isEmpty());
    EXPECT_FALSE(Label().TableActive());
  }
}

// A label whose source names no table asks for one as it opens, in the table chooser of its
// window; the chosen table fills its field. Cancelling opens it without records.
TEST_F(DatabaseCommands, LabelWithoutTableNameAsksForItsTable) {
  const QString source = Folder + "/products.sqlite";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/products.sqlite"), source));
  const QByteArray xml = LabelXml(
      kZebra, "<FullDatabaseName>" + source + "</FullDatabaseName><ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>",
      QStringLiteral("name"));
  for (const bool choose : {true, false}) {
    const QString file = Folder + (choose ? "/chosen.xml" : "/cancelled.xml");
    WriteAll(file, xml);
    QStringList offered;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* form = qobject_cast<TChooseTableForm*>(QApplication::activeModalWidget());
      if (!form) return;
      poll.stop();
      for (int i = 0; i < form->TablesListBox()->count(); ++i) offered << form->TablesListBox()->item(i)->text();
      form->TablesListBox()->setCurrentRow(int(offered.indexOf("products")));
      choose ? form->accept() : form->reject();
    });
    poll.start(5);
    ASSERT_TRUE(Designer.MainForm->OpenLabel(file));
    poll.stop();
    TMDIChild* window = Designer.MainForm->ActiveLabel();
    ASSERT_NE(window, nullptr);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"empty", "products"}));
    EXPECT_EQ(window->ThermalLabel().FDatabaseTableName, choose ? "products" : "");
    EXPECT_EQ(window->ThermalLabel().TableActive(), choose);
    EXPECT_EQ(window->ThermalLabel().GetModel(QStringLiteral("Name"))->GetText(), choose ? "Tea" : "stored");
  }
}

// A SQLite file opens by any of its usual extensions, in the label's Open database and as the
// start database alike.
TEST_F(DatabaseCommands, SQLiteFileOpensByEveryExtension) {
  for (const char* extension : {".db", ".sqlite", ".sqlite3", ".db3", ".SQLite"}) {
    const QString file = Folder + "/products" + extension;
    ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/products.sqlite"), file));
    TAnswers answers;
    answers.Table = QStringLiteral("products");
    ASSERT_TRUE(OpenDatabaseFile(*Window, file, answers.Questions()))
        << extension << ": " << answers.Asked.join("\n").toStdString();
    EXPECT_EQ(Field("name"), "Tea") << extension;
    TStartDatabase start;
    start.OpenSource(file, nullptr);
    EXPECT_TRUE(start.TableNames().contains("products")) << extension;
    QFile::remove(file);
  }
}

}  // namespace
