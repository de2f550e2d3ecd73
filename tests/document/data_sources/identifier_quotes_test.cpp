// [DatabaseSettings] ODBCDelimitingChar in place of the driver's identifier quotes, on a real
// SQLite file reached through its driver.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/data_sources/my_ado_connection.h"

namespace {

class IdentifierQuotes : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    ASSERT_TRUE(Dir.isValid());
    File = Dir.filePath(QStringLiteral("shop.db"));
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-shop"));
      db.setDatabaseName(File);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral("create table items (code text)")));
      ASSERT_TRUE(q.exec(QStringLiteral("insert into items values ('A1')")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make-shop"));
    Connection.SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + File);
    Connection.Open();
  }
  QString FirstCode(const QString& quotedTable) {
    QSqlQuery q(Connection.Database());
    if (!q.exec(QStringLiteral("select code from ") + quotedTable) || !q.next()) return QString();
    return q.value(0).toString();
  }
  QTemporaryDir Dir;
  QString File;
  TMyADOConnection Connection;
};

TEST_F(IdentifierQuotes, IniKeyReplacesTheDriversQuotes) {
  EXPECT_EQ(Connection.GetQuotedChars().Prefix, "\"");  // SQLite's own
  const struct {
    const char* Setting;  // null: the key is absent
    const char* Quoted;
  } cases[] = {
      {nullptr, "\"items\""}, {"[", "[items]"},                 // the one value that pairs with another
      {"\"", "\"items\""},    {"`", "`items`"}, {"", "items"},  // present and empty: no quotes at all
  };
  for (const auto& c : cases) {
    TMyIniFile ini{QString()};
    if (c.Setting) ini.WriteString("DatabaseSettings", "ODBCDelimitingChar", c.Setting);
    Connection.SetIdentifierQuotesOverride(ReadIdentifierQuotesOverride(&ini));
    const QString quoted = Connection.QuoteIdentifier(QStringLiteral("items"));
    EXPECT_EQ(quoted, QString(c.Quoted)) << (c.Setting ? c.Setting : "(absent)");
    EXPECT_EQ(FirstCode(quoted), "A1") << quoted.toStdString();  // the SQL still runs
  }
  EXPECT_EQ(IdentifierQuotesFromSetting("[").Suffix, "]");
  EXPECT_EQ(IdentifierQuotesFromSetting("]").Prefix, "]");
}

TEST_F(IdentifierQuotes, NamesTheQuotesCannotHoldAreRefused) {
  // Without quotes a blank, a ";" or a "-" would let a table name change the statement.
  Connection.SetIdentifierQuotesOverride(IdentifierQuotesFromSetting(QString()));
  for (const char* bad : {"items; drop table items", "my items", "a-b", "x)--"})
    EXPECT_THROW(Connection.QuoteIdentifier(bad), EMyException) << bad;
  EXPECT_EQ(Connection.QuoteIdentifier("Sheet1$"), "Sheet1$");
  // A name holding the chosen quote cannot be enclosed in it.
  Connection.SetIdentifierQuotesOverride(IdentifierQuotesFromSetting(QStringLiteral("|")));
  EXPECT_THROW(Connection.QuoteIdentifier("a|b"), EMyException);
  EXPECT_EQ(Connection.QuoteIdentifier("my items"), "|my items|");
}

TEST(IdentifierQuotesOfMemorySources, KeepSQLiteQuotesWhateverTheIniSays) {
  QTemporaryDir dir;
  TMyADOConnection text;
  text.SetMyConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1/;Extended "
                                            "Properties=\"text;HDR=Yes;FMT=Delimited\"")
                                 .arg(dir.path()));
  text.SetIdentifierQuotesOverride(IdentifierQuotesFromSetting(QString()));
  EXPECT_EQ(text.QuoteIdentifier("list.csv"), "\"list.csv\"");
  EXPECT_EQ(text.GetQuotedChars().Prefix, "\"");
}

}  // namespace
