// The search of the record grid over a SQLite table: text columns by pattern without regard
// to case, number columns by number, and the errors of a value or a column that cannot be.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include "base/my_exception.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/my_ado_connection.h"
#include "document/data_sources/record_search.h"
#include "support/test_env.h"

namespace {

// Builds a three-record SQLite file in a fresh folder and returns its path. Setup steps use EXPECT
// rather than ASSERT, because a googletest ASSERT cannot be used in a function that returns a
// value.
QString MakeItems() {
  const QString file = TestEnv::FreshFolder(QStringLiteral("record_search")) + QStringLiteral("/items.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("record_search_make"));
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec("CREATE TABLE items (name VARCHAR(40), qty INTEGER, note TEXT)"));
    // The doubled quotes are SQL escapes, so the stored name is Bolt 'M6' with one quote on each
    // side.
    EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('Bolt ''M6''', 10, 'zinc plated, sold in boxes of one hundred')"));
    EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('bolt M8', 25, NULL)"));
    EXPECT_TRUE(q.exec("INSERT INTO items VALUES ('Nut', 10, 'plain')"));
  }
  // Qt wants no QSqlDatabase or QSqlQuery object of a connection left alive when it is removed, so
  // the block above ends their lives first.
  QSqlDatabase::removeDatabase(QStringLiteral("record_search_make"));
  return file;
}

// One search and the records it must find. Found holds record numbers counted from 1 in table
// order, so {1, 3} means the M6 bolt and the nut.
struct TSearchCase {
  const char* Name;
  QString Column;
  QString Value;
  bool Accurate;
  QList<int> Found;
};

class RecordSearch : public ::testing::TestWithParam<TSearchCase> {
 protected:
  // The table is opened once per suite and only read by the tests. Googletest treats the
  // parameterized tests and the plain TEST_F ones as separate suites, so this runs for each and
  // the file is made anew.
  static void SetUpTestSuite() {
    Connection = new TMyADOConnection;
    Connection->SetMyConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + MakeItems());
    Table = new TLabelDataSet(TLabelDataSet::Table(*Connection, QStringLiteral("items")));
    Table->Open();
  }
  static void TearDownTestSuite() {
    // The table was built on the connection, so it goes first.
    delete Table;
    delete Connection;
  }
  static TMyADOConnection* Connection;
  static TLabelDataSet* Table;
};
TMyADOConnection* RecordSearch::Connection = nullptr;
TLabelDataSet* RecordSearch::Table = nullptr;

TEST_P(RecordSearch, FindsTheRecords) {
  const TSearchCase& c = GetParam();
  EXPECT_EQ(FindRecords(*Table, {c.Column, c.Value, c.Accurate}), c.Found);
}

// A text value is matched from the start of the field when Accurate is true: "BO" finds Bolt 'M6'
// and bolt M8, but "M8" finds nothing until Accurate is false. A number column compares numbers,
// so " 25.0" finds 25 while "1" does not find 10.
INSTANTIATE_TEST_SUITE_P(DataSources, RecordSearch,
                         ::testing::Values(TSearchCase{"TextBeginsWithValueWithoutCase", "name", "BO", true, {1, 2}},
                                           TSearchCase{"AccurateDoesNotFindInTheMiddle", "name", "M8", true, {}},
                                           TSearchCase{"NotAccurateFindsInTheMiddle", "name", "M8", false, {2}},
                                           TSearchCase{"StarLeadsToAnywhere", "name", "*m", true, {1, 2}},
                                           TSearchCase{"PercentInTheMiddle", "name", "b%8", true, {2}},
                                           TSearchCase{"QuoteIsPlainText", "name", "bolt 'm6'", true, {1}},
                                           TSearchCase{"DotIsPlainText", "name", "b.lt", true, {}},
                                           TSearchCase{"EmptyValueShowsAll", "name", "", true, {1, 2, 3}},
                                           TSearchCase{"StarAloneShowsAll", "name", "*", true, {1, 2, 3}},
                                           TSearchCase{"NoColumnShowsAll", "", "Nut", true, {1, 2, 3}},
                                           TSearchCase{"NumberExactly", "qty", "10", true, {1, 3}},
                                           TSearchCase{"NumberWrittenOtherwise", "qty", " 25.0", true, {2}},
                                           TSearchCase{"NumberIsNoPrefix", "qty", "1", true, {}},
                                           TSearchCase{"NullTextIsNoMatch", "note", "p", false, {1, 3}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// GetParam() must not be called in a TEST_F, even though the fixture derives from TestWithParam.
TEST_F(RecordSearch, ValueANumberColumnCannotHoldAndAMissingColumnAreErrors) {
  EXPECT_THROW(FindRecords(*Table, {"qty", "ten", true}), EMyException);
  EXPECT_THROW(FindRecords(*Table, {"weight", "1", true}), EMyException);
}

TEST_F(RecordSearch, TextsAndLongTextsAreKnownByTheirDeclaredType) {
  EXPECT_TRUE(Table->IsTextField(Table->FindField("name")));
  EXPECT_FALSE(Table->IsTextField(Table->FindField("qty")));
  EXPECT_TRUE(Table->IsMemoField(Table->FindField("note")));
  EXPECT_FALSE(Table->IsMemoField(Table->FindField("name")));  // VARCHAR(40)
  EXPECT_FALSE(Table->IsMemoField(Table->FindField("qty")));
  // Records count from 1 and columns from 0: (2, 1) is the qty of bolt M8.
  EXPECT_EQ(Table->ValueAt(2, 1).toInt(), 25);
  EXPECT_FALSE(Table->ValueAt(4, 1).isValid());  // past the last record
}

}  // namespace
