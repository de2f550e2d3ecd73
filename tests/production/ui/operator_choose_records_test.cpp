// The record window of a database operator button, offscreen: the cascade, the compact dialog,
// the Tab order, the +/- buttons, the last column as buttons, initial filtering on a second
// database, the serial-data wait, and what is handed to printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "document/data_sources/label_data_set.h"
#include "production/records/record_window_layout.h"
#include "production/ui/operator_choose_records_form.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Writes a fresh database file by running the given statements in order. The ASSERT macros return
// from the function they stand in, so it has to be void, and a failing statement ends this helper
// rather than its caller. When SetUp makes the call, gtest then skips the test body.
void MakeSqlite(const QString& file, const QStringList& statements) {
  const QString name = QStringLiteral("record-window-fixture");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    db.close();
  }
  // Qt wants no live QSqlDatabase or QSqlQuery on a connection when it is removed, which is why
  // both sit in the inner block. After the removal the same name can serve the next call.
  QSqlDatabase::removeDatabase(name);
}

// Gives every test its own folder with a small parts database. Panel writes the panel file, Form
// builds the window on it, and Show brings it up, so hooks a test wants in place for the first
// activation are set between Form and Show.
class RecordWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    // The folder bears the name of the running test, so two tests never work on the same files.
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Database = Folder + QStringLiteral("/parts.sqlite");
    // The expected lists follow from these rows: L1 holds bolt M4, bolt M5 and nut M4, L2 holds
    // nut M6 and washer M4. Nut is on both lines and M4 belongs to three kinds, so a forgotten
    // condition shows up as an extra value.
    MakeSqlite(Database,
               {"create table parts (ID integer, line text, kind text, size text, code text)",
                "insert into parts values (1, 'L1', 'bolt', 'M4', 'B-1'), (2, 'L1', 'bolt', 'M5', 'B-2'),"
                " (3, 'L1', 'nut', 'M4', 'N-1'), (4, 'L2', 'nut', 'M6', 'N-2'), (5, 'L2', 'washer', 'M4', 'W-1')"});
  }
  // A panel with one button; keys are "Key=Value" lines of its section.
  std::unique_ptr<TMyIniFile> Panel(const QStringList& keys) {
    QString text = QStringLiteral("[Panel]\r\nVersion=2\r\n[Button1x1]\r\nDatabaseActive=1\r\n");
    // Adds the default table only when the test names none, so the key never appears twice. The ^
    // matters: InitialFilteringTableName=customers also contains "TableName=" but must not count
    // as the table of the button.
    if (keys.filter(QRegularExpression("^TableName=")).isEmpty()) text += QStringLiteral("TableName=parts\r\n");
    for (const QString& key : keys) text += key + QStringLiteral("\r\n");
    // The file name is the same each time, so a second call in one test replaces the earlier
    // panel.
    WriteAll(Folder + QStringLiteral("/panel.ini"), text.toUtf8());
    return std::make_unique<TMyIniFile>(Folder + QStringLiteral("/panel.ini"));
  }
  std::unique_ptr<TOperatorChooseRecordsForm> Form(TMyIniFile& panel, TRecordWindowOptions options = {}) {
    auto form = std::make_unique<TOperatorChooseRecordsForm>(panel, QStringLiteral("Button1x1"), options);
    form->DBase = Database;
    // Messages are collected instead of shown, so no box waits for a click and a test can count
    // them.
    form->ShowMessage = [this](const QString& text) { Messages << text; };
    return form;
  }
  // Shows the window and lets its first activation run.
  static void Show(TOperatorChooseRecordsForm& form) {
    form.show();
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form, 2000);
    // The second pass gives work that was queued during the first one its turn as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }
  // Columns count from 1 here, as in the panel keys Column1 and Column2, while Grid counts from 0.
  // The value is read from the first cell of each row.
  static QStringList Rows(const TOperatorChooseRecordsForm& form, int column) {
    QStringList rows;
    const QTableWidget* grid = form.Grid[size_t(column - 1)];
    for (int r = 0; r < grid->rowCount(); ++r) rows << grid->item(r, 0)->text();
    return rows;
  }

  QString Folder, Database;
  QStringList Messages;
};

