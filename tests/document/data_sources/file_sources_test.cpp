// dBase/FoxPro folders and Access files read through the connection like any other source:
// rows compared with what independent writers and readers say the files hold.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <vector>

#include <sys/stat.h>

#include "app/language.h"
#include "base/my_exception.h"
#include "document/data_sources/access_file.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/dbf_table.h"
#include "document/data_sources/my_ado_connection.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

std::vector<QStringList> SelectAll(TMyADOConnection& connection, const QString& table) {
  const QString quoted = connection.PrepareTable(table);
  QSqlQuery q(connection.Database());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + quoted));
  std::vector<QStringList> rows;
  QStringList names;
  for (int i = 0; i < q.record().count(); ++i) names << q.record().fieldName(i);
  rows.push_back(names);
  while (q.next()) {
    QStringList row;
    for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
    rows.push_back(row);
  }
  return rows;
}

std::vector<QStringList> RowsOfJson(const QJsonArray& array) {
  std::vector<QStringList> rows;
  for (const QJsonValue& row : array) {
    QStringList cells;
    for (const QJsonValue& cell : row.toArray()) cells << cell.toString();
    rows.push_back(cells);
  }
  return rows;
}

QString DbfConnectionString(const QString& folder, bool foxPro) {
  TFileConnectionRequest r;
  r.Extension = QStringLiteral(".DBF");
  r.Folder = folder + u'/';
  r.FileName = QStringLiteral("any.dbf");
  r.IsFoxPro = foxPro;
  return BuildFileConnectionString(r, nullptr);
}

