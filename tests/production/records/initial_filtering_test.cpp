// Initial filtering on a second database, and the file of printed record numbers.

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/language.h"
#include "base/my_exception.h"
#include "production/records/initial_filtering.h"
#include "production/records/printed_numbers.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

TEST(InitialFiltering, TemplatePlacesAreFilledByPosition) {
  // The arguments fill the places in order: result field, table, search field, value. The first
  // three go into the text as they are, so the caller has quoted them already. The value becomes a
  // "?" and travels separately, which is why O'Brien needs no doubled apostrophe.
  const TBoundQuery q = FillInitialFilteringQuery(DefaultInitialFilteringQuery(), "\"Result\"", "\"T\"", "\"Key\"",
                                                  QStringLiteral("O'Brien"));
  EXPECT_EQ(q.Sql, QStringLiteral("SELECT \"Result\" FROM \"T\" WHERE \"Key\" = ?"));
  EXPECT_EQ(q.Values, QVariantList{QStringLiteral("O'Brien")});
  // Single quotes around the value go too; a "%%" stays one percent sign; a bare place works.
  EXPECT_EQ(FillInitialFilteringQuery("select %s from %s where %s = '%s' and note <> '100%%'", "r", "t", "k", "v").Sql,
            QStringLiteral("select r from t where k = ? and note <> '100%'"));
  // Without quotes around the last place the SQL still gets the same "?".
  EXPECT_EQ(FillInitialFilteringQuery("select %s from %s where %s = %s", "r", "t", "k", "v").Sql,
            QStringLiteral("select r from t where k = ?"));
}

TEST(InitialFiltering, TemplatesWithoutExactlyFourPlacesAreRefused) {
  LoadLanguage("EN");
  // In turn: a fourth place of the wrong kind, only three places, five places, a place that is
  // just part of a quoted text, and a place whose opening and closing quotes differ.
  for (const char* templ : {"select %s from %s where %s = %d", "select %s from %s where %s = 1",
                            "select %s from %s where %s = '%s' or %s = 1", "select %s from %s where %s like '%s%%'",
                            "select %s from %s where %s = \"%s'"}) {
    SCOPED_TRACE(templ);
    try {
      FillInitialFilteringQuery(QString::fromUtf8(templ), "r", "t", "k", "v");
      ADD_FAILURE() << "not refused";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("exactly four places"))) << e.Message().toStdString();
    }
  }
}

// Writes a small database of two customers and returns the path of its file, ready to go into a
// connection string.
QString MakeCustomers(const QString& folder) {
  const QString file = folder + QStringLiteral("/customers.sqlite");
  {
    // The connection lives in its own block, so that no copy of it is left when removeDatabase is
    // called.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("customers-fixture"));
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    q.exec(QStringLiteral("create table customers (name text, plant text)"));
    q.exec(QStringLiteral("insert into customers values ('O''Brien', 'P7'), ('Smith', 'P2')"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("customers-fixture"));
  return file;
}

TEST(InitialFiltering, SecondDatabaseGivesTheResultOfTheTypedValue) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("initial_filtering"));
  // Query stays empty here, and the search must still work without a template of its own.
  TInitialFilteringRequest request;
  request.ConnectionString = QStringLiteral("Provider=QSQLITE;Data Source=") + MakeCustomers(folder);
  request.Table = QStringLiteral("customers");
  request.SearchField = QStringLiteral("name");
  request.ResultField = QStringLiteral("plant");
  request.Value = QStringLiteral("O'Brien");
  EXPECT_EQ(RunInitialFiltering(request), QStringLiteral("P7"));
  request.Value = QStringLiteral("x' or '1'='1");
  // As a bound value this text equals no name, so the result is empty and no exception is thrown.
  // Pasted into the SQL, it would make the condition true for every row and return a plant.
  EXPECT_EQ(RunInitialFiltering(request), QString());

  request.Query = QStringLiteral("select %s from %s where %s = %d");
  EXPECT_THROW(RunInitialFiltering(request), EMyException);
  // The refused template has to go, or the next exception would come from it and not from the
  // broken file.
  request.Query.clear();
  // SQLite does not read a file when opening it, so the damage may show only when the query runs.
  // Either way an EMyException is expected.
  WriteAll(folder + QStringLiteral("/broken.sqlite"), "this is not a database");
  request.ConnectionString =
      QStringLiteral("Provider=QSQLITE;Data Source=") + folder + QStringLiteral("/broken.sqlite");
  EXPECT_THROW(RunInitialFiltering(request), EMyException);
}

TEST(PrintedNumbers, FirstFieldOfEveryRow) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("printed_numbers"));
  // Covers Windows line ends, an empty line that gives no entry, and blanks around a number: " 7 "
  // is read as "7".
  WriteAll(folder + QStringLiteral("/printed.txt"), "3;a\r\n5;x\r\n\r\n 7 ;y\r\n");
  WriteAll(folder + QStringLiteral("/empty.txt"), "");
  EXPECT_EQ(ReadPrintedNumbers(PrintedNumbersFile(folder, "printed.txt", "/nowhere")), (QStringList{"3", "5", "7"}));
  // An empty folder makes the third argument the folder. In the line above, the first one was
  // given and "/nowhere" was not used.
  EXPECT_EQ(ReadPrintedNumbers(PrintedNumbersFile("", "printed.txt", folder)), (QStringList{"3", "5", "7"}));
  EXPECT_TRUE(ReadPrintedNumbers(PrintedNumbersFile(folder, "empty.txt", folder)).isEmpty());
  // A file that does not exist reads like an empty one: no numbers and no exception.
  EXPECT_TRUE(ReadPrintedNumbers(PrintedNumbersFile(folder, "missing.txt", folder)).isEmpty());
  EXPECT_TRUE(PrintedNumbersFile(folder, "", folder).isEmpty());
}

}  // namespace
