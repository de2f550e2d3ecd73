// The panel designer's small dialogs, driven as a user would: the panel dialog (add, copy,
// describe, rename, the refusals), the window-position dialog and the default-value chooser.
// Panel files are read back by Python's configparser and the chooser's lists compared with
// what Python's sqlite3 answers, neither of which we wrote.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/user_messages.h"
#include "production/panels/panel_files.h"
#include "production/ui/operator_default_value_chooser.h"
#include "production/ui/operator_window_size_form.h"
#include "production/ui/panel_add_form.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// The messages are compared in English.
class EnglishTexts : public ::testing::Test {
 protected:
  // Runs before each test body, so the forms built there already find English texts. Expectations
  // such as "Save", "too short" and "already exists" depend on it.
  void SetUp() override { LoadLanguage(QStringLiteral("EN")); }
};
class PanelAddForm : public EnglishTexts {};
class OperatorSizeForm : public EnglishTexts {};
class DefaultValueChooser : public EnglishTexts {};

// Tests that need the outside reader ask this first and skip, because RunPython turns a Python
// that cannot be started into a test failure.
bool HavePython() { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

// Runs the script with -c, so args arrive as sys.argv[1] onwards and input arrives on stdin. On
// failure it records a non-fatal error and returns an empty string. The caller carries on, and its
// JSON then parses to an empty object or array.
QString RunPython(const char* script, const QStringList& args, const QByteArray& input = {}) {
  QProcess python;
  python.start(TestEnv::Python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
  python.write(input);
  // Gives the script its end of input. The chooser's script reads stdin to the end and would
  // otherwise wait until the timeout.
  python.closeWriteChannel();
  if (!python.waitForFinished(60'000) || python.exitCode() != 0) {
    ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(python.readAllStandardOutput());
}

// {section: {key: value}} as configparser reads the file (interpolation off, key case kept).
QJsonObject PythonIni(const QString& file) {
  // With interpolation on, configparser would reject the lone percent sign in "Print 50%". Without
  // optionxform it would lower-case the keys, and looking up "Columns" would find nothing. A file
  // that does not exist is skipped by read, so it shows up as an empty object and not as an error.
  const char* script =
      "import configparser,json,sys\n"
      "p=configparser.ConfigParser(interpolation=None)\n"
      "p.optionxform=str\n"
      "p.read(sys.argv[1],encoding='latin-1')\n"
      "print(json.dumps({s:dict(p[s]) for s in p.sections()}))";
  return QJsonDocument::fromJson(RunPython(script, {file}).toUtf8()).object();
}

// QDir::Files leaves out a folder whose name ends in .ini, which the refusal test relies on.
// Sorting by name lets callers compare against a fixed list.
QStringList IniFiles(const QString& folder) { return QDir(folder).entryList({"*.ini"}, QDir::Files, QDir::Name); }

// Records the message boxes shown while it lives.
struct TRecordedBoxes {
  QStringList Texts;
  TMessageBoxHandler Previous;
  TRecordedBoxes() {
    // The handler answers at once with the request's default result, so no modal box stops the
    // test. It captures this, so the recorder must stay where it was built, and the destructor
    // must put the previous handler back before the object is gone.
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Texts << request.Text;
      return request.DefaultResult;
    });
  }
  ~TRecordedBoxes() { SetMessageBoxHandler(Previous); }
};

// The name under which the default panel is displayed. Its file is found with an empty name
// instead, so the tests pass this text to the dialog and QString() to PanelFileName.
QString DefaultText() { return GetLangText(QStringLiteral("strDefault")); }

// Fills the dialog and presses Save; true when it closed accepted.
bool Save(TfmPanelAdd& form, const QString& name, const QString& description, bool copy = false) {
  // setText bypasses the filtering that typed keys go through, so names such as "../x" reach the
  // check behind the Save button.
  form.NameEdit->setText(name);
  form.DescriptionEdit->setText(description);
  form.CopyBox->setChecked(copy);
  // The click is handled before this call returns, so the result can be read straight away. The
  // dialog is never executed and its result starts as rejected, so a refused save yields false.
  QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
  return form.result() == QDialog::Accepted;
}

TEST_F(PanelAddForm, ControlsInOrderWithAccessibleNames) {
  TfmPanelAdd form(nullptr, TPanelAddMode::Add, DefaultText(), nullptr, TestEnv::FreshFolder("panel_controls"),
                   DefaultText());
  EXPECT_EQ(form.SaveBtn->text(), QStringLiteral("Save"));
  EXPECT_EQ(form.SaveBtn->accessibleName(), QStringLiteral("Save"));
  EXPECT_EQ(form.CopyBox->accessibleName(), QStringLiteral("Copy settings from active panel"));
  EXPECT_FALSE(form.NameEdit->accessibleName().isEmpty());
  EXPECT_FALSE(form.DescriptionEdit->accessibleName().isEmpty());
  // The dialog is never shown, so its layout has to be activated by hand before the positions of
  // the two edits mean anything.
  form.layout()->activate();
  EXPECT_LT(form.NameEdit->mapTo(&form, QPoint()).y(), form.DescriptionEdit->mapTo(&form, QPoint()).y());
  EXPECT_EQ(form.NameEdit->nextInFocusChain(), form.DescriptionEdit);
  // Typing a character a name cannot hold does nothing.
  QTest::keyClicks(form.NameEdit, QStringLiteral("a b/c,d=e"));
  // Nine keys are typed; the space, slash, comma and equals sign are dropped and the five letters
  // stay.
  EXPECT_EQ(form.NameEdit->text(), QStringLiteral("abcde"));
}

// The blocks build on each other in one folder: Packing is created, described and then renamed to
// Shipping, while the default file has to keep its content for the last block. Reordering or
// removing a block changes what the later ones find.
TEST_F(PanelAddForm, AddCopyDescribeRenameAndTheDefaultPanel) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("panel_add"));
  const QString defaultFile = PanelFileName(folder, QString());
  WriteAll(defaultFile, "[Panel]\nDescription=Main\nColumns=3\n[Button1x1]\nCaption=Print 50%\n");
  TRecordedBoxes boxes;
  {
    SCOPED_TRACE("add as a copy of the default panel shown");
    TMyIniFile shown(defaultFile);
    TfmPanelAdd form(nullptr, TPanelAddMode::Add, DefaultText(), &shown, folder, DefaultText());
    // The name is given with blanks around it, and both the result and the file name must come out
    // without them.
    ASSERT_TRUE(Save(form, QStringLiteral(" Packing "), QStringLiteral("Line 2"), true));
    EXPECT_EQ(form.ResultName(), QStringLiteral("Packing"));
    const QJsonObject ini = PythonIni(PanelFileName(folder, QStringLiteral("Packing")));
    EXPECT_EQ(ini["Panel"].toObject()["Description"].toString(), "Line 2");
    EXPECT_EQ(ini["Panel"].toObject()["Columns"].toString(), "3");
    EXPECT_EQ(ini["Button1x1"].toObject()["Caption"].toString(), "Print 50%");
  }
  {
    SCOPED_TRACE("add without the copy");
    // No shown panel is handed over and the copy box is off, so the new file may hold the
    // description and nothing else.
    TfmPanelAdd form(nullptr, TPanelAddMode::Add, QStringLiteral("Packing"), nullptr, folder, DefaultText());
    ASSERT_TRUE(Save(form, QStringLiteral("Empty"), QStringLiteral("nothing yet")));
    const QJsonObject ini = PythonIni(PanelFileName(folder, QStringLiteral("Empty")));
    EXPECT_EQ(ini.keys(), QStringList{"Panel"});
    EXPECT_EQ(ini["Panel"].toObject().keys(), QStringList{"Description"});
  }
  {
    SCOPED_TRACE("describe a named panel: only its description changes");
    TMyIniFile shown(PanelFileName(folder, QStringLiteral("Packing")));
    TfmPanelAdd form(nullptr, TPanelAddMode::Edit, QStringLiteral("Packing"), &shown, folder, DefaultText());
    EXPECT_EQ(form.NameEdit->text(), QStringLiteral("Packing"));
    EXPECT_EQ(form.DescriptionEdit->text(), QStringLiteral("Line 2"));
    EXPECT_TRUE(form.CopyBox->isHidden());
    // A name that differs from the shown one only in case counts as the same panel. It is neither
    // a rename nor a clash with itself, and the old spelling Packing is kept.
    ASSERT_TRUE(Save(form, QStringLiteral("packing"), QStringLiteral("Line 3")));
    EXPECT_EQ(form.ResultName(), QStringLiteral("Packing"));
    EXPECT_EQ(PythonIni(PanelFileName(folder, QStringLiteral("Packing")))["Panel"].toObject()["Description"].toString(),
              "Line 3");
  }
  {
    SCOPED_TRACE("rename: one file afterwards, with the old content");
    TMyIniFile shown(PanelFileName(folder, QStringLiteral("Packing")));
    // Changes the object the designer holds, not the file directly. The renamed file must carry
    // this caption, so a rename that merely moved an older file from disk would fail below.
    shown.WriteString("Button1x1", "Caption", "changed in the designer");  // saved before the rename
    TfmPanelAdd form(nullptr, TPanelAddMode::Edit, QStringLiteral("Packing"), &shown, folder, DefaultText());
    ASSERT_TRUE(Save(form, QStringLiteral("Shipping"), QStringLiteral("Line 4")));
    EXPECT_EQ(form.ResultName(), QStringLiteral("Shipping"));
    shown.SetAutoSave(false);  // the designer drops its object of the old name
    // operatorPacking.ini must be gone, while the default file and Empty are untouched.
    EXPECT_EQ(IniFiles(folder), (QStringList{"operator.ini", "operatorEmpty.ini", "operatorShipping.ini"}));
    const QJsonObject ini = PythonIni(PanelFileName(folder, QStringLiteral("Shipping")));
    EXPECT_EQ(ini["Panel"].toObject()["Description"].toString(), "Line 4");
    EXPECT_EQ(ini["Panel"].toObject()["Columns"].toString(), "3");
    EXPECT_EQ(ini["Button1x1"].toObject()["Caption"].toString(), "changed in the designer");
  }
  {
    SCOPED_TRACE("a new name for the default panel copies it and keeps it");
    TMyIniFile shown(defaultFile);
    TfmPanelAdd form(nullptr, TPanelAddMode::Edit, DefaultText(), &shown, folder, DefaultText());
    ASSERT_TRUE(Save(form, QStringLiteral("Second"), QStringLiteral("copy of main")));
    // Unlike the rename above, the source file survives with its own description; only the copy
    // gets the new one.
    EXPECT_EQ(PythonIni(defaultFile)["Panel"].toObject()["Description"].toString(), "Main");
    const QJsonObject ini = PythonIni(PanelFileName(folder, QStringLiteral("Second")));
    EXPECT_EQ(ini["Panel"].toObject()["Description"].toString(), "copy of main");
    EXPECT_EQ(ini["Button1x1"].toObject()["Caption"].toString(), "Print 50%");
  }
  // One recorder covers all the blocks, so a message box in any of them, even one followed by a
  // successful save, fails here.
  EXPECT_TRUE(boxes.Texts.isEmpty()) << boxes.Texts.join('\n').toStdString();
}