TEST_F(RecordWindow, PickingARowInColumnTwoEmptiesTheLaterFieldsAndNarrowsTheirLists) {
  auto panel = Panel({"Column1=line", "Column2=kind", "Column2Hidden=0", "Column3=size", "Column3Hidden=0",
                      "Column4=code", "Column4Hidden=0"});
  auto form = Form(*panel);
  Show(*form);
  EXPECT_EQ(Rows(*form, 1), (QStringList{"L1", "L2"}));
  EXPECT_EQ(Rows(*form, 2), (QStringList{"bolt", "nut"}));  // filter mode: L1% narrows column 2
  // M5 and B-2 belong to a bolt, so neither may survive the change to nut. On L1 only record 3 is
  // a nut, which leaves M4 and N-1.
  form->LocateEdit[2]->setText(QStringLiteral("M5"));
  form->LocateEdit[3]->setText(QStringLiteral("B-2"));
  // Grid counts from 0 and ColumnSelectionChanged from 1, so this line and the next both mean the
  // kind column.
  form->Grid[1]->setCurrentCell(1, 0);  // nut
  form->ColumnSelectionChanged(2);
  EXPECT_EQ(form->LocateEdit[1]->text(), QStringLiteral("nut"));
  // Column 3 is rebuilt for nut and proposes its first value; column 4 follows it.
  EXPECT_EQ(Rows(*form, 3), (QStringList{"M4"}));
  EXPECT_EQ(form->LocateEdit[2]->text(), QStringLiteral("M4"));
  EXPECT_EQ(Rows(*form, 4), (QStringList{"N-1"}));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(RecordWindow, LocateModeCascadeKeepsTheFixedFilterAndLeavesPrintedRecordsOut) {
  WriteAll(Folder + "/program.ini", "[Settings]\r\nDatabaseLocateSearch=1\r\n");
  // Record 2 is the only M5 in the table, so its being left out can be read straight from the size
  // list.
  WriteAll(Folder + "/printed.txt", "2\r\n");
  TMyIniFile ini(Folder + "/program.ini");
  auto panel = Panel({"Column0=line", "Column0DefaultValue=L1", "Column1=kind", "Column2=size", "Column2Hidden=0",
                      "FilterFileName=printed.txt", "FilterFileFolder=" + Folder});
  TRecordWindowOptions options;
  // The options hold only the address of the ini object. It is declared before the form and so is
  // destroyed after it.
  options.ProgramIni = &ini;
  options.Administrator = false;
  auto form = Form(*panel, options);
  Show(*form);
  // Washer exists only on L2; its absence shows that the fixed Column0 value L1 already applies to
  // the first list.
  EXPECT_EQ(Rows(*form, 1), (QStringList{"bolt", "nut"}));
  EXPECT_EQ(Rows(*form, 2), (QStringList{"M4"}));  // bolt on L1 without record 2 (M5)
  form->Grid[0]->setCurrentCell(1, 0);
  form->ColumnSelectionChanged(1);
  EXPECT_EQ(Rows(*form, 2), (QStringList{"M4"}));  // nut on L1 only, not L2's M6
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(RecordWindow, AFailingListShowsItsErrorOnceAndTheWindowStaysOpen) {
  auto panel =
      Panel({"Column1=line", "Column2=nosuchcolumn", "Column2Hidden=0", "Column3=alsomissing", "Column3Hidden=0"});
  auto form = Form(*panel);
  Show(*form);
  // Two columns name fields the table lacks, yet one message is expected: the failure of column 2
  // must not be followed by another for column 3.
  EXPECT_EQ(Messages.size(), 1) << Messages.join('\n').toStdString();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Grid[1]->rowCount(), 0);
  EXPECT_EQ(Rows(*form, 1), (QStringList{"L1", "L2"}));
}

TEST_F(RecordWindow, CompactDialogIsCentredAndTabSkipsTheLists) {
  auto panel = Panel(
      {"Column1=line", "Column1DefaultValue=L1", "Column1LockValue=1", "AskAboutLabelCopies=1", "AskAboutPrinter=1"});
  auto form = Form(*panel);
  // The arguments are left, top, width and height of the area to centre in. A window 400 wide
  // would land at (1000 - 400) / 2 + 100 = 400.
  form->SetPosition(100, 50, 1000, 800);
  Show(*form);
  EXPECT_TRUE(form->HideSelectPanel());
  EXPECT_TRUE(form->pnGrids->isHidden());
  EXPECT_EQ(form->x(), (1000 - form->width()) / 2 + 100);
  EXPECT_EQ(form->y(), (800 - form->height()) / 2 + 50);
  QList<QWidget*> expected{form->QuantityDecBtn, form->QuantityEdit, form->QuantityIncBtn,
                           form->CopiesDecBtn,   form->CopiesEdit,   form->CopiesIncBtn,
                           form->cbPrinter,      form->PrintBtn,     form->ExitBtn};
  EXPECT_EQ(form->MyTabOrder(), expected);
}

TEST_F(RecordWindow, TabOrderSettingMovesOrDropsTheLists) {
  for (const int setting : {1, 2}) {
    SCOPED_TRACE(setting);
    auto panel = Panel({"Column1=line", "Column2=kind", "Column2Hidden=0", QStringLiteral("TabOrder=%1").arg(setting)});
    auto form = Form(*panel);
    Show(*form);
    const QList<QWidget*> order = form->MyTabOrder();
    // Guards the indexing below: order[1] and the last three entries need a list that is long
    // enough.
    ASSERT_GE(order.size(), 4);
    EXPECT_EQ(order[0], form->LocateEdit[0]);
    EXPECT_EQ(order[1], form->LocateEdit[1]);
    if (setting == 1) {
      // With setting 1 the lists come after the exit button, in column order; with setting 2 they
      // are not in the order at all.
      EXPECT_EQ(order.mid(order.size() - 3), (QList<QWidget*>{form->ExitBtn, form->Grid[0], form->Grid[1]}));
    } else {
      EXPECT_FALSE(order.contains(form->Grid[0]));
      EXPECT_EQ(order.last(), form->ExitBtn);
    }
    // Tab walks the order; Tab in the last search field prints instead.
    int printed = 0;
    form->PrintChosen = [&](const TChosenRecords&) {
      ++printed;
      return TChosenRecordsResult{true, false, false};
    };
    // Focus is set by hand so that the walk starts at a known field. With two columns configured,
    // LocateEdit[1] is the last search field, and the second Tab therefore prints.
    form->LocateEdit[0]->setFocus();
    QTest::keyClick(form->LocateEdit[0], Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->LocateEdit[1]);
    QTest::keyClick(form->LocateEdit[1], Qt::Key_Tab);
    EXPECT_EQ(printed, 1);
  }
}

TEST_F(RecordWindow, PlusAndMinusButtons) {
  auto panel = Panel({"Column1=line", "AskAboutLabelCopies=1"});
  auto form = Form(*panel);
  Show(*form);
  // The first click reaches 99 and the second changes nothing, so 99 is the upper bound. The lower
  // bound of 1 is tried the same way below.
  form->CopiesEdit->setText("98");
  form->CopiesIncBtn->click();
  form->CopiesIncBtn->click();
  EXPECT_EQ(form->CopiesEdit->text(), "99");
  form->CopiesEdit->setText("1");
  form->CopiesDecBtn->click();
  EXPECT_EQ(form->CopiesEdit->text(), "1");
  // Quantity goes past 99, so that bound belongs to the copies alone.
  form->QuantityEdit->setText("150");
  form->QuantityIncBtn->click();
  EXPECT_EQ(form->QuantityEdit->text(), "151");
  // The fields take digits only; an empty one is refused with a message, nothing changes.
  QTest::keyClicks(form->QuantityEdit, "x,5");
  // Of the typed x, comma and 5 only the 5 is taken, appended to 151.
  EXPECT_EQ(form->QuantityEdit->text(), "1515");
  form->QuantityEdit->clear();
  form->QuantityIncBtn->click();
  EXPECT_EQ(form->QuantityEdit->text(), "");
  // The single message comes from the empty field; the clicks stopped at 99 and at 1 were silent.
  EXPECT_EQ(Messages.size(), 1);
}

TEST(RecordWindowLayout, ColumnWidthsAndLastColumnButtons) {
  // The shares add up to 80, so a share of 20 gets 800 * 20 / 80 = 200 pixels and 40 gets 400.
  EXPECT_EQ(ColumnPanelWidths(800, ColumnShares({20, 20, 40})), (QList<int>{200, 200, 400}));
  // One share of zero makes all columns equal: 800 / 3 gives 266, and the last column takes the
  // remaining 268 so that the widths still add up to 800.
  EXPECT_EQ(ColumnPanelWidths(800, ColumnShares({20, 0, 40})), (QList<int>{266, 266, 268}));
  // Buttons fill the rows from left to right, 190 apart across and 70 apart down from (5, 2).
  // Button 3 is the second in the second row: 5 + 190 = 195 and 2 + 70 = 72. Button 6 opens the
  // fourth row at 2 + 3 * 70 = 212.
  const QList<QRect> rects = LastColumnButtonRects(7, 2, 0, QSize(400, 300));
  ASSERT_EQ(rects.size(), 7);
  for (const QRect& r : rects) EXPECT_EQ(r.size(), QSize(190, 65));
  EXPECT_EQ(rects[0].topLeft(), QPoint(5, 2));
  EXPECT_EQ(rects[1].topLeft(), QPoint(195, 2));
  EXPECT_EQ(rects[3].topLeft(), QPoint(195, 72));
  EXPECT_EQ(rects[4].top(), 142);
  EXPECT_EQ(rects[6].topLeft(), QPoint(5, 212));
}

TEST_F(RecordWindow, LastColumnButtonPrintsItsValue) {
  auto panel = Panel({"Column1=line", "Column1DefaultValue=L1", "Column1LockValue=1", "Column2=code", "Column2Hidden=0",
                      "LastColumnAsButtons=1", "LastColumnButtonsColumnsCount=2"});
  auto form = Form(*panel);
  // An optional tells a print that never happened from one that handed over an empty choice.
  std::optional<TChosenRecords> handed;
  form->PrintChosen = [&](const TChosenRecords& chosen) {
    handed = chosen;
    return TChosenRecordsResult{true, false, false};
  };
  Show(*form);
  const QList<QPushButton*> buttons = form->LastColumnButtons();
  // The locked L1 leaves the codes B-1, B-2 and N-1, one button each.
  ASSERT_EQ(buttons.size(), 3);
  EXPECT_EQ(buttons[2]->text(), "N-1");
  buttons[2]->click();
  ASSERT_TRUE(handed.has_value());
  ASSERT_EQ(handed->ChosenKeys.size(), 1);
  EXPECT_EQ(handed->ChosenKeys[0].last().Field, "code");
  EXPECT_EQ(handed->ChosenKeys[0].last().Value.toString(), "N-1");
  EXPECT_TRUE(form->isVisible());  // back after printing
}

TEST_F(RecordWindow, PrintHandsOverTheChoiceAndRefusesABadSearchText) {
  auto panel = Panel({"Column0=line", "Column0DefaultValue=L2", "Column1=kind", "Column2=size", "Column2Hidden=0",
                      "MultiSelect=1", "AskAboutLabelCopies=1", "LabelName=A|B"});
  auto form = Form(*panel);
  form->LabelName = "A|B";
  QList<TChosenRecords> handed;
  form->PrintChosen = [&](const TChosenRecords& chosen) {
    handed << chosen;
    return TChosenRecordsResult{true, false, false};
  };
  Show(*form);
  // On L2 there are only nut and washer, so no kind begins with x and the print has to be refused.
  form->LocateEdit[0]->setText("x");
  form->PrintBtnClick();
  EXPECT_TRUE(handed.isEmpty());
  // value(0) yields an empty string when there is no message, so the check fails instead of
  // reading past the end of the list.
  EXPECT_EQ(Messages.value(0), GetLangText("strSearchValueNotFound") + "!");
  // The text is a prefix: n finds nut, and nut on L2 leaves only the size M6.
  form->LocateEdit[0]->setText("n");
  form->ApplyColumnSearch(1);
  form->CopiesEdit->setText("3");
  form->PrintBtnClick();
  ASSERT_EQ(handed.size(), 1);
  const TChosenRecords& c = handed[0];
  EXPECT_EQ(c.LabelNames, "A|B");
  EXPECT_EQ(c.Copies, 3);
  EXPECT_EQ(c.Method, TChosenRecordsMethod::MultipleRecords);
  ASSERT_EQ(c.ChosenKeys.size(), 1);
  // One entry for the fixed Column0 and one for each shown column, in that order.
  ASSERT_EQ(c.ChosenKeys[0].size(), 3);
  EXPECT_EQ(c.ChosenKeys[0][0].Value.toString(), "L2");
  EXPECT_EQ(c.ChosenKeys[0][1].Value.toString(), "nut");
  EXPECT_EQ(c.ChosenKeys[0][2].Value.toString(), "M6");
  ASSERT_EQ(c.Conditions.size(), 3);
  // The condition keeps the typed prefix as the pattern n%, while the chosen key above carries the
  // full value nut.
  EXPECT_TRUE(c.Conditions[1].Like);
  EXPECT_EQ(c.Conditions[1].Value.toString(), "n%");
}

TEST_F(RecordWindow, ModbusValueSearchesThenPrintsAndEscapeLeavesWithOk) {
  auto panel = Panel({"Column1=line"});
  auto form = Form(*panel);
  std::optional<TChosenRecords> handed;
  int prints = 0;
  form->PrintChosen = [&](const TChosenRecords& chosen) {
    handed = chosen;
    ++prints;
    form->ModbusValueReceived("L1");  // a trigger during the print starts no second one
    return TChosenRecordsResult{true, false, false};
  };
  Show(*form);
  form->ModbusValueReceived("L2");
  // The nested call arrives while the first print is still running. If it were let through, every
  // print would start another from inside the callback; the search field must also still show L2.
  EXPECT_EQ(prints, 1);
  EXPECT_EQ(form->LocateEdit[0]->text(), "L2");
  ASSERT_TRUE(handed.has_value());
  EXPECT_TRUE(handed->ModbusTriggered);
  EXPECT_EQ(handed->ChosenKeys.value(0).value(0).Value.toString(), "L2");
  QSignalSpy finished(form.get(), &QDialog::finished);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  ASSERT_EQ(finished.size(), 1);
  // Escape rejects a plain QDialog; this window is expected to finish with Accepted instead.
  EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

TEST_F(RecordWindow, InitialFilteringStartsFromTheSecondDatabaseOrClosesWithCancel) {
  const QString second = Folder + "/customers.sqlite";
  // The doubled quote is SQL for a single one, so the stored name is O'Brien. The lookup has to
  // carry that quote through its own query to find L2.
  MakeSqlite(second, {"create table customers (name text, line text)",
                      "insert into customers values ('O''Brien', 'L2'), ('Smith', 'L1')"});
  for (const bool readable : {true, false}) {
    SCOPED_TRACE(readable);
    if (!readable) WriteAll(Folder + "/broken.sqlite", "not a database at all, only text");
    auto panel = Panel(
        {"Column1=line",
         "InitialFilteringConnectionString=" +
             QString::fromLatin1(("Provider=QSQLITE;Data Source=" + (readable ? second : Folder + "/broken.sqlite"))
                                     .toUtf8()
                                     .toBase64()),
         "InitialFilteringTableName=customers", "InitialFilteringSearchFieldName=name",
         "InitialFilteringResultFieldName=line"});
    auto form = Form(*panel);
    form->InitialFilteringFromSecondDatabase = true;
    form->AskInitialValue = [](QString& value, int& left, int& top) {
      value = "O'Brien";
      left = 30;
      top = 40;
      return true;
    };
    // Messages belongs to the fixture and would carry over from the first pass of the loop.
    Messages.clear();
    // The spy has to exist before Show, since the window may finish during it. QSignalSpy::wait
    // only sees later signals, so the check below first looks whether one was already recorded.
    QSignalSpy finished(form.get(), &QDialog::finished);
    Show(*form);
    if (readable) {
      // The lookup runs once the window is up; the wait is a hang guard only.
      EXPECT_TRUE(QTest::qWaitFor([&] { return form->LocateEdit[0]->text() == "L2"; }, 60000))
          << form->LocateEdit[0]->text().toStdString();
      EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
      // A new TMyIniFile reads the panel from disk, so the position given by the question must
      // really have been written there.
      EXPECT_EQ(TMyIniFile(Folder + "/panel.ini").ReadInteger("Button1x1", "InitialFilteringInputBoxXPos", 0), 30);
    } else {
      ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000));
      EXPECT_EQ(Messages.size(), 1);
      EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    }
  }
}

