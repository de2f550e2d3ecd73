// The record window's list SQL run on real databases: each list the builder gives is compared
// with what Python's sqlite3 answers for the same question written by hand, on a SQLite file
// that Python creates; then the same lists on a throw-away PostgreSQL server.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "production/records/record_list_sql.h"
#include "support/private_postgres.h"
#include "support/test_env.h"
#include "support/python.h"

namespace {

// Creates the fixture (when asked) and answers questions: a JSON list of {sql, params} on
// stdin, a JSON list of first-column lists on stdout.
const char* const PythonOracle = R"PY(
import json, sqlite3, sys
con = sqlite3.connect(sys.argv[1])
if sys.argv[2] == "create":
    con.execute("create table items (ID integer, grp text, code text, price real, plant text, qty integer)")
    con.executemany("insert into items values (?,?,?,?,?,?)", [
        (1, "A", "12-1", 1.5, "P1", 10), (2, "A", "X12", 2.0, "P2", 20), (3, "B", "123", 1.5, "P1", 30),
        (4, "B", "it's", 1.5, "P1", 40), (5, "x' OR 1=1 --", "inj", 3.0, "P1", 50),
        (6, "a; DROP TABLE items", "drop", 3.0, "P2", 60), (7, "C", "912", 2.5, "P1", 70)])
    con.commit()
answers = []
for q in json.load(sys.stdin):
    answers.append([str(r[0]) for r in con.execute(q["sql"], q["params"])])
print(json.dumps(answers))
)PY";

// Starts the script once for a batch of questions and returns one list of texts for each, in the
// same order. Mode "create" builds the table first and so needs a file without one; another mode
// only asks.
QJsonArray RunPython(const QString& file, const QString& mode, const QJsonArray& questions) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"), QString::fromUtf8(PythonOracle), file, mode});
  python.write(QJsonDocument(questions).toJson());
  // json.load reads up to the end of its input. Without closing the channel Python would keep
  // waiting until the time limit below.
  python.closeWriteChannel();
  if (!python.waitForFinished(60000) || python.exitCode() != 0) {
    ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
    // The empty array differs in size from the list of cases, so CheckCases stops at its first
    // check.
    return {};
  }
  return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Runs a built query with its bound values and returns one column as text, so that it can be
// compared with the texts from Python.
QStringList ColumnValues(TMyADOConnection& connection, const TBoundQuery& query, const QString& field) {
  TLabelDataSet list = TLabelDataSet::Query(connection, query.Sql, query.Values);
  list.Open();
  const int index = list.FindField(field);
  QStringList values;
  // Records are counted from 1, so the last one is RecordCount() itself.
  for (int row = 1; row <= list.RecordCount(); ++row) {
    const QVariant v = list.ValueAt(row, index);
    values << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
  }
  return values;
}

// One question: a source set up on the connection, the list built from it, and the same
// question as plain SQL for the oracle.
struct TListCase {
  const char* Name;
  // Changes a source that Source() has just made, so a case states only what differs from the
  // defaults.
  std::function<void(TRecordListSource&)> Setup;
  // A function instead of a finished query, because names are quoted by the connection in use and
  // the same case runs on SQLite and on PostgreSQL.
  std::function<TBoundQuery(const TRecordListSource&)> Build;
  const char* Field;  // the column of the list compared
  // Runs only on SQLite, with plain names, whichever server the built list is sent to.
  const char* OracleSql;
  // The values for each "?" in OracleSql, empty where the SQL has its values written out.
  QJsonArray OracleParams;
};

TRecordListSource Source(TMyADOConnection& connection, const QString& table) {
  TRecordListSource source;
  // The lambda keeps a reference to the connection, so the connection must outlive the source.
  source.Quote = [&connection](const QString& name) { return connection.QuoteIdentifier(name); };
  source.Table = connection.PrepareTable(table);
  // For query mode: the builder puts its condition where {where} stands. These lists keep the
  // query's own order by ID and their repeated values, while table lists are distinct and sorted
  // by the column. ID is quoted because PostgreSQL turns unquoted names into lower case.
  source.Query = QStringLiteral("select * from ") + source.Table + QStringLiteral(" where {where} order by ") +
                 connection.QuoteIdentifier(QStringLiteral("ID"));
  return source;
}