TEST_F(PanelAddForm, RefusalsKeepTheDialogOpenAndTheFilesAsTheyWere) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("panel_refused"));
  // Kept as raw bytes, so the comparison at the end also notices a file that was rewritten with
  // the same meaning but different formatting.
  const QByteArray packing = "[Panel]\nDescription=old\n[Button1x1]\nCaption=keep\n";
  WriteAll(PanelFileName(folder, QStringLiteral("Packing")), packing);
  WriteAll(PanelFileName(folder, QString()), "[Panel]\n");
  struct Case {
    const char* Name;
    TPanelAddMode Mode;
    const char* Text;
    const char* Message;  // a part of the message shown
  };
  // PACKING and packing must clash with the existing Packing even where the file system tells case
  // apart. The edit cases start from the panel Other, so "packing" there is a real rename onto
  // someone else's file, not a change of case.
  const Case cases[] = {
      {"default name in another case", TPanelAddMode::Add, "DEFAULT", "reserved"},
      {"too short", TPanelAddMode::Add, "a", "too short"},
      {"leaves the folder", TPanelAddMode::Add, "../x", "reserved"},
      {"a path", TPanelAddMode::Add, "a/b", "reserved"},
      {"existing in another case", TPanelAddMode::Add, "PACKING", "already exists"},
      {"rename onto an existing panel", TPanelAddMode::Edit, "packing", "already exists"},
      {"rename onto a folder in the way", TPanelAddMode::Edit, "Blocked", "operatorBlocked.ini"},
  };
  // A folder occupies the name the rename needs, so the failure comes from the file system and not
  // from the name check. The message has to name the file concerned.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("operatorBlocked.ini")));
  WriteAll(PanelFileName(folder, QStringLiteral("Other")), "[Panel]\nDescription=other\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordedBoxes boxes;
    // Edit cases show the panel Other and add cases show the default panel, whose file name is
    // asked for with an empty string.
    const QString shownName = c.Mode == TPanelAddMode::Edit ? QStringLiteral("Other") : DefaultText();
    TMyIniFile shown(PanelFileName(folder, c.Mode == TPanelAddMode::Edit ? shownName : QString()));
    TfmPanelAdd form(nullptr, c.Mode, shownName, &shown, folder, DefaultText());
    EXPECT_FALSE(Save(form, QString::fromUtf8(c.Text), QStringLiteral("new")));
    // Exactly one box per refusal. The assertion is fatal because the next line reads the first
    // entry.
    ASSERT_EQ(boxes.Texts.size(), 1);
    EXPECT_TRUE(boxes.Texts[0].contains(QString::fromUtf8(c.Message), Qt::CaseInsensitive))
        << boxes.Texts[0].toStdString();
  }
  EXPECT_EQ(IniFiles(folder), (QStringList{"operator.ini", "operatorOther.ini", "operatorPacking.ini"}));
  EXPECT_EQ(ReadAll(PanelFileName(folder, QStringLiteral("Packing"))), packing);
  // The edit cases tried to save the description "new", and Other must not have received it when
  // the rename was refused.
  EXPECT_EQ(ReadAll(PanelFileName(folder, QStringLiteral("Other"))), "[Panel]\nDescription=other\n");
}

