// A label on a real PostgreSQL server (a throw-away cluster of scripts/private_postgres.sh):
// the connection dialog's string lists the server's tables, the label binds to one, a value
// with quotes finds its record, and the print log writes it into another table as it is.

#include <gtest/gtest.h>

#include "app/language.h"
#include "app/save_to_log_settings.h"
#include "designer/mdi_child.h"
#include "designer/support/designer_test_env.h"
#include "document/data_sources/connection_choice.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/record_search.h"
#include "document/label_database.h"
#include "document/print_run/print_log.h"
#include "document/thermal_label.h"
#include "model/th_object_model_intf.h"
#include "production/ui/database_commands.h"
#include "support/private_postgres.h"
#include "support/test_env.h"

namespace {

TEST(DatabaseServer, LabelBindsToAServerTableAndLogsIntoAnother) {
  LoadLanguage("EN");
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << "PostgreSQL: " << server.Error.toStdString();
  const QString tricky = QStringLiteral("O'Brien \"6\"\" pipe\"; drop table items; --");
  QString failure;
  server.Run(
      {"create table items (code varchar(10), name varchar(100))",
       "create table printlog (logged varchar(100), quantity varchar(10))", "insert into items values ('B1', 'Bolt')",
       "insert into items values ('Q1', 'O''Brien \"6\"\" pipe\"; drop table items; --')"},
      &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  TDesignerUnderTest designer;
  ASSERT_TRUE(designer.MainForm->OpenLabel(TestEnv::Fixture(QStringLiteral("labels/screen.xml"))));
  TMDIChild* window = designer.MainForm->ActiveLabel();
  ASSERT_NE(window, nullptr);
  TThermalLabel& label = window->ThermalLabel();

  // The string the connection dialog gives for the server.
  TConnectionChoice choice;
  choice.Kind = TConnectionKind::PostgreSQL;
  choice.Host = server.Folder;
  choice.Database = QStringLiteral("postgres");
  choice.User = QStringLiteral("verolant");
  const QString connectionString = BuildChoiceConnectionString(choice, nullptr);

  QStringList offered;
  TDatabaseCommandQuestions questions;
  questions.DatabaseError = [&](QWidget*, const QString& message, const QString&) {
    ADD_FAILURE() << message.toStdString();
    return 7;
  };
  questions.ChooseTable = [&](QWidget*, const QStringList& tables) -> std::optional<QString> {
    offered = tables;
    return QStringLiteral("items");
  };
  questions.Warning = [](QWidget*, const QString& text) { ADD_FAILURE() << text.toStdString(); };
  ASSERT_TRUE(OpenConnectionString(*window, connectionString, questions));
  EXPECT_TRUE(offered.contains("items")) << offered.join(',').toStdString();
  EXPECT_TRUE(offered.contains("printlog")) << offered.join(',').toStdString();
  ASSERT_TRUE(label.TableActive());
  EXPECT_EQ(label.FDatabaseTableName, "items");

  // The value with quotes and SQL in it is only compared: it finds its one record.
  TLabelDataSet* table = label.Database().Table();
  ASSERT_NE(table, nullptr);
  const QList<int> found = FindRecords(*table, TRecordSearch{QStringLiteral("name"), tricky, true});
  ASSERT_EQ(found, QList<int>{2});
  ASSERT_TRUE(label.MoveToRecord(found.front()));
  EXPECT_EQ(label.Database().CurrentRecordField(QStringLiteral("code")).value_or(QString()), "Q1");

  // The heading shows the record's name and the log writes it into the other table.
  IThObjectModel* heading = label.GetModel(QStringLiteral("Heading"));
  ASSERT_NE(heading, nullptr);
  heading->SetField(QStringLiteral("name"));
  heading->SetDatabaseFieldEnabled(true);
  label.UpdateDatabaseComps();
  EXPECT_EQ(heading->GetText(), tricky);
  TSaveToLogSettings& log = label.FSaveToLogSettings;
  log.FSaveToLogEnabled = true;
  log.FUseGlobalSettings = false;
  log.FLogToDatabase = true;
  log.FLogDatabaseConnectionString = connectionString;
  log.FLogTableName = QStringLiteral("printlog");
  log.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Heading"), {}, QStringLiteral("logged")},
                        {10002, {}, {}, QStringLiteral("quantity")}};
  InitSaveToLogValuesList(label);
  SaveToLog(label, 3, 1, 1, 0);
  const QStringList errors = SaveToLogWriteToFile(label, label.SaveToLogValuesList);
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_EQ(server.Run({"select logged || '|' || quantity from printlog"}), QStringList{tricky + "|3"});
  EXPECT_EQ(server.Run({"select count(*) from items"}), QStringList{"2"});  // nothing ran from the value
}

}  // namespace