TEST_F(RecordWindow, SerialValueWithOneRecordLeftPrintsByItself) {
  WriteAll(Folder + "/items.csv", "code,name\r\nRB-0001,first\r\nRB-0002,second\r\nRB-0003,third\r\n");
  auto panel = Panel(
      {"TableName=items.csv", "ColumnNamesInFirstRow=1", "Column0=code", "Column0WaitForFilterData=1", "Column1=name"});
  auto form = Form(*panel);
  // Replaces the database set by Form: here the source is the text file itself.
  form->DBase = Folder + "/items.csv";
  form->WaitForSerialData = [](QString& line) {
    line = "RB-0003";
    return true;
  };
  std::optional<TChosenRecords> handed;
  form->PrintChosen = [&](const TChosenRecords& chosen) {
    handed = chosen;
    // The second flag is true here, and this window finishes after printing; the tests that return
    // false there find it still open.
    return TChosenRecordsResult{true, true, false};
  };
  QSignalSpy finished(form.get(), &QDialog::finished);
  Show(*form);
  ASSERT_TRUE(!finished.isEmpty() || finished.wait(60000)) << Messages.join('\n').toStdString();
  ASSERT_TRUE(handed.has_value());
  ASSERT_EQ(handed->ChosenKeys.size(), 1) << Messages.join('\n').toStdString();
  EXPECT_EQ(handed->ChosenKeys[0][0].Value.toString(), "RB-0003");
  EXPECT_EQ(handed->ChosenKeys[0][1].Value.toString(), "third");

  // A value that finds no record prints nothing: the button's own text says so, the window stays.
  panel = Panel({"TableName=items.csv", "ColumnNamesInFirstRow=1", "Column0=code", "Column0WaitForFilterData=1",
                 "Column1=name", "ReceivedValueNotFound=No such box"});
  // The assignment destroys the first window, so hooks and the data source must be set again on
  // the new one.
  form = Form(*panel);
  form->DBase = Folder + "/items.csv";
  form->WaitForSerialData = [](QString& line) {
    line = "RB-0009";
    return true;
  };
  // Still filled by the first half; without the reset the last check could not tell whether this
  // window printed.
  handed.reset();
  form->PrintChosen = [&](const TChosenRecords& chosen) {
    handed = chosen;
    return TChosenRecordsResult{true, true, false};
  };
  Show(*form);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages.isEmpty(); }, 60000));
  // Messages was not cleared in between, so this also shows that the successful print gave none.
  EXPECT_EQ(Messages, QStringList({"No such box"}));
  EXPECT_FALSE(handed.has_value());
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
