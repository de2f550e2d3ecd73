// The default-value chooser's query: names quoted by the connection's rule, the chosen values
// bound and never part of the SQL text. What the query lists is checked against Python's
// sqlite3 in the chooser's own test.

#include <gtest/gtest.h>

#include "base/my_exception.h"
#include "production/panels/default_value_query.h"

namespace {

QString Quote(const QString& name) { return QLatin1Char('`') + name + QLatin1Char('`'); }

TEST(DefaultValueQuery, TableAndQueryForms) {
  const QList<TColumnDefault> columns{{"Kind", "x' OR 1=1 --"}, {"Sub Kind", "B'1"}, {"Code", "c"}};
  TDefaultValueSource table;
  struct Case {
    const char* Name;
    int Column;
    const char* Sql;
    QVariantList Values;
  };
  const Case tableCases[] = {
      {"first column", 1, "SELECT DISTINCT B.`Kind` FROM `Items` B ORDER BY B.`Kind`", {}},
      {"third column",
       3,
       "SELECT DISTINCT B.`Code` FROM `Items` B WHERE B.`Kind` = ? and B.`Sub Kind` = ? ORDER BY B.`Code`",
       {"x' OR 1=1 --", "B'1"}},
  };
  for (const Case& c : tableCases) {
    SCOPED_TRACE(c.Name);
    const TBoundQuery q = DefaultValueQuery(table, QStringLiteral("`Items`"), columns, c.Column, Quote);
    EXPECT_EQ(q.Sql, QString::fromUtf8(c.Sql));
    EXPECT_EQ(q.Values, c.Values);
  }

  TDefaultValueSource query;
  query.IsQuery = true;
  query.Query = QStringLiteral("select * from items where {where} order by 3");
  const TBoundQuery first = DefaultValueQuery(query, QString(), columns, 1, Quote);
  EXPECT_EQ(first.Sql, QStringLiteral("select * from items where  1=1  order by 3"));
  EXPECT_TRUE(first.Values.isEmpty());
  const TBoundQuery second = DefaultValueQuery(query, QString(), columns, 2, Quote);
  EXPECT_EQ(second.Sql, QStringLiteral("select * from items where `Kind` = ? order by 3"));
  EXPECT_EQ(second.Values, QVariantList{"x' OR 1=1 --"});

  // No column to choose for.
  EXPECT_THROW(DefaultValueQuery(table, QStringLiteral("`Items`"), columns, 4, Quote), EMyException);
  EXPECT_THROW(DefaultValueQuery(table, QStringLiteral("`Items`"), {{"", ""}}, 1, Quote), EMyException);
}

}  // namespace