// python3-dbf writes a dBase III table in code page 1250 (Polish text, quotes, a deleted
// record) and a FoxPro table in code page 852 with a memo; the rows it reads back are what
// the connection must give, through the Jet dBase string and the FoxPro one alike.
TEST(DbfSource, RowsEqualThoseOfAnIndependentWriter) {
  if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) GTEST_SKIP() << "Debian's python3 is not installed";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dbf_python"));
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral(VEROLANT_SOURCE_DIR "/tests/document/data_sources/write_dbf_tables.py"), folder});
  ASSERT_TRUE(python.waitForFinished(60'000));
  if (python.exitCode() == 3) GTEST_SKIP() << "python3-dbf is not installed (scripts/deps.sh)";
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonObject expected = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  ASSERT_EQ(expected.size(), 2);

  for (const bool foxPro : {false, true}) {
    TMyADOConnection connection;
    connection.SetMyConnectionString(DbfConnectionString(folder, foxPro));
    QStringList tables;
    connection.GetTableNames(tables, false);
    EXPECT_EQ(tables, (QStringList{"fox.dbf", "polish.dbf"}));
    for (const QString& table : expected.keys())
      EXPECT_EQ(SelectAll(connection, table), RowsOfJson(expected.value(table).toArray())) << table.toStdString();
    // A table is also named without its extension.
    EXPECT_EQ(SelectAll(connection, QStringLiteral("polish")).size(), 4u);
  }
}

// shapelib's own tools write another table; a .cpg beside it names its code page.
TEST(DbfSource, TableOfShapelibToolsAndCodePageFile) {
  if (QStandardPaths::findExecutable(QStringLiteral("dbfcreate")).isEmpty())
    GTEST_SKIP() << "shapelib's tools are not installed (scripts/deps.sh)";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dbf_shapelib"));
  const QString file = folder + QStringLiteral("/items.dbf");
  auto run = [](const QStringList& args) {
    QProcess p;
    p.start(args.front(), args.mid(1));
    ASSERT_TRUE(p.waitForFinished(30'000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  };
  run({"dbfcreate", file, "-s", "Name", "20", "-n", "Price", "8", "2"});
  run({"dbfadd", file, "Bolt", "2.5"});
  run({"dbfadd", file, "\xc5\x81\xc3\xb3\x64\xc5\xba", "-1"});  // bytes of "Łódź" in UTF-8
  WriteAll(folder + QStringLiteral("/items.cpg"), "UTF-8");
  const std::vector<QStringList> rows = ReadDbfTable(file);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (QStringList{"Name", "Price"}));
  EXPECT_EQ(rows[1], (QStringList{"Bolt", "2.50"}));
  EXPECT_EQ(rows[2], (QStringList{QString::fromUtf8("Łódź"), "-1.00"}));
}

TEST(DbfSource, CodePagesOfHeaderByteAndCpgText) {
  const struct {
    int Driver;
    int CodePage;
  } drivers[] = {{0xC8, 1250}, {0x64, 852}, {0x57, 1252}, {0x26, 866}, {0x00, 0}, {0xEE, 0}};
  for (const auto& d : drivers) EXPECT_EQ(CodePageOfLanguageDriver(d.Driver), d.CodePage) << d.Driver;
  const struct {
    const char* Text;
    int CodePage;
  } cpgs[] = {{"1250", 1250},        {"CP852\r\n", 852}, {"UTF-8", 65001}, {"ANSI 1251", 1251},
              {"ISO 8859-2", 28592}, {"nonsense", 0},    {"", 0}};
  for (const auto& c : cpgs) EXPECT_EQ(CodePageOfCpgText(c.Text), c.CodePage) << c.Text;
}

class AccessSource : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("VEROLANT_MDB_READER", VEROLANT_MDB_READER_PATH);
    if (!QFile::exists(QStringLiteral(VEROLANT_MDB_READER_PATH))) GTEST_SKIP() << "the Access reader is not built";
  }
  static QString Fixture(const char* name) { return TestEnv::Fixture(QStringLiteral("access/") + name); }
};

// Values the files' own project expects of them (its tests), read through the Jet, ACE and
// ODBC strings alike.
TEST_F(AccessSource, RowsOfAccessWrittenFilesEqualTheirKnownValues) {
  TMyADOConnection jet3;
  jet3.SetMyConnectionString(
      QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=False")
          .arg(Fixture("jet3_test.mdb")));
  QStringList tables;
  jet3.GetTableNames(tables, false);
  EXPECT_EQ(tables, (QStringList{"Table1", "Table2", "Table3", "Table4"}));
  std::vector<QStringList> rows = SelectAll(jet3, QStringLiteral("Table1"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (QStringList{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
  const QStringList full{"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "1974-09-21", "3.5000", "1"};
  const QStringList empty{"a", "b", "0", "0", "0", "0", "1981-12-12", "0.0000", "0"};
  EXPECT_TRUE((rows[1] == full && rows[2] == empty) || (rows[1] == empty && rows[2] == full));
  EXPECT_EQ(SelectAll(jet3, QStringLiteral("Table2"))[0].size(), 89);

  for (const QString& cs :
       {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(Fixture("jet4_numeric.mdb")),
        QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%1").arg(Fixture("ace_numeric.accdb")),
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=%1").arg(Fixture("ace_numeric.accdb"))}) {
    TMyADOConnection numeric;
    numeric.SetMyConnectionString(cs);
    numeric.GetTableNames(tables, false);
    EXPECT_EQ(tables, QStringList{"test"}) << cs.toStdString();
    rows = SelectAll(numeric, QStringLiteral("test"));
    ASSERT_EQ(rows.size(), 2u) << cs.toStdString();
    EXPECT_EQ(rows[1], (QStringList{"some data", "1", "0", "0", "4", "-1", "1"})) << cs.toStdString();
  }
}

// Damaged files end in a clear error naming the file within the reader's time limit, while
// this thread's event loop keeps serving timers.
TEST_F(AccessSource, DamagedFilesFailInTimeWhileTimersFire) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("damaged_sources"));
  const QByteArray jet3 = ReadAll(Fixture("jet3_test.mdb"));
  ASSERT_GT(jet3.size(), 102'400);
  // Cut short: libmdb's catalog read never returns on these bytes.
  WriteAll(folder + QStringLiteral("/cut.mdb"), jet3.left(100'000));
  // Cut short and padded to whole pages: the size check passes, the time limit must act.
  WriteAll(folder + QStringLiteral("/padded.mdb"), jet3.left(100'000) + QByteArray(2400, '\0'));
  WriteAll(folder + QStringLiteral("/text.mdb"), QByteArray(4096, 'x'));
  // A dBase header claiming a billion records.
  QByteArray forged(65, ' ');
  forged[0] = 0x03;
  const quint32 count = 1'000'000'000;
  memcpy(forged.data() + 4, &count, 4);
  forged[8] = 65;   // header length
  forged[10] = 10;  // record length
  memcpy(forged.data() + 32, "NAME\0\0\0\0\0\0\0C\0\0\0\0\x09\0", 18);
  forged[64] = 0x0D;
  QDir().mkpath(folder + QStringLiteral("/dbf"));
  WriteAll(folder + QStringLiteral("/dbf/forged.dbf"), forged + QByteArray(20, ' '));
  // A memo table whose memo file is missing, and one whose memo file is cut short.
  QDir().mkpath(folder + QStringLiteral("/memo"));
  const QString python = QStringLiteral("/usr/bin/python3");
  bool haveMemo = false;
  if (QFile::exists(python)) {
    QProcess p;
    p.start(python, {QStringLiteral(VEROLANT_SOURCE_DIR "/tests/document/data_sources/write_dbf_tables.py"),
                     folder + QStringLiteral("/memo")});
    haveMemo = p.waitForFinished(60'000) && p.exitCode() == 0;
  }

  struct TCase {
    QString ConnectionString;
    QString Table;
    QString Named;  // the message names this file
  };
  std::vector<TCase> cases = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/cut.mdb", "Table1", "cut.mdb"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/padded.mdb", "Table1", "padded.mdb"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + "/text.mdb", "Table1", "text.mdb"},
      {DbfConnectionString(folder + "/dbf", false), "forged.dbf", "forged.dbf"},
  };
  if (haveMemo) {
    WriteAll(folder + QStringLiteral("/memo/fox.fpt"), ReadAll(folder + QStringLiteral("/memo/fox.fpt")).left(520));
    cases.push_back({DbfConnectionString(folder + "/memo", true), "fox.dbf", "fox.fpt"});
    QDir().mkpath(folder + QStringLiteral("/nomemo"));
    QFile::copy(folder + QStringLiteral("/memo/fox.dbf"), folder + QStringLiteral("/nomemo/fox.dbf"));
    cases.push_back({DbfConnectionString(folder + "/nomemo", true), "fox.dbf", "fox.fpt"});
  }
  qputenv("VEROLANT_MDB_READER_TIMEOUT_MS", "3000");
  for (const TCase& c : cases) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    TMyADOConnection connection;
    connection.SetMyConnectionString(c.ConnectionString);
    try {
      connection.PrepareTable(c.Table);
      ADD_FAILURE() << "no error for " << c.ConnectionString.toStdString();
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(c.Named)) << e.Message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 60'000) << c.ConnectionString.toStdString();
    if (c.Named == QLatin1String("padded.mdb")) {
      EXPECT_GT(ticks, 0) << "the event loop stood still";
    }
  }
  qunsetenv("VEROLANT_MDB_READER_TIMEOUT_MS");
}

// An .accdb encrypted with a password: its header's encoding key (masked at 0x3e) is set. The
// file is refused as such before the reader sees it; the unencrypted files above pass.
TEST_F(AccessSource, EncryptedAccdbIsRefusedAsSuch) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("encrypted_access"));
  QByteArray bytes = ReadAll(Fixture("ace_numeric.accdb"));
  ASSERT_GT(bytes.size(), 0x42);
  bytes[0x3e] = char(bytes[0x3e] ^ 0x5a);
  const QString file = folder + QStringLiteral("/locked.accdb");
  WriteAll(file, bytes);
  for (const auto& read : std::vector<std::function<void()>>{
           [&] { CheckAccessFile(file); },
           [&] {
             TMyADOConnection connection;
             connection.SetMyConnectionString(QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + file);
             connection.PrepareTable(QStringLiteral("test"));
           }}) {
    try {
      read();
      ADD_FAILURE() << "the encrypted file was not refused";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains("encrypted") && e.Message().contains("locked.accdb"))
          << e.Message().toStdString();
    }
  }
  EXPECT_NO_THROW(CheckAccessFile(Fixture("ace_numeric.accdb")));
}

// Access keeps its own catalogue in tables (MSysObjects ...) that hold no label data.
TEST_F(AccessSource, TablesListedWithoutSystemTables) {
  const QStringList names = ReadAccessTableNames(Fixture("jet4_numeric.mdb"));
  for (const QString& name : names) EXPECT_FALSE(name.startsWith(QLatin1String("MSys"))) << name.toStdString();
}

}  // namespace

namespace {

// A folder or a pipe named where a CSV file belongs is told as what it is, naming it, in the
// user's language; the pipe is never opened (a reader would wait for a writer for ever).
TEST(DataFileKinds, AFolderOrAPipeNamedAsACsvFileIsToldAsSuch) {
  InitLanguageLists();
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("data_file_kinds"));
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("folder.csv")));
  const QString pipe = folder + QStringLiteral("/pipe.csv");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/device.csv")));
  const struct {
    QString Path;
    const char* Told;
  } cases[] = {
      {folder + QStringLiteral("/folder.csv"), "is a folder, not a data file"},
      {pipe, "is a named pipe (FIFO), not a data file"},
      {folder + QStringLiteral("/device.csv"), "is not a regular file"},
      {folder + QStringLiteral("/missing.csv"), "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    TMyADOConnection connection;
    try {
      connection.SetMyConnectionString(FileConnectionStringOf(c.Path, true, nullptr));
      connection.PrepareTable(QFileInfo(c.Path).fileName());  // the table is read here
      ADD_FAILURE() << "read";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.Told)) && e.Message().contains(c.Path))
          << e.Message().toStdString();
    }
  }
}

}  // namespace
