#include <gtest/gtest.h>

#include "document/data_sources/connection_choice.h"
#include "document/data_sources/data_source_target.h"

namespace {

// Each kind's string, read back by the database layer and by the dialog: values holding ";",
// quotes or braces stay one value.
TEST(ConnectionChoice, StringsReadBackAsTheyWereChosen) {
  const struct {
    TConnectionChoice Choice;
    const char* Expected;
    const char* Driver;
  } cases[] = {
      {{TConnectionKind::OdbcDataSource, "shop", {}, 0, {}, "bob", "p;w}x", {}},
       "DSN=shop;UID=bob;PWD={p;w}}x}",
       "QODBC"},
      {{TConnectionKind::OdbcDataSource, "shop", {}, 0, {}, {}, {}, {}}, "DSN=shop", "QODBC"},
      // A value that starts with a quote would open a quoted value that never closes.
      {{TConnectionKind::OdbcDataSource, "'shop", {}, 0, {}, "\"bob", "'&&", {}},
       "DSN={'shop};UID={\"bob};PWD={'&&}",
       "QODBC"},
      {{TConnectionKind::PostgreSQL, {}, "/run/pg", 5433, "labels", "u", "a;\"b'", {}},
       "Provider=QPSQL;Data Source=/run/pg;Port=5433;Initial Catalog=labels;User ID=u;Password=\"a;\"\"b'\"",
       "QPSQL"},
      // A value that starts with a brace would open an ODBC braced value.
      {{TConnectionKind::PostgreSQL, {}, "db", 0, "{labels}", "{u}", "{=cok", {}},
       "Provider=QPSQL;Data Source=db;Initial Catalog=\"{labels}\";User ID=\"{u}\";Password=\"{=cok\"",
       "QPSQL"},
      {{TConnectionKind::MySQL, {}, "db.local", 0, "stock", "joe", {}, {}},
       "Provider=QMYSQL;Data Source=db.local;Initial Catalog=stock;User ID=joe",
       "QMYSQL"},
  };
  for (const auto& c : cases) {
    const QString built = BuildChoiceConnectionString(c.Choice, nullptr);
    EXPECT_EQ(built, QString(c.Expected));
    const TDataSourceTarget target = TranslateConnectionString(built);
    EXPECT_EQ(target.Kind, TDataSourceKind::Server) << c.Expected;
    EXPECT_EQ(target.Driver, QString(c.Driver));
    const TConnectionChoice back = ReadConnectionChoice(built);
    EXPECT_EQ(back.Kind, c.Choice.Kind) << c.Expected;
    EXPECT_EQ(back.DataSourceName, c.Choice.DataSourceName);
    EXPECT_EQ(back.Host, c.Choice.Host);
    EXPECT_EQ(back.Port, c.Choice.Port);
    EXPECT_EQ(back.Database, c.Choice.Database);
    EXPECT_EQ(back.User, c.Choice.User);
    EXPECT_EQ(back.Password, c.Choice.Password) << c.Expected;
  }
}

TEST(ConnectionChoice, FilesTakeTheirTemplatesAndMissingPartsGiveNothing) {
  TConnectionChoice file;
  file.Kind = TConnectionKind::File;
  file.FileName = "/data/stock.db";
  EXPECT_EQ(BuildChoiceConnectionString(file, nullptr), "Provider=QSQLITE;Data Source=/data/stock.db");
  file.FileName = "/data/list.csv";
  const QString text = BuildChoiceConnectionString(file, nullptr);
  EXPECT_EQ(TranslateConnectionString(text).Kind, TDataSourceKind::TextFolder);
  EXPECT_EQ(ReadConnectionChoice(text).FileName, "/data/");
  // A dBase file names its folder by the dBase template: the connection choice asks no
  // FoxPro question, as both read alike.
  file.FileName = "/data/items.dbf";
  EXPECT_EQ(BuildChoiceConnectionString(file, nullptr),
            "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/data;Extended Properties=dBASE IV;User ID=Admin");
  file.FileName = "/data/notes.pdf";
  EXPECT_EQ(BuildChoiceConnectionString(file, nullptr), "");

  for (const TConnectionChoice& incomplete :
       {TConnectionChoice{TConnectionKind::OdbcDataSource, " ", {}, 0, {}, "u", "p", {}},
        TConnectionChoice{TConnectionKind::PostgreSQL, {}, "host", 0, "", {}, {}, {}},
        TConnectionChoice{TConnectionKind::MySQL, {}, "", 0, "db", {}, {}, {}},
        TConnectionChoice{TConnectionKind::File, {}, {}, 0, {}, {}, {}, ""}})
    EXPECT_EQ(BuildChoiceConnectionString(incomplete, nullptr), "");
  // Text the layer cannot read starts the dialog empty.
  EXPECT_EQ(ReadConnectionChoice("Provider=SQLOLEDB;Data Source=x").DataSourceName, "");
}

TEST(ConnectionChoice, OdbcIniSectionsAreTheDataSources) {
  EXPECT_EQ(OdbcIniSectionNames("[ODBC Data Sources]\nshop = PostgreSQL\n\n[shop]\nDriver=PostgreSQL\n"
                                " [ stock ] \n[ODBC]\nTrace=No\n; [commented]\n"),
            (QStringList{"shop", "stock"}));
}

}  // namespace
