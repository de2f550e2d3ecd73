// Built-ins that reach the label (through a small fake), the SQL functions on a real
// SQLite file, and the safe mode that keeps a label from acting while it is only loaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "document/formula/art_formula.h"
#include "fake_formula_label.h"
#include "formula_test_support.h"
#include "support/test_env.h"

namespace {

// Runs formulas through Eval and compares the text that comes back, where a leading "!" marks an
// error. The fake label stands in for the real one: built-ins read and change its objects, values
// and database, and the tests then look at the fake's fields as well as at the result. Many
// formulas join several calls with @, so one expected text holds several return values side by
// side. Rows and statements within a test share one label, so their order matters.
TFakeObject Object(const char* name, const char* value) {
  TFakeObject o;
  o.Name = QString::fromLatin1(name);
  o.Value = QString::fromLatin1(value);
  return o;
}

// Positions count from 0 in this order: Title, Sum, Logo, Code. GETCOMPONENTNAME(2) must therefore
// give "Logo", and 4 is one past the end. A new object belongs at the end, or the index cases and
// the check on Objects[0] change meaning.
void FillLabel(TFakeFormulaLabel& l) {
  TFakeObject computed = Object("Sum", "5");
  computed.Formula = true;
  TFakeObject picture = Object("Logo", "logo.png");
  picture.Picture = true;
  TFakeObject gs1 = Object("Code", "");
  gs1.AITable = true;
  gs1.AIValues[QStringLiteral("01")] = QStringLiteral("09501101530003");
  l.Objects = {Object("Title", "Tea"), computed, picture, gs1};
  l.ParseValues[QStringLiteral("%QUANTITY")] = QStringLiteral("5");
}

TEST(FormulaLabelTest, ObjectValuesAndMarkers) {
  TFakeFormulaLabel l;
  FillLabel(l);
  TArtFormula f(&l);
  const struct {
    const char* formula;
    const char* expected;
  } cases[] = {
      {"GETCOMPVAL('title')", "Tea"},
      {"GETCOMPVAL('Logo')", "logo.png"},
      {"GETCOMPVAL('nosuchobject')", ""},
      {"GETCOMPVAL('Code.AI01')", "09501101530003"},
      {"GETCOMPVAL('Code.AI99')", ""},
      {"GETCOMPONENTSCOUNT", "4"},
      {"GETCOMPONENTNAME(2)", "Logo"},
      {"GETCOMPONENTNAME(4)", ""},
      {"GETCOMPONENTNAME(-1)", "!List index out of bounds (-1)"},
      {"GETCOMPMARKER('x', '%FOO')", "0"},
      {"SETCOMPVAL('Title', 'Coffee') @ GETCOMPVAL('Title')", "Coffee"},
      {"SETCOMPVAL('Sum', '7') @ GETCOMPVAL('Sum')", "5"},  // computed objects keep their value
      {"SETCOMPVAL('Logo', '') @ GETCOMPVAL('Logo')", "logo.png"},
      {"SETCOMPVAL('Logo', 'new.png') @ GETCOMPVAL('Logo')", "new.png"},
      {"SETCOMPMARKER('title', '%invisible', '1') @ GETCOMPMARKER('TITLE', '%INVISIBLE')", "1"},
      {"SETCOMPMARKER('Sum', '%ASK', '1') @ GETCOMPMARKER('Sum', '%ASK')", "0"},
      {"SETCOMPMARKER('Title', '%ASK', 'yes') @ GETCOMPMARKER('Title', '%ASK')", "0"},
      {"GETLABVAL('%quantity')", "5"},
      {"SETLABVAL('%copies', 3) @ '|' @ GETLABVAL('%COPIES')", " |3"},
      {"CUTLABEL", " "},
  };
  // The label is not refilled between rows, so writes carry over. The rows that read "Tea" and
  // "logo.png" have to stand before those that store "Coffee" and "new.png".
  for (const auto& c : cases)
    EXPECT_EQ(Eval(f, QString::fromUtf8(c.formula)), QString::fromUtf8(c.expected)) << c.formula;
  EXPECT_EQ(l.CutterActivations, 1);
  // The row that set this marker wrote 'title' and '%invisible' in lower case, so the write found
  // the object regardless of case.
  EXPECT_TRUE(l.Objects[0].Invisible);
}

TEST(FormulaLabelTest, WithoutALabelTheLabelFunctionsGiveEmptyValues) {
  TArtFormula f;
  // The first two calls add empty text and the count adds 0, which leaves just "0".
  EXPECT_EQ(Eval(f, QStringLiteral("GETCOMPVAL('x') @ GETLABVAL('%QUANTITY') @ GETCOMPONENTSCOUNT")),
            QStringLiteral("0"));
  EXPECT_EQ(Eval(f, QStringLiteral("OPENPORT('COM1', 9600, 8, 0, 0, 1)")), QStringLiteral("-1"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLCONNECTED")), QStringLiteral("-1"));
}

// Gives each test a new SQLite file with three rows, reached through the label's own connection. A
// failed ASSERT in SetUp skips the test body, but TearDown still runs.
class FormulaSqlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString folder = TestEnv::FreshFolder(QStringLiteral("formula_sql"));
    label.Db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("formula_sql"));
    label.Db.setDatabaseName(QDir(folder).filePath(QStringLiteral("items.db")));
    ASSERT_TRUE(label.Db.open());
    QSqlQuery q(label.Db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE items (Id INTEGER, Name TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO items VALUES (1, 'Tea'), (2, 'Coffee'), (3, 'Cocoa')")));
  }
  void TearDown() override {
    // Qt wants no QSqlDatabase handle left in use when a connection is removed, so the label's
    // copy is dropped first. Removing the name lets the next test add it again.
    label.Db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("formula_sql"));
  }
  TFakeFormulaLabel label;
};

TEST_F(FormulaSqlTest, QueryRowsBothWays) {
  TArtFormula f(&label);
  EXPECT_EQ(Eval(f, QStringLiteral("SQLRECORDCOUNT()")), QStringLiteral("-1"));
  // Reads as -1 for no open query, then 1 for connected.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYOPENED @ SQLCONNECTED")), QStringLiteral("-11"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYOPEN('SELECT Id, Name FROM items ORDER BY Id')")), QStringLiteral("1"));
  // The query stays open from one evaluation to the next.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLRECORDCOUNT @ SQLFIELDCOUNT @ SQLGETFIELDNAME(1) @ SQLGETFIELDPOS('Name')")),
            QStringLiteral("32Name1"));
  // Splits into -1, empty, 1 and 0. SQLGETFIELDPOS is case-sensitive and misses 'name', while
  // SQLFIELDBYNAME below accepts it; field 5 does not exist, and the cursor is on the first row.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLGETFIELDPOS('name') @ SQLGETFIELDNAME(5) @ SQLBOF @ SQLEOF")),
            QStringLiteral("-110"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLFIELDBYNAME('name') @ SQLFIELDBYPOS(0)")), QStringLiteral("Tea1"));
  // The third SQLNEXT finds no further row, yet returns 1 and turns SQLEOF to 1.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLNEXT @ SQLNEXT @ SQLFIELDBYNAME('Name') @ SQLNEXT @ SQLEOF")),
            QStringLiteral("11Cocoa11"));
  // The cursor had stayed on Cocoa, so one step back gives Coffee. SQLEOF is already 1 on the last
  // row after SQLLAST.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLPREV @ SQLFIELDBYPOS(1) @ SQLFIRST @ SQLBOF @ SQLLAST @ SQLEOF")),
            QStringLiteral("1Coffee1111"));
  // The trailing -1 shows that running a statement closes the query that was open.
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYEXEC('UPDATE items SET Name = ''Tee'' WHERE Id = 1') @ SQLQUERYOPENED")),
            QStringLiteral("1-1"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYOPEN('SELECT Name FROM items WHERE Id = 1') @ SQLFIELDBYPOS(0)")),
            QStringLiteral("1Tee"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYOPEN('SELECT nonsense FROM nowhere') @ SQLQUERYOPENED")),
            QStringLiteral("-1-1"));
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYCLOSE @ SQLRECORDCOUNT @ SQLFIELDBYNAME('Name')")), QStringLiteral("1-1"));
}

