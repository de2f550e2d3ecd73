/*
 * Checks how ApplyWhereClause fills the "{where}" marker of a label's SQL, first as plain string
 * results and then against a real SQLite table. A condition can arrive as text, as text joined
 * with outside name and value pairs, or as an already bound query. In the bound forms the SQL
 * carries question marks and the values travel in a separate list, whose order must follow the
 * marks. The last test passes both to TLabelDataSet::Query and looks at which records come back.
 */
#include "document/data_sources/sql_condition.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "support/test_env.h"

namespace {

// The marker is found whatever its letter case and replaced at each place it stands. SQL without a
// marker comes back unchanged, so the condition is then not applied.
TEST(SqlCondition, TheLabelsOwnConditionGoesInAsWritten) {
  struct TCase {
    const char* Sql;
    const char* Condition;
    bool NoCondition;
    const char* Expected;
  };
  // In the first case NoCondition drops "a > 1" and puts " 1=1 " in its place. Its own blanks join
  // the one after "t", which is why two spaces are expected there.
  const TCase cases[] = {
      {"SELECT * FROM t {WHERE}", "a > 1", true, "SELECT * FROM t  1=1 "},
      {"SELECT * FROM t WHERE {where}", "a > 1", false, "SELECT * FROM t WHERE a > 1"},
      {"SELECT * FROM t WHERE {Where} UNION SELECT * FROM u WHERE {where}", "b = 'x'", false,
       "SELECT * FROM t WHERE b = 'x' UNION SELECT * FROM u WHERE b = 'x'"},
      {"SELECT * FROM t", "a > 1", false, "SELECT * FROM t"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ApplyWhereClause(c.Sql, c.Condition, c.NoCondition), QString::fromLatin1(c.Expected)) << c.Sql;
}

// The names become quoted identifiers through the quote callback, while the values become question
// marks. The label's condition is put in parentheses so that it stays one operand of the ANDs that
// follow, even if it holds an OR.
TEST(SqlCondition, OutsideValuesArePlaceholdersBoundPerOccurrence) {
  const auto quote = [](const QString& name) { return u'"' + name + u'"'; };
  const TBoundQuery bound = ApplyWhereClause("SELECT * FROM t WHERE {where} OR x IN (SELECT x FROM u WHERE {where})",
                                             "a > 1", false, {{"name", "O'Brien"}, {"city", 7}}, quote);
  EXPECT_EQ(bound.Sql,
            "SELECT * FROM t WHERE  (a > 1) AND \"name\" = ? AND \"city\" = ?  OR x IN (SELECT x FROM u "
            "WHERE  (a > 1) AND \"name\" = ? AND \"city\" = ? )");
  // The marks are positional. Two markers with two values each give four marks, so the pair is
  // listed twice in the same order.
  EXPECT_EQ(bound.Values, QVariantList({"O'Brien", 7, "O'Brien", 7}));
  // The search text leaves out the apostrophe, so an escaped form such as O''Brien inside the SQL
  // would be caught too.
  EXPECT_FALSE(bound.Sql.contains("Brien"));
  // A condition that is itself bound: its values once per "{where}", " 1=1 " when it is empty.
  const TBoundQuery own = ApplyWhereClause("SELECT * FROM t WHERE {where} UNION SELECT * FROM u WHERE {WHERE}",
                                           TBoundQuery{"(a like ?)", {"x%"}});
  EXPECT_EQ(own.Sql, "SELECT * FROM t WHERE (a like ?) UNION SELECT * FROM u WHERE (a like ?)");
  EXPECT_EQ(own.Values, QVariantList({"x%", "x%"}));
  EXPECT_EQ(ApplyWhereClause("SELECT * FROM t WHERE {where}", TBoundQuery{}).Sql, "SELECT * FROM t WHERE  1=1 ");
  // Without a marker there are no question marks, so the value list has to be empty as well or the
  // two would no longer agree in number.
  const TBoundQuery plain = ApplyWhereClause("SELECT * FROM t", "a > 1", false, {{"name", "v"}}, quote);
  EXPECT_EQ(plain.Sql, "SELECT * FROM t");
  EXPECT_TRUE(plain.Values.isEmpty());
}

// A search value with a quote and a second statement is compared, never run: the one record
// holding exactly that text is found and the table is still there.
TEST(SqlCondition, AHostileSearchValueIsOnlyCompared) {
  const QString file = TestEnv::FreshFolder(QStringLiteral("sql_condition")) + QStringLiteral("/people.sqlite");
  const QString hostile = QStringLiteral("x' OR '1'='1'; DROP TABLE people; --");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sql_condition_setup"));
    db.setDatabaseName(file);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE people(name TEXT, city TEXT)"));
    ASSERT_TRUE(q.prepare("INSERT INTO people VALUES (?, ?)"));
    // The first element names the pair type and the later braces take theirs from it. The insert
    // is prepared once and run per pair, with the values bound in column order.
    for (const auto& [name, city] :
         {std::pair<QString, QString>{"Anna", "Oslo"}, {"O'Brien", "Cork"}, {hostile, "Nowhere"}}) {
      q.addBindValue(name);
      q.addBindValue(city);
      ASSERT_TRUE(q.exec());
    }
  }
  // The setup connection is removed only after the block has destroyed the objects using it; the
  // searches below open the file through their own connection.
  QSqlDatabase::removeDatabase(QStringLiteral("sql_condition_setup"));

  TMyADOConnection connection;
  connection.SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + file);
  connection.Open();
  const auto quote = [&](const QString& name) { return connection.QuoteIdentifier(name); };
  // Runs one search by exact name and returns the cities found. The label's condition, city <> '',
  // holds for the three records, so the name alone decides the result.
  const auto search = [&](const QString& value) {
    const TBoundQuery bound =
        ApplyWhereClause(QStringLiteral("SELECT name, city FROM people WHERE {where}"), QStringLiteral("city <> ''"),
                         false, {{QStringLiteral("name"), value}}, quote);
    TLabelDataSet set = TLabelDataSet::Query(connection, bound.Sql, bound.Values);
    set.Open();
    QStringList cities;
    for (; !set.Eof(); set.Next()) cities << *set.FieldText(QStringLiteral("city"));
    return cities;
  };
  // Taken as SQL, the OR '1'='1' part would match more than one record. Bound as a value it equals
  // only the name stored with Nowhere.
  EXPECT_EQ(search(hostile), QStringList({"Nowhere"}));
  // A pattern from outside matches as a LIKE pattern beside the label's own condition.
  const TBoundQuery like =
      ApplyWhereClause(QStringLiteral("SELECT name, city FROM people WHERE {where}"), QStringLiteral("city <> 'Oslo'"),
                       false, {{QStringLiteral("name"), QStringLiteral("O%"), true}}, quote);
  // The third member, true, asks for LIKE instead of equality. "O%" matches O'Brien alone, and
  // Cork also passes the condition city <> 'Oslo', so one record is left.
  TLabelDataSet matching = TLabelDataSet::Query(connection, like.Sql, like.Values);
  matching.Open();
  ASSERT_EQ(matching.RecordCount(), 1);
  EXPECT_EQ(*matching.FieldText(QStringLiteral("city")), QStringLiteral("Cork"));
  EXPECT_EQ(search(QStringLiteral("O'Brien")), QStringList({"Cork"}));
  EXPECT_EQ(search(QStringLiteral("'; DROP TABLE people; --")), QStringList());

  // This count comes after the searches on purpose: a statement run by one of them would show here
  // as a missing table or a different number of records.
  TLabelDataSet all = TLabelDataSet::Query(connection, QStringLiteral("SELECT * FROM people"));
  all.Open();
  EXPECT_EQ(all.RecordCount(), 3);
}

}  // namespace