// Fills the columns from index 0 and marks them as shown. The builders count from 1, so
// SearchList(s, 1) is about Columns[0].
void Columns(TRecordListSource& s, std::initializer_list<const char*> names) {
  int i = 0;
  for (const char* name : names) {
    s.Columns[size_t(i)].FieldName = QString::fromUtf8(name);
    s.Columns[size_t(i)].Shown = true;
    ++i;
  }
}

// Built once and used by both Questions() and CheckCases, which match answer to case by index.
// SQLite's LIKE ignores the case of ASCII letters and PostgreSQL's does not, so a new pattern
// needs data that gives the same records under both.
const QList<TListCase>& Cases() {
  static const QList<TListCase> cases{
      {"PrefixPattern",
       [](TRecordListSource& s) {
         Columns(s, {"code"});
         // A prefix: finds "12-1" and "123", but not "X12" or "912".
         s.Columns[0].SearchText = "12";
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "code",
       "select distinct code from items where code like '12%' order by code",
       {}},
      {"PrefixPatternKeepsItsPercent",
       [](TRecordListSource& s) {
         Columns(s, {"code"});
         s.Columns[0].SearchText = "12%";
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "code",
       "select distinct code from items where code like '12%' order by code",
       {}},
      {"AnywherePattern",
       [](TRecordListSource& s) {
         Columns(s, {"code"});
         // Now the text may stand anywhere, so "X12" and "912" are found too.
         s.AccurateFiltering = false;
         s.Columns[0].SearchText = "12";
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "code",
       "select distinct code from items where code like '%12%' order by code",
       {}},
      {"AnywhereStarPattern",
       [](TRecordListSource& s) {
         Columns(s, {"code"});
         s.AccurateFiltering = false;
         // The star at the front is a wildcard, not a character to find, and the end stays open:
         // "12-1" and "123" still match.
         s.Columns[0].SearchText = "*12";
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "code",
       "select distinct code from items where code like '%12%' order by code",
       {}},
      {"EmptySearchMatchesAllInQueryMode",
       [](TRecordListSource& s) {
         s.QueryMode = true;
         Columns(s, {"code"});
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "code",
       "select code from items order by ID",
       {}},
      {"FloatChosenValueNarrowsTheNextList",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         Columns(s, {"price", "grp"});
         // Locate mode compares the chosen value for equality instead of using a pattern. Here a
         // double is bound, and the records with price 1.5 leave the groups A and B.
         s.Columns[0].Chosen = 1.5;
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "grp",
       "select distinct grp from items where price = 1.5 order by grp",
       {}},
      {"TextWithApostropheNarrowsTheNextList",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         Columns(s, {"code", "grp"});
         s.Columns[0].Chosen = "it's";
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "grp",
       "select distinct grp from items where code = 'it''s' order by grp",
       {}},
      {"FilterCascadeUsesTheEarlierPatterns",
       [](TRecordListSource& s) {
         Columns(s, {"grp", "code"});
         // List 2 is narrowed by the columns before it: groups starting with B leave "123" and
         // "it's".
         s.Columns[0].SearchText = "B";
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "code",
       "select distinct code from items where grp like 'B%' order by code",
       {}},
      // The fixed filter holds for every list, not only the first, in both modes.
      {"FixedFilterOnTheSecondTableList",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         s.FixedField = "plant";
         s.FixedValue = "P1";
         Columns(s, {"grp", "code"});
         // Group A has records at both plants. Only "12-1" is at P1, so "X12" in the result would
         // mean that the fixed filter was lost on the second list.
         s.Columns[0].Chosen = "A";
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "code",
       "select distinct code from items where grp = 'A' and plant = 'P1' order by code",
       {}},
      {"FixedFilterOnTheFirstTableList",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         s.FixedField = "plant";
         s.FixedValue = "P2";
         Columns(s, {"grp"});
       },
       [](const TRecordListSource& s) { return FirstColumnList(s); },
       "grp",
       "select distinct grp from items where plant = 'P2' order by grp",
       {}},
      {"FixedFilterOnTheSecondQueryList",
       [](TRecordListSource& s) {
         s.QueryMode = true;
         s.LocateMode = true;
         s.FixedField = "plant";
         s.FixedValue = "P1";
         Columns(s, {"grp", "code"});
         s.Columns[0].Chosen = "A";
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "code",
       "select code from items where grp = 'A' and plant = 'P1' order by ID",
       {}},
      // Printed records stay out of every list for a user who is not an administrator.
      {"PrintedNumbersLeftOutOfATableFilterList",
       [](TRecordListSource& s) {
         Columns(s, {"code"});
         s.PrintedNumbers = {"1", "3", "7"};
       },
       [](const TRecordListSource& s) { return FirstColumnList(s); },
       "code",
       "select distinct code from items where ID not in (1, 3, 7) order by code",
       {}},
      {"PrintedNumbersInGroupsLeftOutOfAQueryList",
       [](TRecordListSource& s) {
         s.QueryMode = true;
         Columns(s, {"code"});
         s.PrintedNumbers = {"2", "4", "6"};
         // Three numbers with a group size of 2 need a second group. A record must be outside
         // both: joined by "or", the groups would exclude nothing, since no ID is in both.
         s.PrintedGroupSize = 2;
       },
       [](const TRecordListSource& s) { return FirstColumnList(s); },
       "code",
       "select code from items where ID not in (2, 4, 6) order by ID",
       {}},
      {"PrintedNumbersLeftOutOfALocateCascade",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         Columns(s, {"grp", "code"});
         s.Columns[0].Chosen = "B";
         // Leaves "123" as the only code of group B.
         s.PrintedNumbers = {"4"};
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "code",
       "select distinct code from items where grp = 'B' and ID <> 4 order by code",
       {}},
      // Values that look like SQL match only themselves.
      {"InjectionLookingSearchMatchesItself",
       [](TRecordListSource& s) {
         Columns(s, {"grp"});
         // If this text became part of the SQL, its apostrophe would end the literal and the rest
         // would let every group through.
         s.Columns[0].SearchText = "x' OR 1=1 --";
       },
       [](const TRecordListSource& s) { return SearchList(s, 1); },
       "grp",
       "select distinct grp from items where grp = ? order by grp",
       {"x' OR 1=1 --"}},
      {"DropTableLookingChoiceMatchesItself",
       [](TRecordListSource& s) {
         s.LocateMode = true;
         Columns(s, {"grp", "code"});
         // Should find the one record with the code "drop". The count after all cases shows
         // whether the table is still there.
         s.Columns[0].Chosen = "a; DROP TABLE items";
       },
       [](const TRecordListSource& s) { return CascadeList(s, 2); },
       "code",
       "select distinct code from items where grp = ? order by code",
       {"a; DROP TABLE items"}},
      {"InjectionLookingFixedValueMatchesNothing",
       [](TRecordListSource& s) {
         s.FixedField = "plant";
         s.FixedValue = "P1' or '1'='1";
         Columns(s, {"code"});
       },
       [](const TRecordListSource& s) { return FirstColumnList(s); },
       "code",
       "select distinct code from items where plant = ? order by code",
       {"P1' or '1'='1"}},
      {"QuantityOfTheMatchingRecords",
       [](TRecordListSource& s) {
         Columns(s, {"grp", "code"});
         // Both patterns apply: B leaves records 3 and 4, and "it" leaves record 4 with quantity
         // 40.
         s.Columns[0].SearchText = "B";
         s.Columns[1].SearchText = "it";
       },
       [](const TRecordListSource& s) { return QuantityLookup(s, QStringLiteral("qty"), 2); },
       "qty",
       "select qty from items where grp like 'B%' and code like 'it%'",
       {}},
      {"QuantityFromAQueryWithAButtonCaption",
       [](TRecordListSource& s) {
         s.QueryMode = true;
         Columns(s, {"grp", "code"});
         // Column 2 has no search text of its own. The caption "X12" passed to QuantityLookup
         // takes its place and finds quantity 20.
         s.Columns[0].SearchText = "A";
       },
       [](const TRecordListSource& s) { return QuantityLookup(s, QStringLiteral("qty"), 2, QStringLiteral("X12")); },
       "qty",
       "select qty from items where grp like 'A%' and code like 'X12%'",
       {}},
  };
  return cases;
}

// Runs every case on the connection; servers may sort text by another collation, so their
// lists are compared as sets.
void CheckCases(TMyADOConnection& connection, const QString& table, const QJsonArray& answers, bool asSets) {
  // Stops before answers are read by index when Python gave none or too few.
  ASSERT_EQ(answers.size(), Cases().size());
  for (qsizetype i = 0; i < Cases().size(); ++i) {
    const TListCase& c = Cases()[i];
    SCOPED_TRACE(c.Name);
    // A new source for each case, so nothing one case sets reaches the next.
    TRecordListSource source = Source(connection, table);
    c.Setup(source);
    const TBoundQuery built = c.Build(source);
    QStringList expected;
    for (const QJsonValue& v : answers[i].toArray()) expected << v.toString();
    QStringList got;
    // A list the database refuses is reported with its SQL, and the remaining cases still run.
    try {
      got = ColumnValues(connection, built, QString::fromUtf8(c.Field));
    } catch (const EMyException& e) {
      ADD_FAILURE() << e.Message().toStdString() << "\n" << built.Sql.toStdString();
      continue;
    }
    // Sorting both sides removes the order but keeps repeated values, so a missing or doubled
    // record still fails.
    if (asSets) {
      got.sort();
      expected.sort();
    }
    EXPECT_EQ(got, expected) << built.Sql.toStdString();
  }
}

QJsonArray Questions() {
  QJsonArray questions;
  for (const TListCase& c : Cases())
    questions.append(QJsonObject{{"sql", QString::fromUtf8(c.OracleSql)}, {"params", c.OracleParams}});
  return questions;
}

bool HavePython() { return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(); }

TEST(RecordListSql, ListsMatchPythonsSqliteAndTheTableSurvives) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  // The folder must be fresh, because "create table" fails if the table exists already.
  const QString file = TestEnv::FreshFolder(QStringLiteral("record_lists")) + QStringLiteral("/items.sqlite");
  // Comes before the connection, since it is this call that creates the file and its table.
  const QJsonArray answers = RunPython(file, QStringLiteral("create"), Questions());
  TMyADOConnection connection;
  connection.SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  // Both sides are SQLite here and sort alike, so the order of each list is compared too.
  CheckCases(connection, QStringLiteral("items"), answers, false);
  connection.Close();
  // "ask" leaves the data alone. All seven records must still be there after the lists with
  // SQL-looking values have run.
  const QJsonArray count = RunPython(file, QStringLiteral("ask"),
                                     {QJsonObject{{"sql", "select count(*) from items"}, {"params", QJsonArray()}}});
  EXPECT_EQ(count.at(0).toArray().at(0).toString(), QStringLiteral("7"));
}

TEST(RecordListSql, SameListsOnAServerWithAnOwnerQualifiedTable) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TPrivatePostgres server;
  // A server that could not be started skips the test with its reason instead of failing it.
  if (!server.Error.isEmpty()) GTEST_SKIP() << "PostgreSQL: " << server.Error.toStdString();
  QString failure;
  // The same seven records as in the Python script. Both places have to be changed together, since
  // the answers still come from the SQLite copy. "ID" is quoted here to keep its capitals, as the
  // lists quote it too.
  server.Run({"create table public.items (\"ID\" integer, grp text, code text, price double precision, plant text, "
              "qty integer)",
              "insert into public.items values (1, 'A', '12-1', 1.5, 'P1', 10), (2, 'A', 'X12', 2.0, 'P2', 20), "
              "(3, 'B', '123', 1.5, 'P1', 30), (4, 'B', 'it''s', 1.5, 'P1', 40), "
              "(5, 'x'' OR 1=1 --', 'inj', 3.0, 'P1', 50), (6, 'a; DROP TABLE items', 'drop', 3.0, 'P2', 60), "
              "(7, 'C', '912', 2.5, 'P1', 70)"},
             &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  const QString file = TestEnv::FreshFolder(QStringLiteral("record_lists_oracle")) + QStringLiteral("/items.sqlite");
  const QJsonArray answers = RunPython(file, QStringLiteral("create"), Questions());

  TMyADOConnection connection;
  connection.SetMyConnectionString(server.ConnectionString());
  // Owner and table are quoted separately. Quoted as one name, "public.items" would mean a single
  // table with a dot in its name.
  EXPECT_EQ(connection.PrepareTable(QStringLiteral("public.items")), QStringLiteral("\"public\".\"items\""));
  CheckCases(connection, QStringLiteral("public.items"), answers, true);
  connection.Close();
  EXPECT_EQ(server.Run({"select count(*) from public.items"}), QStringList{QStringLiteral("7")});
}

}  // namespace
