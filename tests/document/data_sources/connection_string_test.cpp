#include <gtest/gtest.h>

#include "app/language.h"
#include "base/credential_mask.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "document/data_sources/connection_string.h"
#include "document/data_sources/data_source_target.h"

namespace {

TEST(ConnectionString, ParsesQuotedValuesHoldingSeparators) {
  const auto items = ParseConnectionString(
      "Provider=Microsoft.ACE.OLEDB.12.0; Data Source = C:\\data\\list.xlsx ;"
      "Extended Properties=\"Excel 12.0 Xml;HDR=Yes;\";Password='it''s';;Note=\"say \"\"hi\"\"\"");
  ASSERT_EQ(items.size(), 5);
  EXPECT_EQ(items[1].Name, "Data Source");
  EXPECT_EQ(items[1].Value, "C:\\data\\list.xlsx");
  EXPECT_EQ(ConnectionValue(items, "extended properties"), "Excel 12.0 Xml;HDR=Yes;");
  EXPECT_EQ(ConnectionValue(items, "PASSWORD"), "it's");
  EXPECT_EQ(ConnectionValue(items, "Note"), "say \"hi\"");
  const auto odbc = ParseConnectionString("Driver={PostgreSQL Unicode};PWD={a;b}}c} ;UID=u");
  EXPECT_EQ(ConnectionValue(odbc, "Driver"), "PostgreSQL Unicode");
  EXPECT_EQ(ConnectionValue(odbc, "PWD"), "a;b}c");
  EXPECT_EQ(ConnectionValue(odbc, "UID"), "u");
}

// Each form is read by its own rules: PostgreSQL's keyword list apart by blanks, and the
// classic form as soon as a ";" stands outside a quoted value, so its values keep their blanks.
TEST(ConnectionString, KeywordListsApartByBlanksAndClassicListsAsATable) {
  const struct {
    const char* Text;
    const char* Items;  // name=value of each item, apart by "|"
    bool KeywordList;
  } cases[] = {
      {"host=127.0.0.1 port=5432 dbname=log user=printer password=LogSecret42",
       "host=127.0.0.1|port=5432|dbname=log|user=printer|password=LogSecret42", true},
      // Blanks around "=", quoted values with blanks and ";", a backslash for the next character.
      {"host = db   password = 'Log Sec\\'ret'  sslmode=require", "host=db|password=Log Sec'ret|sslmode=require", true},
      {"dbname='a;b' user=u\\'s password=''", "dbname=a;b|user=u's|password=", true},
      // The classic form: its values keep their blanks.
      {"Data Source=My File.db;Mode=Read", "Data Source=My File.db|Mode=Read", false},
      {"Data Source=My File.db", "Data Source=My File.db", false},
      {"host=db;port=5432", "host=db|port=5432", false},
      // A ";" outside quotes decides for the classic form, even after a keyword list.
      {"host=db port=5432;dbname=x", "host=db port=5432|dbname=x", false},
      {"Provider=QPSQL;Options=a=1 b=2", "Provider=QPSQL|Options=a=1 b=2", false},
      // One item alone, or a text that is not wholly a keyword list, is the classic form.
      {"host=db", "host=db", false},
      {"host=db password='left open", "host=db password='left open", false},
      {"host=db name with blanks=x", "host=db name with blanks=x", false},
  };
  for (const auto& c : cases) {
    QStringList items;
    for (const TConnectionItem& item : ParseConnectionString(c.Text)) items << item.Name + u'=' + item.Value;
    EXPECT_EQ(items.join(u'|'), c.Items) << c.Text;
    EXPECT_EQ(IsKeywordListConnectionString(c.Text), c.KeywordList) << c.Text;
  }
  // A provider joins the text in its own form.
  EXPECT_EQ(WithConnectionProvider("host=db dbname=log", "QPSQL"), "Provider=QPSQL host=db dbname=log");
  EXPECT_EQ(WithConnectionProvider("Data Source=My File.db", "QSQLITE"), "Provider=QSQLITE;Data Source=My File.db");
  EXPECT_EQ(WithConnectionProvider("", "QPSQL"), "Provider=QPSQL;");
}

TEST(ConnectionString, MalformedTextIsRefused) {
  for (const char* bad : {"Data Source=\"C:\\x", "Provider=X;lonely", "=value", "A=\"x\"y", "PWD={a;b", "A={x}y"})
    EXPECT_THROW(ParseConnectionString(bad), EMyException) << bad;
}

TEST(ConnectionString, CredentialsReplacedKeepingEverythingElse) {
  EXPECT_EQ(
      ReplaceConnectionCredentials("Provider=P;User ID=old;Password=secret;Extended Properties=\"a;b\"", "ghost", "pw"),
      "Provider=P;User ID=ghost;Password=pw;Extended Properties=\"a;b\"");
  // A keyword list keeps its form: the new values quoted, read back as they were given.
  const QString replaced =
      ReplaceConnectionCredentials("Provider=QPSQL host=db user=old password='x y' dbname=d", "gh ost", "p'w;\\");
  EXPECT_EQ(replaced, "Provider=QPSQL host=db user='gh ost' password='p\\'w;\\\\' dbname=d");
  const auto items = ParseConnectionString(replaced);
  EXPECT_EQ(ConnectionValue(items, "user"), "gh ost");
  EXPECT_EQ(ConnectionValue(items, "password"), "p'w;\\");
  EXPECT_EQ(ConnectionValue(items, "dbname"), "d");
}

TEST(ConnectionString, CaptionTextLosesEveryCredentialAndKeepsTheRest) {
  const struct {
    const char* Text;
    const char* Shown;
  } cases[] = {
      {"Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=s3cret;Initial Catalog=stock",
       "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=stock"},
      // Names in any case and with blanks around them; the ODBC short names.
      {"DSN=shop; uid = bob ;PWD=x;USERNAME=bob;user=bob;Port=5432", "DSN=shop;Port=5432"},
      // Every name ending in "password", the kept items as they were written.
      {"Provider=Microsoft.ACE.OLEDB.12.0;Jet OLEDB:Database Password=db;Data Source=C:\\a.accdb;"
       "Jet OLEDB:New Database PASSWORD=n;Persist Security Info=False",
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\a.accdb;Persist Security Info=False"},
      // ";" inside quoted values neither splits an item nor lets a credential through; a quoted
      // value that is itself a connection string loses its own credentials.
      {"Provider=P;Extended Properties=\"Excel 12.0;HDR=Yes;Password=inner\";Password='a;b''c;d';Mode=Read",
       "Provider=P;Extended Properties=\"Excel 12.0;HDR=Yes\";Mode=Read"},
      {"Provider=P;Password=\"say \"\"hi;\"\"\";Data Source=x", "Provider=P;Data Source=x"},
      // A quote left open: every ";" splits, so the password after it still goes.
      {"Provider=P;Data Source=\"x;Password=leak;Mode=Read", "Provider=P;Data Source=\"x;Mode=Read"},
      // Names that only contain a credential word stay; empty items go.
      {"Password Expiry=30;Userdata=1;;PasswordHint=h", "Password Expiry=30;Userdata=1;PasswordHint=h"},
      // ODBC braces hold ";" and a doubled "}" like quotes do.
      {"DSN=shop;PWD={p;w}}x};UID=u;Port=1", "DSN=shop;Port=1"},
      // PostgreSQL's keyword lists apart by blanks, alone or as an item, quoted values whole.
      {"host=127.0.0.1 port=5432 dbname=log user=printer password=LogSecret42", "host=127.0.0.1 port=5432 dbname=log"},
      {"host = db  password = 'Log Sec\\'ret' sslpassword=k sslmode=require", "host = db sslmode=require"},
      {"Driver=PostgreSQL;Options=host=db password=p", "Driver=PostgreSQL;Options=host=db"},
      {"Data Source=C:\\My Files\\a=b.mdb;PWD=x", "Data Source=C:\\My Files\\a=b.mdb"},
      // URLs lose their user and the credentials of their query.
      {"postgresql://printer:LogSecret42@127.0.0.1:5432/log", "postgresql://127.0.0.1:5432/log"},
      {"postgresql://db/log?user=printer&password=LogSecret42&sslmode=require", "postgresql://db/log?sslmode=require"},
      {"Server=https://u:p@host/x;Port=1", "Server=https://host/x;Port=1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConnectionStringWithoutCredentials(c.Text), c.Shown) << c.Text;

  EXPECT_EQ(DatabaseCaptionName("/data/shop/stock.csv"), "stock.csv");
  EXPECT_EQ(DatabaseCaptionName("DSN=shop;UID=bob;PWD=x"), "DSN=shop");
  EXPECT_EQ(MaskCredentials("DSN=shop;PWD={p;w}}x};UID=u"), "DSN=shop;PWD=***;UID=u");
  // Inside a message, or quoted inside another connection string.
  EXPECT_EQ(MaskCredentials("File not found: PWD=s3cret and more"), "File not found: PWD=***");
  EXPECT_EQ(MaskCredentials("Extended Properties=\"DSN=x;Password=s3cret\";X=1"),
            "Extended Properties=\"DSN=x;Password=***\";X=1");
  EXPECT_EQ(MaskCredentials("Passwordless=1;NewPWD=2"), "Passwordless=1;NewPWD=2");
}

TEST(ConnectionString, CredentialsInsideAQuotedOdbcStringGoToo) {
  EXPECT_EQ(ConnectionStringWithoutCredentials(
                "Provider=MSDASQL.1;Extended Properties=\"DSN=shop;UID=bob;PWD=x;Database=d\";Password=y"),
            "Provider=MSDASQL.1;Extended Properties=\"DSN=shop;Database=d\"");
  EXPECT_EQ(ConnectionStringWithoutCredentials("Data Source=/a;Extended Properties=\"text;HDR=Yes\""),
            "Data Source=/a;Extended Properties=\"text;HDR=Yes\"");
}

TEST(ConnectionString, TemplateFilledInOrder) {
  EXPECT_EQ(FormatConnectionTemplate("A=%s;B=%s;100%%", {"1", "2", "unused"}), "A=1;B=2;100%");
  EXPECT_THROW(FormatConnectionTemplate("A=%s;B=%s;C=%s", {"1", "2"}), EMyException);
  EXPECT_THROW(FormatConnectionTemplate("A=%d", {"1"}), EMyException);
}

TEST(ConnectionString, FileTemplatesByExtension) {
  TFileConnectionRequest r;
  r.Extension = ".XLSX";
  r.Folder = "/data/";
  r.FileName = "list.xlsx";
  r.ColumnNamesInFirstRow = true;
  EXPECT_EQ(
      BuildFileConnectionString(r, nullptr),
      "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/list.xlsx;Extended Properties=\"Excel 12.0 Xml;HDR=Yes;"
      "IMEX=1;MAXSCANROWS=16;Mode=Read;ReadOnly=True;Persist Security Info=False\"");
  r.WriteToExcelEnabled = true;
  r.Extension = ".XLSM";
  EXPECT_NE(BuildFileConnectionString(r, nullptr).indexOf("Excel 12.0 Macro;HDR=Yes;MAXSCANROWS"), -1);

  r.Extension = ".CSV";
  r.ColumnNamesInFirstRow = false;  // text files always read a header
  EXPECT_EQ(BuildFileConnectionString(r, nullptr),
            "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data/;Extended Properties=\"text;HDR=Yes;FMT=Delimited\"");
  r.Extension = ".DBF";
  r.IsFoxPro = true;
  EXPECT_EQ(BuildFileConnectionString(r, nullptr),
            "Provider=VFPOLEDB.1;Data Source=/data;Password=\"\";Collating Sequence=MACHINE;");
  r.IsFoxPro = false;
  EXPECT_EQ(BuildFileConnectionString(r, nullptr),
            "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data;Extended Properties=dBASE IV;User ID=Admin");
  r.Extension = ".PDF";
  EXPECT_EQ(BuildFileConnectionString(r, nullptr), "");
}

// A data file named by its path: SQLite files are opened directly, an .accdb as an Access file,
// the header flag reaches a workbook, and a kind without a template gives nothing.
TEST(ConnectionString, FileNamedByItsPath) {
  for (const char* name : {"/d/stock.db", "/d/stock.SQLite", "/d/stock.sqlite3"})
    EXPECT_EQ(FileConnectionStringOf(name, false, nullptr), QStringLiteral("Provider=QSQLITE;Data Source=") + name)
        << name;
  TFileConnectionRequest access{".MDB", "/d/", "stock.accdb", false, false, false};
  EXPECT_EQ(FileConnectionStringOf("/d/stock.accdb", false, nullptr), BuildFileConnectionString(access, nullptr));
  TFileConnectionRequest workbook{".XLSX", "/d/", "list.xlsx", false, true, false};
  EXPECT_EQ(FileConnectionStringOf("/d/list.xlsx", true, nullptr), BuildFileConnectionString(workbook, nullptr));
  EXPECT_EQ(FileConnectionStringOf("/d/notes.pdf", true, nullptr), "");
}

TEST(ConnectionString, IniTemplateReceivesFileVersionAndHeader) {
  TMyIniFile ini{QString()};
  ini.WriteString("DatabaseSettings", "ExcelXConnectionString", "F=%s|V=%s|H=%s");
  TFileConnectionRequest r{".XLSB", "/d/", "w.xlsb", false, false, false};
  EXPECT_EQ(BuildFileConnectionString(r, &ini), "F=/d/w.xlsb|V=12.0|H=No");
  // The FoxPro template is an INI key like the others.
  ini.WriteString("DatabaseSettings", "FoxProConnectionString", "Provider=VFPOLEDB.1;Data Source=%s;Exclusive=No");
  TFileConnectionRequest fox{".DBF", "/d/", "t.dbf", true, false, false};
  EXPECT_EQ(BuildFileConnectionString(fox, &ini), "Provider=VFPOLEDB.1;Data Source=/d;Exclusive=No");
}

TEST(DataSourceTarget, TranslatesStoredStrings) {
  auto t = TranslateConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Labels\\;Extended Properties=\"text;HDR=No;FMT=Delimited(;)\"");
  EXPECT_EQ(t.Kind, TDataSourceKind::TextFolder);
  EXPECT_EQ(t.Path, "C:\\Labels\\");
  EXPECT_FALSE(t.HasHeader);
  EXPECT_EQ(t.Delimiter, QChar(u';'));

  t = TranslateConnectionString(
      "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\x\\stock.xlsx;"
      "Extended Properties=\"Excel 12.0 Xml;HDR=YES;IMEX=1\"");
  EXPECT_EQ(t.Kind, TDataSourceKind::Workbook);
  EXPECT_TRUE(t.HasHeader);

  t = TranslateConnectionString("Provider=MSDASQL.1;Persist Security Info=False;User ID=joe;Data Source=Shop");
  EXPECT_EQ(t.Kind, TDataSourceKind::Server);
  EXPECT_EQ(t.Driver, "QODBC");
  EXPECT_EQ(t.DatabaseName, "UID=joe;DSN=Shop");

  t = TranslateConnectionString("DSN=Shop;UID=joe");
  EXPECT_EQ(t.DatabaseName, "DSN=Shop;UID=joe");

  t = TranslateConnectionString(
      "Provider=QPSQL;Data Source=db.local;Port=5433;Initial Catalog=labels;User ID=u;Password=\"p;w\"");
  EXPECT_EQ(t.Driver, "QPSQL");
  EXPECT_EQ(t.HostName, "db.local");
  EXPECT_EQ(t.Port, 5433);
  EXPECT_EQ(t.DatabaseName, "labels");
  EXPECT_EQ(t.Password, "p;w");

  // PostgreSQL's own keywords, the provider put before them by the print log.
  t = TranslateConnectionString(
      WithConnectionProvider("host=/run/pg port=5433 dbname=labels user=u password='p w' sslmode=disable", "QPSQL"));
  EXPECT_EQ(t.Kind, TDataSourceKind::Server);
  EXPECT_EQ(t.Driver, "QPSQL");
  EXPECT_EQ(t.HostName, "/run/pg");
  EXPECT_EQ(t.Port, 5433);
  EXPECT_EQ(t.DatabaseName, "labels");
  EXPECT_EQ(t.UserName, "u");
  EXPECT_EQ(t.Password, "p w");
  // libpq's other keywords go to the driver quoted; the classic form passes none.
  EXPECT_EQ(t.ConnectOptions, "sslmode='disable'");
  t = TranslateConnectionString("Provider=QPSQL dbname=x hostaddr=10.0.0.1 options='-c a=\\'b\\''");
  EXPECT_EQ(t.ConnectOptions, "hostaddr='10.0.0.1';options='-c a=\\'b\\''");
  EXPECT_TRUE(TranslateConnectionString("Provider=QPSQL;Initial Catalog=x;Persist Security Info=False")
                  .ConnectOptions.isEmpty());
  // The driver would turn a ";" of an option into a blank: refused rather than changed.
  EXPECT_THROW(TranslateConnectionString("Provider=QPSQL dbname=x options='-c a=b;c'"), EMyException);
}

TEST(DataSourceTarget, AccessAndDBaseStringsOfEveryFormBecomeFileKinds) {
  const struct {
    const char* ConnectionString;
    TDataSourceKind Kind;
    const char* Path;
  } cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\shop.mdb;Persist Security Info=False",
       TDataSourceKind::AccessFile, "C:\\db\\shop.mdb"},
      {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/db/shop.accdb;Jet OLEDB:Database Password=x",
       TDataSourceKind::AccessFile, "/db/shop.accdb"},
      {"Driver={Microsoft Access Driver (*.mdb, *.accdb)};DBQ=/db/a.accdb;UID=admin", TDataSourceKind::AccessFile,
       "/db/a.accdb"},
      {"Provider=MSDASQL.1;Extended Properties=\"Driver={Microsoft Access Driver (*.mdb)};DBQ=/db/b.mdb\"",
       TDataSourceKind::AccessFile, "/db/b.mdb"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\;Extended Properties=dBASE IV;User ID=Admin",
       TDataSourceKind::DbfFolder, "C:\\db"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/db;Extended Properties=dBASE III", TDataSourceKind::DbfFolder,
       "/db"},
      {"Provider=VFPOLEDB.1;Data Source=/db/;Password=\"\";", TDataSourceKind::DbfFolder, "/db"},
      {"Provider=VFPOLEDB.1;Data Source=/db/shop.dbc", TDataSourceKind::DbfFolder, "/db"},
      {"Driver={Microsoft dBase Driver (*.dbf)};DriverID=277;Dbq=/db/", TDataSourceKind::DbfFolder, "/db"},
      {"Driver={Microsoft Visual FoxPro Driver};SourceType=DBF;SourceDB=/fox", TDataSourceKind::DbfFolder, "/fox"},
  };
  for (const auto& c : cases) {
    const TDataSourceTarget t = TranslateConnectionString(c.ConnectionString);
    EXPECT_EQ(t.Kind, c.Kind) << c.ConnectionString;
    EXPECT_EQ(t.Path, QString(c.Path)) << c.ConnectionString;
  }
  // Other ODBC drivers stay ODBC connections.
  EXPECT_EQ(TranslateConnectionString("Driver={PostgreSQL Unicode};Server=h;Database=d").Kind, TDataSourceKind::Server);
}

TEST(DataSourceTarget, KindsWithoutReaderSayNotSupportedYet) {
  LoadLanguage("EN");
  for (const char* cs : {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\;Extended Properties=Paradox 5.x",
                         "Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=x"}) {
    try {
      TranslateConnectionString(cs);
      ADD_FAILURE() << cs;
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains("not supported yet", Qt::CaseInsensitive)) << e.Message().toStdString();
    }
  }
}

}  // namespace

