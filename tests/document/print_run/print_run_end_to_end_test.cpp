// "Open a label, print N labels from a table", headless and end to end: a label bound to a
// CSV file or a SQLite table printed one by one in two columns with a counter, in kits of
// four with their summary label, and a print log row per label. The captured job is drawn by
// an independent renderer (npm zpl-renderer-js) and every barcode read back by zxing-cpp.
#include "print_run_support.h"
#include "rendered_job.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gmock/gmock.h>

#include "printers/zpl/zpl_renderer.h"
#include "support/test_names.h"

namespace PrintRunTest {
namespace {

struct TSource {
  const char* Name;
  const char* Table;
};

class EndToEnd : public PrintRunFixture, public ::testing::WithParamInterface<TSource> {
 protected:
  // Three records of name and code in a CSV file or a SQLite table.
  QString MakeSource() {
    if (QString::fromLatin1(GetParam().Name) == "Csv") {
      const QString file = Folder + QStringLiteral("/items.csv");
      WriteText(file, "Name,Code\r\nalpha,A-100\r\nbeta,B-200\r\ngamma,C-300\r\n");
      return file;
    }
    const QString file = Folder + QStringLiteral("/items.sqlite");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-items"));
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      q.exec(QStringLiteral("create table items (Name text, Code text)"));
      q.exec(QStringLiteral("insert into items values ('alpha','A-100'),('beta','B-200'),('gamma','C-300')"));
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make-items"));
    return file;
  }
};

QStringList LogNames(const QString& file) {
  QStringList names;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read-e2e-log"));
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(QStringLiteral("select name, serial from log order by rowid"), db);
    while (q.next()) names << q.value(0).toString() + u'/' + q.value(1).toString();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("read-e2e-log"));
  return names;
}

TEST_P(EndToEnd, RecordsPrintOneByOneInTwoColumnsWithCounterKitsAndLog) {
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>"),
                              Counter(1, "Serial", "0001", true, "<SaveToComaFile>1</SaveToComaFile>"),
                              Code128(2, "Code", "stored", "<Field>Code</Field>")},
                             2));
  const QString source = MakeSource();
  ASSERT_TRUE(label->Bind(source, QString::fromLatin1(GetParam().Table)));
  const QByteArray labelBytes = ReadBytes(label->FName), sourceBytes = ReadBytes(source);

  // Kits of four labels, each followed by its summary label; the last kit is incomplete.
  const QString summaryFile = Folder + QStringLiteral("/summary.xml");
  WriteText(summaryFile, LabelXml({Text(0, "Total", "KIT")}));
  label->FActiveKit = true;
  label->FKitSwapFileName = Folder + QStringLiteral("/kit.csv");
  label->FKitSummaryLabelName = summaryFile;
  label->FNoOfItemsInKit = 4;
  label->FKitSummaryLabelCopies = 1;
  label->FPrintIncompleteKit = true;
  int summaries = 0;
  label->SetProcOpenKitSummaryLabel([&]() -> std::unique_ptr<TThermalLabel> {
    auto summary = std::make_unique<TThermalLabel>(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    LoadLabel(*summary, summaryFile, TLoadOptions{});
    BindPrinter(*summary, Folder + QStringLiteral("/summary%1.prn").arg(++summaries));
    return summary;
  });

  // A log row per label in a SQLite database.
  const QString logFile = Folder + QStringLiteral("/log.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-e2e-log"));
    db.setDatabaseName(logFile);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("create table log (name text, serial text)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-e2e-log"));
  TSaveToLogSettings& log = label->FSaveToLogSettings;
  log.FSaveToLogEnabled = true;
  log.FUseGlobalSettings = false;
  log.FLogToDatabase = true;
  log.FLogDatabaseConnectionString = QStringLiteral("Provider=QSQLITE;Data Source=") + logFile;
  log.FLogTableName = QStringLiteral("log");
  log.FSaveToLogList = {{LogElementByNameID, QStringLiteral("Name"), {}, QStringLiteral("name")},
                        {LogElementByNameID, QStringLiteral("Serial"), {}, QStringLiteral("serial")}};

  EXPECT_EQ(Print(*label, Request(2, 1, rrAll)), prDone);
  EXPECT_TRUE(LogErrors.isEmpty()) << LogErrors.join("\n").toStdString();

  // A job per record, its two labels side by side, the counter running on.
  const QByteArray job = ReadBytes(Port);
  const std::vector<TFormat> formats = Formats(job);
  ASSERT_EQ(formats.size(), 3u) << job.toStdString();
  const QStringList names{"alpha", "beta", "gamma"}, codes{"A-100", "B-200", "C-300"};
  for (int i = 0; i < 3; ++i) {
    const QStringList& data = formats[size_t(i)].Data;
    ASSERT_EQ(data.size(), 6) << data.join(",").toStdString();
    const QString serial = QStringLiteral("%1").arg(2 * i + 1, 4, 10, QLatin1Char('0'));
    const QString next = QStringLiteral("%1").arg(2 * i + 2, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(data[0], names[i]);
    EXPECT_EQ(data[1], serial);
    EXPECT_EQ(data[3], names[i]);
    EXPECT_EQ(data[4], next);
  }
  EXPECT_EQ(summaries, 2);  // after the fourth label, and for the last two

  QString error;
  const std::vector<QImage> pictures = ZplTest::RenderZpl(job, 100, 30, 8, &error);
  std::vector<QImage> labels;
  for (const QImage& p : pictures)
    if (p.width() > 0) labels.push_back(p);
  ASSERT_GE(labels.size(), 3u) << error.toStdString();
  IThObjectModel* code = label->GetModel("Code");
  for (int i = 0; i < 3; ++i) {
    const QImage& picture = labels[labels.size() - 3 + size_t(i)];
    for (int column = 0; column < 2; ++column) {
      const int left = code->GetLeftDots() + column * label->MMtoDots(label->FWidthMM, 0);
      const QRect region(left - 20, code->GetTopDots() - 20, label->MMtoDots(label->FWidthMM, 0) - 10,
                         code->GetHeightDots() + 60);
      EXPECT_THAT(DecodeRegion(picture, region), ::testing::Contains(codes[i].toStdString()))
          << "record " << i << ", column " << column;
    }
  }

  EXPECT_EQ(LogNames(logFile),
            QStringList({"alpha/0001", "alpha/0002", "beta/0003", "beta/0004", "gamma/0005", "gamma/0006"}));
  // The run changes neither the label file nor its data.
  EXPECT_EQ(ReadBytes(label->FName), labelBytes);
  EXPECT_EQ(ReadBytes(source), sourceBytes);
}

const TSource Sources[] = {{"Csv", "items.csv"}, {"Sqlite", "items"}};
INSTANTIATE_TEST_SUITE_P(Sources, EndToEnd, ::testing::ValuesIn(Sources), TestNames::ByText(Sources, &TSource::Name));

}  // namespace
}  // namespace PrintRunTest
