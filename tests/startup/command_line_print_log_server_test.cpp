// A print from the command line whose print log goes to a real PostgreSQL server (a throw-away
// cluster of scripts/private_postgres.sh) through a connection written the PostgreSQL way:
// keywords apart by blanks, quoted values holding blanks, and libpq's own options (a search
// path that leads to the log table's schema). The label prints, no warning about the log is
// said, and the log row is in the server's table.
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include "support/command_line_job.h"
#include "support/far_server_relay.h"
#include "support/loopback_listener.h"
#include "support/private_installation.h"
#include "support/private_postgres.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// The label's own print log, to a database table printlog through a connection: one field for
// each item ID (0 a label object's value, 10002 the quantity), the fields named in order.
QString DatabaseLog(const QString& connection, const QList<QPair<int, QString>>& fields) {
  QString elements;
  for (int i = 0; i < fields.size(); ++i)
    elements += QStringLiteral("<Element ID=\"%1\"><ID>%2</ID><FieldName>%3</FieldName></Element>")
                    .arg(i)
                    .arg(fields[i].first)
                    .arg(fields[i].second);
  return QStringLiteral(
             "<SaveToLog><Active>1</Active><LogToTextFile>0</LogToTextFile><LogToDatabase>1</LogToDatabase>"
             "<DatabaseProtocol>postgresql</DatabaseProtocol><DatabaseConnectionString>%1</DatabaseConnectionString>"
             "<TableName>printlog</TableName><UseGlobalSettings>0</UseGlobalSettings><Elements><Count>%2</Count>%3"
             "</Elements></SaveToLog>")
      .arg(connection.toHtmlEscaped())
      .arg(fields.size())
      .arg(elements);
}

TEST(CommandLinePrintLogServer, AKeywordListConnectionLogsThePrintInPostgreSql) {
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << server.Error.toStdString();
  QString failure;
  // The log table lies in a schema of its own, which only the connection's options name.
  server.Run({"create schema logs", "create table logs.printlog (name varchar(40), qty varchar(10))"}, &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

  const QString root = TestEnv::FreshInstallation("command_line_print_log_server");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
  // The password is not asked for (the cluster trusts its socket), so any value connects.
  const QString connection = QStringLiteral(
                                 "host=%1 port=5432 dbname='postgres' user=verolant password='not asked' "
                                 "options='-c search_path=logs' application_name=printlog")
                                 .arg(server.Folder);
  const QString logging = DatabaseLog(connection, {{0, "name"}, {10002, "qty"}});
  WriteAll(root + "/logged.xml", LabelXml(kZebra, logging));
  const QString port = root + "/job.prn";

  const TestEnv::TProgramRun run =
      TestEnv::RunProgram({root + "/logged.xml;D;3;Hello"}, TestEnv::CommandLineEnvironment(root, port), root);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("print log")) << run.Errors.toStdString();
  const std::vector<TFormat> formats = Formats(ReadAll(port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats.front().Data.value(0), "Hello");
  EXPECT_EQ(server.Run({"select name || '/' || qty from logs.printlog"}, &failure), QStringList{"Hello/3"});
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
}

// The connection's own connect_timeout still bounds the wait for a server that takes the
// connection and never answers: the label prints, the log's failure is told as a warning once
// about three seconds ran out, and the status is that of a print that went out.
TEST(CommandLinePrintLogServer, AServerThatNeverAnswersFailsTheLogAfterTheConnectionsOwnTimeout) {
  TestEnv::TLoopbackListener server;  // reads and answers nothing
  ASSERT_TRUE(server.Listening());
  const QString root = TestEnv::FreshInstallation("command_line_print_log_server_silent");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
  const QString logging =
      DatabaseLog(QStringLiteral("host=127.0.0.1 port=%1 dbname=log user=printer connect_timeout=3").arg(server.Port),
                  {{10002, "qty"}});
  WriteAll(root + "/logged.xml", LabelXml(kZebra, logging));
  const QString port = root + "/job.prn";
  QElapsedTimer sinceTheStart;
  sinceTheStart.start();
  const TestEnv::TProgramRun run =
      TestEnv::RunProgram({root + "/logged.xml;D;1;Hello"}, TestEnv::CommandLineEnvironment(root, port), root);
  const qint64 took = sinceTheStart.elapsed();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains(QStringLiteral("port=%1").arg(server.Port))) << run.Errors.toStdString();
  EXPECT_GE(took, 2000) << "the log gave up before the connection's own limit";
  EXPECT_EQ(Formats(ReadAll(port)).size(), 1u);
  EXPECT_GE(server.Connections(1).size(), 1);
}

// A log server whose connect takes longer than the connect's first try (its answer comes a
// long way, or it looks up every client's name first) is still reached while a print runs: the
// tries grow. The server's connect comes after about three seconds each time it is asked anew.
TEST(CommandLinePrintLogServer, AServerSlowerThanTheFirstTryIsStillReached) {
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << server.Error.toStdString();
  QString failure;
  server.Run({"create table printlog (name varchar(40))"}, &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  TestEnv::TFarServerRelay far((server.Folder + "/.s.PGSQL.5432").toLocal8Bit(), 1200);
  ASSERT_TRUE(far.Listening());

  const QString root = TestEnv::FreshInstallation("command_line_print_log_server_far");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
  const QString logging = DatabaseLog(
      QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=verolant connect_timeout=20").arg(far.Port),
      {{0, "name"}});
  WriteAll(root + "/logged.xml", LabelXml(kZebra, logging));
  const QString port = root + "/job.prn";
  const TestEnv::TProgramRun run =
      TestEnv::RunProgram({root + "/logged.xml;D;1;Far"}, TestEnv::CommandLineEnvironment(root, port), root);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains(QStringLiteral("port=%1").arg(far.Port))) << run.Errors.toStdString();
  EXPECT_EQ(Formats(ReadAll(port)).size(), 1u);
  EXPECT_EQ(server.Run({"select name from printlog"}, &failure), QStringList{"Far"}) << failure.toStdString();
  EXPECT_GE(far.Connections(), 1);
}

}  // namespace