namespace {

// Every template with and without its INI override; folders given with and without their
// closing delimiter come out as each kind names them.
TEST(ConnectionString, TemplatesAndTheirIniOverridesAsATable) {
  const struct {
    const char* Extension;
    const char* Folder;
    bool FoxPro;
    bool Header;
    const char* IniKey;  // null: the built-in template
    const char* IniTemplate;
    const char* Expected;
  } cases[] = {
      {".MDB", "/d/", false, false, nullptr, nullptr,
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d/shop.mdb;Persist Security Info=False"},
      {".MDB", "/d", false, false, "AccessConnectionString", "Driver={Access};DBQ=%s",
       "Driver={Access};DBQ=/d/shop.mdb"},
      {".MDB", "C:\\db", false, false, "AccessConnectionString", "DBQ=%s", "DBQ=C:\\db\\shop.mdb"},
      {".XLS", "/d/", false, true, "ExcelConnectionString", "%s|%s|%s", "/d/shop.xls|8.0|Yes"},
      {".XLSX", "/d/", false, false, "ExcelXConnectionString", "%s|%s|%s", "/d/shop.xlsx|12.0 Xml|No"},
      {".XLSM", "/d/", false, true, "ExcelXConnectionString", "%s|%s|%s", "/d/shop.xlsm|12.0 Macro|Yes"},
      // An INI template may use fewer places than it is given.
      {".XLSX", "/d/", false, true, "ExcelXConnectionString", "Data Source=%s", "Data Source=/d/shop.xlsx"},
      // Text names its folder with the closing delimiter, also when it was given without one.
      {".CSV", "/d", false, false, "TextConnectionString", "Dir=%s;HDR=%s", "Dir=/d/;HDR=Yes"},
      {".TXT", "/d/", false, false, "TextConnectionString", "Dir=%s;HDR=%s", "Dir=/d/;HDR=Yes"},
      {".CSV", "C:\\data", false, false, nullptr, nullptr,
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=C:\\data\\;Extended Properties=\"text;HDR=Yes;FMT=Delimited\""},
      // dBase and FoxPro name the folder without it, whichever way it came.
      {".DBF", "/d/", false, false, nullptr, nullptr,
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d;Extended Properties=dBASE IV;User ID=Admin"},
      {".DBF", "/d", false, false, "DBaseConnectionString", "Driver={dBase};DefaultDir=%s",
       "Driver={dBase};DefaultDir=/d"},
      {".DBF", "C:\\data\\", false, false, "DBaseConnectionString", "DefaultDir=%s", "DefaultDir=C:\\data"},
      {".DBF", "/d/", true, false, "FoxProConnectionString", "Driver={FoxPro};SourceDB=%s",
       "Driver={FoxPro};SourceDB=/d"},
      // The FoxPro key does not replace the dBase template, nor the other way round.
      {".DBF", "/d/", false, false, "FoxProConnectionString", "Driver={FoxPro};SourceDB=%s",
       "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/d;Extended Properties=dBASE IV;User ID=Admin"},
      {".DBF", "/d/", true, false, "DBaseConnectionString", "Driver={dBase};DefaultDir=%s",
       "Provider=VFPOLEDB.1;Data Source=/d;Password=\"\";Collating Sequence=MACHINE;"},
  };
  for (const auto& c : cases) {
    TMyIniFile ini{QString()};
    if (c.IniKey) ini.WriteString("DatabaseSettings", c.IniKey, c.IniTemplate);
    TFileConnectionRequest r;
    r.Extension = c.Extension;
    r.Folder = c.Folder;
    r.FileName = QStringLiteral("shop") + QString(c.Extension).toLower();
    r.IsFoxPro = c.FoxPro;
    r.ColumnNamesInFirstRow = c.Header;
    QString built;
    try {
      built = BuildFileConnectionString(r, &ini);
    } catch (const EMyException& e) {
      ADD_FAILURE() << c.Extension << " " << e.Message().toStdString();
      continue;
    }
    EXPECT_EQ(built, QString(c.Expected)) << c.Extension << " " << (c.IniKey ? c.IniKey : "built-in");
  }
}

}  // namespace
