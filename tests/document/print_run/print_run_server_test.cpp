// Four processes printing at once against a real PostgreSQL server (a throw-away cluster of
// scripts/private_postgres.sh): unique values and the print log in the server, a global
// counter in GlobalCounters.val of a shared folder. No value is printed twice, no counter step
// is lost, and every label has its log row.
#include "print_run_support.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include "support/private_postgres.h"

namespace PrintRunTest {
namespace {

QStringList Column(const TPrivatePostgres& server, const QString& sql) {
  QString failure;
  const QStringList values = server.Run({sql}, &failure);
  EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
  return values;
}

TEST_F(PrintRunFixture, FourProcessesPrintUniqueValuesAndAGlobalCounterWithoutRepeats) {
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << server.Error.toStdString();
  Column(server, QStringLiteral("create table printlog (serial varchar(20))"));

  const QString shared = Folder + QStringLiteral("/shared");
  QDir().mkpath(shared);
  TSharedNumbering numbering(shared);
  const QString labelFile = Folder + QStringLiteral("/pallet.xml");
  WriteText(labelFile, LabelXml({Counter(0, "Serial", "0001", true,
                                         "<GlobalCounter>1</GlobalCounter><GlobalCounterName>PALETA</GlobalCounterName>"
                                         "<MustHaveUniqueValue>1</MustHaveUniqueValue>")}));
  constexpr int Workers = 4, Quantity = 10;
  std::vector<std::unique_ptr<QProcess>> workers;
  for (int i = 0; i < Workers; ++i) {
    auto worker = std::make_unique<QProcess>();
    worker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker->start(QStringLiteral(PRINT_RUN_WORKER),
                  {labelFile, Folder + QStringLiteral("/worker%1.prn").arg(i), QString::number(Quantity),
                   server.ConnectionString(), server.ConnectionString()});
    workers.push_back(std::move(worker));
  }
  for (auto& worker : workers) {
    ASSERT_TRUE(worker->waitForFinished(110000));
    EXPECT_EQ(worker->exitCode(), 0);
  }

  QStringList printed;
  for (int i = 0; i < Workers; ++i)
    for (const TFormat& f : Formats(ReadBytes(Folder + QStringLiteral("/worker%1.prn").arg(i)))) printed << f.Data;
  QStringList expected;
  for (int n = 1; n <= Workers * Quantity; ++n) expected << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
  QStringList sorted = printed;
  sorted.sort();
  EXPECT_EQ(sorted, expected);  // every number once, none lost
  QStringList stored = Column(server, QStringLiteral("select \"Value\" from \"pallet_Serial\""));
  stored.sort();
  EXPECT_EQ(stored, expected);
  QStringList logged = Column(server, QStringLiteral("select serial from printlog"));
  logged.sort();
  EXPECT_EQ(logged, expected);
  EXPECT_EQ(ReadBytes(shared + QStringLiteral("/GlobalCounters.val")), "PALETA=0041\r\n");
}

}  // namespace
}  // namespace PrintRunTest