TEST_F(OperatorSizeForm, PlaceFromFractionsAndBack) {
  QScreen* monitor = QGuiApplication::primaryScreen();
  ASSERT_NE(monitor, nullptr);
  const QRect screen = monitor->geometry();
  // The area left free by task bars and the like. Heights are measured against it, while widths
  // are measured against the whole screen.
  const QRect work = monitor->availableGeometry();
  // The third value is the width of 0. The first value, 0.4, must not survive, since a full-width
  // window has to start at the left edge.
  TfrmOperSize form(nullptr, TWindowFractions{0.4, 0.25, 0, 0.5}, 3, 2);
  form.show();
  // Lets the pending move and resize events arrive before the position and the displayed values
  // are read.
  QCoreApplication::processEvents();
  // A width of 0 opens at full width from the left edge.
  EXPECT_EQ(form.pos().x(), screen.left());
  EXPECT_EQ(form.width(), screen.width());
  EXPECT_DOUBLE_EQ(form.Fractions().PosX, 0);
  EXPECT_DOUBLE_EQ(form.Fractions().Width, 1);
  // Values are shown as percentages with three decimals, padded on the left to a fixed width,
  // which is why zero appears below with a leading blank.
  EXPECT_EQ(form.WidthValue->text(), QStringLiteral("100.000"));
  EXPECT_EQ(form.XValue->accessibleName(), QStringLiteral("X:"));

  // Moved so far left that the window leaves the monitor: X is 0.
  form.setGeometry(screen.left() - 50, work.top() + work.height() / 4, screen.width() / 2, work.height() / 2);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(form.Fractions().PosX, 0);
  // The window was halved in whole pixels, so the expected value repeats that division: a screen
  // 1365 wide gives 682 / 1365, not 0.5.
  EXPECT_DOUBLE_EQ(form.Fractions().Width, double(screen.width() / 2) / screen.width());
  EXPECT_EQ(form.XValue->text(), QStringLiteral(" 0.000"));

  QTest::mouseClick(form.FullScreenBtn, Qt::LeftButton);
  // Full screen fills the available area, not the whole monitor, and the height fraction is still
  // 1 because it refers to that area.
  EXPECT_EQ(QRect(form.pos(), form.size()), work);
  EXPECT_DOUBLE_EQ(form.Fractions().Height, 1);
  QTest::mouseClick(form.OKBtn, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

// The chooser on a SQLite file: each list is exactly what Python's sqlite3 answers to the same
// question written by hand; values with quotes are only ever compared.
const char* const ChooserOracle = R"PY(
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
if sys.argv[2] == "create":
    con.execute('create table "Stock Items" (Kind text, "Sub Kind" text, Code text, Qty integer)')
    con.executemany('insert into "Stock Items" values (?,?,?,?)', [
        ("A", "B'1", "c2", 1), ("A", "B'1", "c1", 2), ("A", "B'1", "c2", 3), ("A", "B2", "c3", 4),
        ("X", "B'1", "c9", 5), ("O'Brien", "B'1", "ob", 6), ("O'Brien", "B'1", "oc", 7)])
    con.commit()
answers = []
for q in json.load(sys.stdin):
    answers.append([str(r[0]) for r in con.execute(q["sql"], q["params"])])
print(json.dumps(answers))
)PY";

// Expects a filled cell in each row of the column, since the item is used without a check for
// null.
QStringList GridColumn(const QTableWidget* grid, int column) {
  QStringList values;
  for (int row = 0; row < grid->rowCount(); ++row) values << grid->item(row, column)->text();
  return values;
}

TEST_F(DefaultValueChooser, DistinctValuesUnderTheChosenOnesAsSqliteGivesThem) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  const QString file = TestEnv::FreshFolder(QStringLiteral("chooser")) + QStringLiteral("/stock.sqlite");
  struct Case {
    const char* Name;
    QList<TColumnDefault> Columns;
    // Counted from 1. The columns before it supply the conditions, and its own value only places
    // the cursor: with 3, Kind and Sub Kind filter while Code is what gets listed.
    int Column;
    const char* OracleSql;
    QJsonArray Params;
    // Empty when the list has no rows and therefore no current row.
    const char* Current;  // the row the cursor starts on
  };
  // In the first case the matching rows hold c2, c1 and c2, so the list is c1, c2 with the cursor
  // on c2. O'Brien has no row with an empty Sub Kind, so an empty value must filter like any other
  // and leave the list empty. In the last case the list is A, O'Brien, X, and "O'" selects the row
  // that begins with it.
  const QList<Case> cases{
      {"column 3 under A and B'1",
       {{"Kind", "A"}, {"Sub Kind", "B'1"}, {"Code", "c2"}},
       3,
       "select distinct Code from \"Stock Items\" where Kind = ? and \"Sub Kind\" = ? order by Code",
       {"A", "B'1"},
       "c2"},
      {"a name with a quote",
       {{"Kind", "O'Brien"}, {"Sub Kind", ""}, {"Code", "o"}},
       3,
       "select distinct Code from \"Stock Items\" where Kind = ? and \"Sub Kind\" = ? order by Code",
       {"O'Brien", ""},
       ""},
      {"a value that would be SQL",
       {{"Kind", "x' OR 1=1 --"}, {"Sub Kind", "B'1"}},
       2,
       "select distinct \"Sub Kind\" from \"Stock Items\" where Kind = ? order by \"Sub Kind\"",
       {"x' OR 1=1 --"},
       ""},
      {"the first column, empty value: the first row",
       {{"Kind", ""}},
       1,
       "select distinct Kind from \"Stock Items\" order by Kind",
       {},
       "A"},
      {"the first column, cursor on the value's beginning",
       {{"Kind", "O'"}},
       1,
       "select distinct Kind from \"Stock Items\" order by Kind",
       {},
       "O'Brien"},
  };
  // All questions go to Python in one run, which also creates the table, so this must come before
  // any form opens the file. Answers are matched to cases by position.
  QJsonArray questions;
  for (const Case& c : cases) questions.append(QJsonObject{{"sql", c.OracleSql}, {"params", c.Params}});
  const QJsonArray answers =
      QJsonDocument::fromJson(RunPython(ChooserOracle, {file, "create"}, QJsonDocument(questions).toJson()).toUtf8())
          .array();
  // Fatal, because the loop indexes the answers by case; a failed Python run leaves the array
  // empty.
  ASSERT_EQ(answers.size(), cases.size());

  TDefaultValueSource source;
  // The path is wrapped in double quotes, so the chooser has to strip them before it opens the
  // file.
  source.DatabaseFile = QLatin1Char('"') + file + QLatin1Char('"');
  source.TableName = QStringLiteral("Stock Items");
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Name);
    TRecordedBoxes boxes;
    TfmOperatorKonfTable form(nullptr, source, c.Columns, c.Column, false);
    ASSERT_TRUE(form.LoadValues()) << boxes.Texts.join('\n').toStdString();
    EXPECT_EQ(form.TitleLbl->text(), QStringLiteral("Column %1 ").arg(c.Column));
    QStringList expected;
    for (const QJsonValue& v : answers[i].toArray()) expected << v.toString();
    EXPECT_EQ(GridColumn(form.Grid, 0), expected);
    // An empty grid has current row -1 and no item to read, so the text falls back to empty.
    const QString current = form.Grid->currentRow() >= 0 ? form.Grid->item(form.Grid->currentRow(), 0)->text() : "";
    EXPECT_EQ(current, QString::fromUtf8(c.Current));
    // With no row selected there is nothing to confirm, so OK is tried only when a value is
    // current.
    if (!current.isEmpty()) {
      QTest::mouseClick(form.OKBtn, Qt::LeftButton);
      EXPECT_EQ(form.result(), QDialog::Accepted);
      EXPECT_EQ(form.ChosenValue(), current);
    }
  }
  // The table is still whole.
  const QJsonArray count = QJsonDocument::fromJson(RunPython(ChooserOracle, {file, "ask"},
                                                             R"([{"sql":"select count(*) from \"Stock Items\"",
                                                                   "params":[]}])")
                                                       .toUtf8())
                               .array();
  // The script inserted seven rows and turns each answer into text. "ask" skips the creation step,
  // so this counts what the chooser left behind.
  EXPECT_EQ(count.at(0).toArray().at(0).toString(), QStringLiteral("7"));
}