TEST_F(FormulaSqlTest, SafeModeDoesNothingAndReportsIt) {
  label.SideEffects = false;
  TArtFormula f(&label);
  const QString folder = TestEnv::FreshFolder(QStringLiteral("formula_safe"));
  const QString file = QDir(folder).filePath(QStringLiteral("seen.txt"));
  {
    // The inner scope closes the file, so its content is on disk before the formula counts its
    // lines.
    QFile seen(file);
    ASSERT_TRUE(seen.open(QIODevice::WriteOnly));
    seen.write("keep\r\n");
  }
  const QString formula = QStringLiteral(
                              "CONCAT(SQLQUERYEXEC('DELETE FROM items'), FADDLN('%1', 'x'), FCLEAR('%1'), "
                              "OPENPORT('COM1', 9600, 8, 0, 0, 1), WRITEPORT('COM1', 'a'), FLINES('%1'))")
                              .arg(file);
  // In call order: -1, 0, 0, -1, 0 from the blocked functions, then 1 from FLINES, which only
  // reads and so still runs and stays out of the report.
  EXPECT_EQ(Eval(f, formula), QStringLiteral("-100-101"));
  EXPECT_EQ(f.BlockedFunctions(), QStringList({"SQLQUERYEXEC", "FADDLN", "FCLEAR", "OPENPORT", "WRITEPORT"}));
  QSqlQuery q(label.Db);
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM items")) && q.next());
  EXPECT_EQ(q.value(0).toInt(), 3);
  QFile seen(file);
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  EXPECT_EQ(seen.readAll(), QByteArray("keep\r\n"));
  // The next run starts with an empty report; a print run allows everything.
  label.SideEffects = true;
  EXPECT_EQ(Eval(f, QStringLiteral("SQLQUERYEXEC('DELETE FROM items WHERE Id = 3')")), QStringLiteral("1"));
  EXPECT_TRUE(f.BlockedFunctions().isEmpty());
}

}  // namespace
