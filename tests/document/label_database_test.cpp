/*
 * Opens CSV, SQLite, Excel and Jet sources through TLabelDatabase and checks the records, the
 * messages and the state left in the document. Each test fills a FakeDocument, calls Make and then
 * LoadDatabase, and reads the current record through Field or moves through Table. The binding
 * works on the document's own fields, so a value changed after Make counts at the next
 * LoadDatabase, and changes made by the binding show in the document. A true result from
 * LoadDatabase means that the label may go on, not that a table is open; TableActive tells that.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "document/label_database.h"
#include "support/test_env.h"

namespace {

// The document's database fields, as the binding sees them.
struct FakeDocument {
  // The binding both reads and writes these: loading sets IsExcel, for example, and disconnecting
  // clears the names and sets Modified.
  QString FullDatabaseName, ADOConnectionString, DatabaseTableName, Query, QWhere, LabelFileName;
  QString UniqueValuesConnectionString, GhostUser, GhostPassword;
  bool ColumnNamesInFirstRow = true, WriteToExcelEnabled = false, IsQuery = false;
  bool IsFoxPro = false, IsExcel = false, IsDBISAM = false, Modified = false;

  // Errors and Shown grow together, one entry for each question asked: the message and the
  // connection string shown with it.
  QStringList Warnings, Errors, Shown;
  QList<int> Answers;  // answers of the error question, in order; 7 when used up

  // The callbacks capture this and the fields are shared with the binding, so the document must
  // outlive the returned object and stay where it is.
  std::unique_ptr<TLabelDatabase> Make(const TMyIniFile* ini = nullptr) {
    TLabelDatabaseServices s;
    s.Ini = ini;
    s.ShowWarning = [this](const QString&, const QString& text) { Warnings << text; };
    s.ShowDatabaseError = [this](const QString& message, const QString& connectionString) {
      Errors << message;
      Shown << connectionString;
      // Each question uses up one answer. Falling back to 7, which goes on without the database,
      // keeps a test from being asked without end.
      return Answers.isEmpty() ? 7 : Answers.takeFirst();
    };
    return std::make_unique<TLabelDatabase>(
        TLabelDatabaseFields{FullDatabaseName, ADOConnectionString, DatabaseTableName, ColumnNamesInFirstRow,
                             WriteToExcelEnabled, Query, QWhere, IsQuery, IsFoxPro, IsExcel, IsDBISAM, LabelFileName,
                             UniqueValuesConnectionString, GhostUser, GhostPassword, Modified},
        std::move(s));
  }
};

QString Field(const TLabelDatabase& db, const char* name) { return db.CurrentRecordField(name).value_or("<none>"); }

TEST(LabelDatabase, CsvFileReadsFieldsOfEachRecord) {
  FakeDocument doc;
  doc.FullDatabaseName = TestEnv::Fixture("data/people.csv");
  doc.DatabaseTableName = "people.csv";
  auto db = doc.Make();
  ASSERT_TRUE(db->LoadDatabase()) << doc.Errors.join("\n").toStdString();
  ASSERT_TRUE(db->TableActive()) << doc.Errors.join("\n").toStdString();
  // A CSV file counts as an Excel source too; its plain path has been turned into a text
  // connection string.
  EXPECT_TRUE(doc.IsExcel);
  EXPECT_NE(db->ConnectionString().indexOf("text;HDR=Yes;FMT=Delimited"), -1);

  TLabelDataSet& t = *db->Table();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(t.FieldNames(), QStringList({"Name", "City", "Note"}));
  EXPECT_EQ(Field(*db, "name"), "Smith, John");  // field names compare without case
  // A quoted value may hold a line break, which stays inside the one record instead of starting
  // another.
  EXPECT_EQ(Field(*db, "Note"), "line one\r\nline two");
  t.Next();
  EXPECT_EQ(Field(*db, "City"), QString::fromUtf8("Kraków"));
  EXPECT_EQ(Field(*db, "Note"), "say \"hi\"");
  t.Next();
  EXPECT_EQ(Field(*db, "Name"), "Bob");
  // Standing on the last record is not yet Eof; only a further Next sets it, and RecNo then stays
  // at 3.
  EXPECT_TRUE(t.IsAtLastRecord());
  EXPECT_FALSE(t.Eof());
  t.Next();
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.RecNo(), 3);
  // The move stops at the first record and returns the steps really made: from record 3 to record
  // 1 is -2.
  EXPECT_EQ(t.MoveBy(-5), -2);
  EXPECT_EQ(Field(*db, "Name"), "Smith, John");
  // The two lookups treat an unknown field differently: CurrentRecordField returns no value,
  // FieldByName throws.
  EXPECT_EQ(db->CurrentRecordField("Missing"), std::nullopt);
  EXPECT_THROW(t.FieldByName("Missing"), EMyException);
}

TEST(LabelDatabase, SqliteFileTableAndQuery) {
  FakeDocument doc;
  doc.FullDatabaseName = TestEnv::Fixture("data/products.sqlite");
  doc.DatabaseTableName = "products";
  auto db = doc.Make();
  ASSERT_TRUE(db->LoadDatabase());
  ASSERT_TRUE(db->TableActive()) << doc.Errors.join("\n").toStdString();
  TLabelDataSet& t = *db->Table();
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(Field(*db, "code"), "A-1");
  EXPECT_EQ(Field(*db, "price"), "3.5");
  // Record numbers start at 1, so this is the second record.
  t.SetRecNo(2);
  EXPECT_EQ(Field(*db, "NAME"), "Coffee \"Arabica\"\nroasted");
  t.Last();
  EXPECT_EQ(Field(*db, "code"), "C-3");
  t.Prior();
  EXPECT_EQ(Field(*db, "code"), "B-2");

  // The label's own query, its where mark filled from the label.
  doc.IsQuery = true;
  // The mark becomes "price > 5", which drops A-1 at 3.5. B-2 and C-3 remain, and the descending
  // order puts C-3 first.
  doc.Query = "select code from products where {WHERE} order by code desc";
  doc.QWhere = "price > 5";
  ASSERT_TRUE(db->LoadDatabase());
  EXPECT_EQ(db->Table()->Kind(), TLabelDataSet::dkQuery);
  EXPECT_EQ(db->Table()->RecordCount(), 2);
  EXPECT_EQ(Field(*db, "code"), "C-3");

  db->CloseDatabase();
  EXPECT_FALSE(db->TableActive());
  EXPECT_EQ(doc.FullDatabaseName, TestEnv::Fixture("data/products.sqlite"));  // closing keeps the binding
  // Unlike closing, disconnecting gives up the binding: it empties the names, marks the label
  // modified and drops the data set.
  db->DisconnectDatabase();
  EXPECT_TRUE(doc.FullDatabaseName.isEmpty());
  EXPECT_TRUE(doc.DatabaseTableName.isEmpty());
  EXPECT_TRUE(doc.Modified);
  EXPECT_EQ(db->Table(), nullptr);
}

// Conditions from outside narrow the label's query beside its own condition; their values are
// bound, so a quote in one is compared, never run, and every "{where}" gets them.
TEST(LabelDatabase, ABoundConditionNarrowsTheQueryBesideItsOwn) {
  FakeDocument doc;
  doc.FullDatabaseName = TestEnv::Fixture("data/products.sqlite");
  doc.DatabaseTableName = "products";
  doc.IsQuery = true;
  // The mark stands twice, in different case, so both halves of the union must get the condition
  // and a bound value of their own.
  doc.Query = "select code from products where {where} union select code from products where {WHERE}";
  doc.QWhere = "price > 5";
  auto db = doc.Make();
  // Conditions take effect when the database is loaded, so each call sets them, loads again and
  // reads the new data set to its end.
  const auto codes = [&](const QVariant& value, bool like = false) {
    db->SetBoundConditions({{QStringLiteral("code"), value, like}});
    EXPECT_TRUE(db->LoadDatabase());
    QStringList found;
    for (TLabelDataSet& t = *db->Table(); !t.Eof(); t.Next()) found << *t.FieldText("code");
    return found;
  };
  EXPECT_EQ(codes("C-3"), QStringList({"C-3"}));
  // The code matches, but the price of 3.5 fails "price > 5": the two conditions are joined with
  // AND.
  EXPECT_EQ(codes("A-1"), QStringList());  // the label's own condition still holds
  EXPECT_EQ(codes("x' OR 1=1 --"), QStringList());
  // With like set, the value is a pattern. It matches all three codes, and the label's own
  // condition then removes A-1.
  EXPECT_EQ(codes("%-%", true), QStringList({"B-2", "C-3"}));
  // An empty list takes the earlier condition away, leaving the two records of the label's own
  // query.
  db->SetBoundConditions({});
  EXPECT_TRUE(db->LoadDatabase());
  EXPECT_EQ(db->Table()->RecordCount(), 2);
}

TEST(LabelDatabase, IniSqlReplacesTableMarkWithQuotedName) {
  TMyIniFile ini{QString()};
  // This SQL is run in place of a plain opening of the table, so the data set holds one record
  // whose field n is the count.
  ini.WriteString("DatabaseSettings", "SQL", "select count(*) as n from {TABLE}");
  FakeDocument doc;
  doc.FullDatabaseName = TestEnv::Fixture("data/people.csv");
  doc.DatabaseTableName = "people.csv";  // a dot in a name stays part of the name
  auto db = doc.Make(&ini);
  ASSERT_TRUE(db->LoadDatabase());
  EXPECT_EQ(Field(*db, "n"), "3");
}

TEST(LabelDatabase, ConnectionStringsOfOldLabelsOpenTheirFiles) {
  // Written on another computer: the folder does not exist here, the files lie beside the label.
  FakeDocument doc;
  // The label's own path tells the binding which folder to search when the stored one is absent.
  doc.LabelFileName = TestEnv::Fixture("data/label.vlx");
  doc.FullDatabaseName = doc.ADOConnectionString =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Labels\\Data\\;Extended "
      "Properties=\"text;HDR=Yes;FMT=Delimited\"";
  // In this stored name # stands in place of the dot, so the table is people.csv.
  doc.DatabaseTableName = "people#csv";
  auto db = doc.Make();
  ASSERT_TRUE(db->LoadDatabase());
  ASSERT_TRUE(db->TableActive()) << doc.Errors.join("\n").toStdString();
  EXPECT_EQ(db->Table()->RecordCount(), 3);
  EXPECT_EQ(Field(*db, "City"), "Warsaw");

  // Here the data source names a file, not a folder: stock.xlsx is taken from the old path and
  // found beside the label. The table is a sheet, whose name ends in $.
  FakeDocument excel;
  excel.LabelFileName = TestEnv::Fixture("data/label.vlx");
  excel.FullDatabaseName = excel.ADOConnectionString =
      "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\Data\\stock.xlsx;Extended Properties=\"Excel 12.0 "
      "Xml;HDR=YES;IMEX=1\"";
  excel.DatabaseTableName = "Stock$";
  auto xdb = excel.Make();
  ASSERT_TRUE(xdb->LoadDatabase());
  ASSERT_TRUE(xdb->TableActive()) << excel.Errors.join("\n").toStdString();
  EXPECT_EQ(xdb->Table()->RecordCount(), 2);
  EXPECT_EQ(Field(*xdb, "Qty"), "250");
  xdb->Table()->Next();
  EXPECT_EQ(Field(*xdb, "Item"), "Nut; M6");
}

TEST(LabelDatabase, MissingFileWarnsAndLeavesLabelUnbound) {
  FakeDocument doc;
  doc.FullDatabaseName = TestEnv::FreshFolder("missing") + "/nowhere.csv";
  doc.DatabaseTableName = "nowhere.csv";
  auto db = doc.Make();
  // A missing file gives a warning instead of the error question, and the label may still go on.
  EXPECT_TRUE(db->LoadDatabase());
  ASSERT_EQ(doc.Warnings.size(), 1);
  EXPECT_TRUE(doc.Warnings[0].contains("nowhere.csv"));
  EXPECT_FALSE(db->TableActive());
  EXPECT_EQ(doc.FullDatabaseName.right(11), "nowhere.csv");  // kept: the file may come back

  FakeDocument shortName;
  // A name of two characters is passed over without a warning.
  shortName.FullDatabaseName = "ab";
  EXPECT_TRUE(shortName.Make()->LoadDatabase());
  EXPECT_TRUE(shortName.Warnings.isEmpty());
}

TEST(LabelDatabase, FailedOpeningGoesThroughTheThreeAnswers) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder("mdb");
  // The empty file exists, so loading gets past the check for a missing file and fails at the
  // opening itself.
  QFile mdb(folder + "/shop.mdb");
  ASSERT_TRUE(mdb.open(QIODevice::WriteOnly));
  mdb.close();
  // Going on without the database disconnects the label; closing it keeps its binding as it
  // was and unmodified, so that closing neither asks to save nor saves it unbound.
  struct Case {
    QList<int> answers;
    bool result;
    int questions;
    bool disconnected;
  };
  // Answer 7 goes on without the database, 2 gives up the loading and 6 tries again. With 6, 6, 7
  // the opening fails three times and asks three times, and the last answer disconnects the label.
  for (const Case& c : {Case{{7}, true, 1, true}, Case{{2}, false, 1, false}, Case{{6, 6, 7}, true, 3, true}}) {
    FakeDocument doc;
    doc.FullDatabaseName = folder + "/shop.mdb";
    doc.DatabaseTableName = "Items";
    doc.Answers = c.answers;
    auto db = doc.Make();
    EXPECT_EQ(db->LoadDatabase(), c.result);
    ASSERT_EQ(doc.Errors.size(), c.questions);
    EXPECT_TRUE(doc.Errors[0].contains("shop.mdb")) << doc.Errors[0].toStdString();
    EXPECT_EQ(doc.FullDatabaseName.isEmpty(), c.disconnected);
    EXPECT_EQ(doc.DatabaseTableName.isEmpty(), c.disconnected);
    EXPECT_EQ(doc.Modified, c.disconnected);
    EXPECT_FALSE(db->TableActive());
  }
}

// The question shows the connection string without any credential: the Jet database password
// as well as Password and PWD.
TEST(LabelDatabase, ErrorQuestionShowsNoCredentials) {
  FakeDocument doc;
  doc.FullDatabaseName =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nowhere/shop.mdb;Jet OLEDB:Database Password=s3cret;"
      "User ID=admin;Password=pw1";
  doc.ADOConnectionString = doc.FullDatabaseName;
  doc.DatabaseTableName = "Items";
  doc.Answers = {7};
  doc.Make()->LoadDatabase();
  ASSERT_EQ(doc.Shown.size(), 1);
  // The user name must be gone as well, and so must the word Password: blanking only the values
  // would not pass.
  for (const char* secret : {"s3cret", "pw1", "admin", "Password"})
    EXPECT_FALSE(doc.Shown[0].contains(secret)) << doc.Shown[0].toStdString();
  // The data source stays in the text, so the user can still tell which file failed.
  EXPECT_TRUE(doc.Shown[0].contains("shop.mdb"));
}

TEST(LabelDatabase, HostileTableNamesAreRefusedAndChangeNothing) {
  const QString folder = TestEnv::FreshFolder("hostile");
  // Works on a copy, so that a statement which did run could not damage the shared fixture.
  const QString copy = folder + "/products.sqlite";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("data/products.sqlite"), copy));
  // The copy takes over the fixture's permissions, which may be read-only. It has to be writable,
  // or the table would survive for that reason alone.
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  // The first three names hold characters that end a quoted name in some SQL dialect: a double
  // quote, a closing bracket and a backtick. The last holds a control character.
  for (const char* name :
       {"products\"; DROP TABLE products; --", "products]; DROP TABLE products; --", "products`x", "a\x01b"}) {
    FakeDocument doc;
    doc.FullDatabaseName = copy;
    doc.DatabaseTableName = QString::fromUtf8(name);
    auto db = doc.Make();
    EXPECT_TRUE(db->LoadDatabase());
    EXPECT_FALSE(db->TableActive()) << name;
    ASSERT_EQ(doc.Errors.size(), 1) << name;
    EXPECT_TRUE(doc.Errors[0].contains(QString::fromUtf8(name))) << doc.Errors[0].toStdString();
  }
  FakeDocument csv;  // a text source quotes its own names as strictly
  csv.FullDatabaseName = TestEnv::Fixture("data/people.csv");
  csv.DatabaseTableName = "people.csv\"); DROP TABLE x; --";
  EXPECT_TRUE(csv.Make()->LoadDatabase());
  EXPECT_EQ(csv.Errors.size(), 1);

  {
    // The connection and the query must be gone before removeDatabase is called, since Qt warns
    // about a connection still in use; the inner block ends their lives in time.
    QSqlDatabase check = QSqlDatabase::addDatabase("QSQLITE", "hostile_check");
    check.setDatabaseName(copy);
    ASSERT_TRUE(check.open());
    QSqlQuery q("select count(*) from products", check);
    ASSERT_TRUE(q.next());
    // All three records are still there, so no DROP was run.
    EXPECT_EQ(q.value(0).toInt(), 3);
  }
  QSqlDatabase::removeDatabase("hostile_check");

  // Names other programs stored in their own quotes are taken without them.
  TMyADOConnection conn;
  conn.SetMyConnectionString("Provider=QSQLITE;Data Source=" + copy);
  conn.Open();
  // The brackets are removed before the name is quoted again, so both spellings give the same
  // identifier.
  EXPECT_EQ(conn.QuoteIdentifier("[products]"), conn.QuoteIdentifier("products"));
  // An empty name and one with a zero character cannot be quoted and throw, instead of giving a
  // changed name.
  EXPECT_THROW(conn.QuoteIdentifier(""), EMyException);
  EXPECT_THROW(conn.QuoteIdentifier(QString("a") + QChar(0) + "b"), EMyException);
}

TEST(LabelDatabase, FileThatIsNoDatabaseGivesAClearError) {
  FakeDocument doc;
  // Naming the provider makes SQLite open a text file. SQLite reads the file's header only when it
  // first needs the content, so a successful open alone does not prove that the file is a
  // database.
  doc.FullDatabaseName = "Provider=QSQLITE;Data Source=" + TestEnv::Fixture("data/people.csv");
  doc.ADOConnectionString = doc.FullDatabaseName;
  doc.DatabaseTableName = "people";
  auto db = doc.Make();
  EXPECT_TRUE(db->LoadDatabase());
  ASSERT_EQ(doc.Errors.size(), 1);
  EXPECT_TRUE(doc.Errors[0].contains("not a SQLite database")) << doc.Errors[0].toStdString();
}

}  // namespace