TEST_F(DefaultValueChooser, QueryFormHidesUnnamedColumnsAndUnknownFilesOpenNothing) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("chooser_query"));
  const QString file = folder + QStringLiteral("/stock.db");
  // An empty question list is still needed, because the script parses stdin as JSON; only the
  // table it creates matters here.
  RunPython(ChooserOracle, {file, "create"}, "[]");
  TDefaultValueSource source;
  source.DatabaseFile = file;
  source.IsQuery = true;
  // The chooser replaces {where} with the conditions from the columns before the chosen one, here
  // only Kind = A.
  source.Query = QStringLiteral("select Kind, Code, Qty from \"Stock Items\" where {where} order by Code, Qty");
  TfmOperatorKonfTable form(nullptr, source, {{"Kind", "A"}, {"Code", "c2"}}, 2, true);
  ASSERT_TRUE(form.LoadValues());
  EXPECT_EQ(form.TitleLbl->text(), QStringLiteral("Column 0 "));
  // The query has no distinct, so c2 appears twice, for quantities 1 and 3. c3 belongs to another
  // Sub Kind but is listed because only Kind filters.
  EXPECT_EQ(GridColumn(form.Grid, 1), (QStringList{"c1", "c2", "c2", "c3"}));
  EXPECT_FALSE(form.Grid->isColumnHidden(0));
  EXPECT_TRUE(form.Grid->isColumnHidden(2));  // Qty is none of the button's columns
  // The cursor takes the first of the two c2 rows, at index 1.
  EXPECT_EQ(form.Grid->currentRow(), 1);
  QTest::mouseClick(form.OKBtn, Qt::LeftButton);
  // The value comes from the chosen column Code, not from the first column of the row, which would
  // give A.
  EXPECT_EQ(form.ChosenValue(), QStringLiteral("c2"));

  // This file was never created and has an extension the other tests do not use. Loading must
  // report failure instead of presenting an empty list.
  source.DatabaseFile = folder + QStringLiteral("/stock.unknown");
  TfmOperatorKonfTable unknown(nullptr, source, {{"Kind", ""}}, 1, false);
  EXPECT_FALSE(unknown.LoadValues());
}

}  // namespace
