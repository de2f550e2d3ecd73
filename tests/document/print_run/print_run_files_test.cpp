// What a print run writes beside the printer: the print log (text and database rows), the
// shared global counters, the kit swap file and summary label, and label bitmaps.
#include "print_run_support.h"
#include "base/credential_mask.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <chrono>
#include <future>
#include <latch>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "app/my_ini_file.h"
#include "document/data_sources/label_data_set.h"
#include "document/data_sources/connection_string.h"
#include "document/print_run/print_log.h"
#include "platform/folders.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/test_files.h"

namespace PrintRunTest {
namespace {

// A SQLite log database with the table "log" of three text columns.
QString LogDatabase(const QString& folder) {
  const QString file = folder + QStringLiteral("/log.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-log"));
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("create table log (label text, qty text, name text)"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("make-log"));
  return file;
}

QStringList LogRows(const QString& file) {
  QStringList rows;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read-log"));
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(QStringLiteral("select label, qty, name from log"), db);
    while (q.next()) rows << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString();
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("read-log"));
  return rows;
}

// The label's own log: a text line and a database row per label with the label's file name,
// the quantity and the object Name; the time goes only to the text line (no column).
void LogTo(TThermalLabel& label, const QString& connection, const QString& table, const QString& textFile) {
  TSaveToLogSettings& log = label.FSaveToLogSettings;
  log.FSaveToLogEnabled = true;
  log.FUseGlobalSettings = false;
  log.FLogToTextEnabled = true;
  log.FLogFilename = textFile;
  log.FLogWriteColumnHeader = true;
  log.FLogDelimitingChar = QStringLiteral("\"");
  log.FLogDividingChar = QStringLiteral(";");
  log.FLogToDatabase = true;
  log.FLogDatabaseConnectionString = connection;
  log.FLogDatabaseProtocol = QStringLiteral("sqlite-3");
  log.FLogTableName = table;
  log.FSaveToLogList = {{10001, {}, {}, QStringLiteral("label")},
                        {10002, {}, {}, QStringLiteral("qty")},
                        {LogElementByNameID, QStringLiteral("Name"), {}, QStringLiteral("name")},
                        {10005, {}, {}, {}}};
}

TEST_F(PrintRunFixture, PrintLogKeepsEveryValueAsItIsInTextAndDatabase) {
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>")}));
  const QString csv = Folder + QStringLiteral("/items.csv");
  WriteText(csv, "Name\r\nO'Brien\r\n\"x');DROP TABLE log;--\"\r\nplain\r\n");
  ASSERT_TRUE(label->Bind(csv, QStringLiteral("items.csv")));
  const QString db = LogDatabase(Folder);
  const QString text = Folder + QStringLiteral("/log.txt");
  LogTo(*label, QStringLiteral("Data Source=") + db, QStringLiteral("log"), text);
  EXPECT_EQ(Print(*label, Request(1, 1, rrAll)), prDone);
  EXPECT_TRUE(LogErrors.isEmpty()) << LogErrors.join("\n").toStdString();
  EXPECT_EQ(LogRows(db),
            QStringList({"label.xml|1|O'Brien", "label.xml|1|x');DROP TABLE log;--", "label.xml|1|plain"}));
  const QStringList lines = QString::fromLatin1(ReadBytes(text)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);  // the header starts the new file
  EXPECT_EQ(lines[0], "\"LogLabelName\";\"LogQuantity\";\"Name\";\"LogTime\"");
  EXPECT_TRUE(lines[1].startsWith("\"label.xml\";\"1\";\"O'Brien\";\"")) << lines[1].toStdString();
}

TEST_F(PrintRunFixture, ALogDatabaseThatRefusesTheRowDoesNotFailThePrint) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  const QString db = LogDatabase(Folder);
  const QString text = Folder + QStringLiteral("/log.txt");
  LogTo(*label, QStringLiteral("Data Source=") + db + QStringLiteral(";User ID=u;Password=s3cret"),
        QStringLiteral("missing"), text);
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  ASSERT_EQ(Formats(ReadBytes(Port)).size(), 1u);
  ASSERT_EQ(LogErrors.size(), 1);
  EXPECT_FALSE(LogErrors[0].contains("s3cret")) << LogErrors[0].toStdString();
  EXPECT_TRUE(LogErrors[0].contains("Password=***"));
  EXPECT_TRUE(QString::fromLatin1(ReadBytes(text)).contains("\r\n\"label.xml\";\"2\";\"A\";"));  // written first
}

// A log database read into memory (here an Access file) would lose the row: the log says it is
// read-only here instead of a bare "no such table", and the print goes on.
TEST_F(PrintRunFixture, ALogDatabaseReadIntoMemoryIsReadOnly) {
  LoadLanguage("EN");
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  const QString text = Folder + QStringLiteral("/log.txt");
  LogTo(*label,
        QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") +
            TestEnv::Fixture(QStringLiteral("access/ace_numeric.accdb")),
        QStringLiteral("test"), text);
  EXPECT_EQ(Print(*label, Request(1)), prDone);
  ASSERT_EQ(LogErrors.size(), 1);
  EXPECT_TRUE(LogErrors[0].contains("read-only")) << LogErrors[0].toStdString();
}

// A log file the label names outside its own folder and the program's folders, or one that is
// no regular file, stops the print before a label goes out unless the user agrees; nothing is
// appended to it (the label once wrote its lines to a shell start-up file).
TEST_F(PrintRunFixture, ALabelsLogFileOutsideItsFoldersNeedsConsentBeforeAnythingPrints) {
  const QString elsewhere = TestEnv::FreshFolder(QStringLiteral("log_elsewhere"));
  const QString fifo = Folder + QStringLiteral("/log.fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    const char* Name;
    QString File;
    bool Asked;
  };
  const Case cases[] = {
      {"absolute path elsewhere", elsewhere + QStringLiteral("/labels.log"), true},
      {"up out of the label's folder", Folder + QStringLiteral("/../escaped.log"), true},
      {"shell start-up file", QDir::homePath() + QStringLiteral("/.bashrc"), true},
      {"FIFO beside the label", fifo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto label = Open(LabelXml({Text(0, "Name", "A")}));
    LogTo(*label, QString(), QString(), c.File);
    label->FSaveToLogSettings.FLogToDatabase = false;
    QStringList asked;
    label->SetPortFileConsent([&](const QString& path, TPortFileEffect) {
      asked << path;
      return false;
    });
    const QByteArray before = QFileInfo(c.File).isFile() ? ReadBytes(c.File) : QByteArray();
    try {
      Print(*label, Request(1));
      ADD_FAILURE() << "printed";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().contains(c.File)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith(GetLangText("strLogFileRefused"))) << e.Message().toStdString();
    }
    EXPECT_EQ(asked.size(), c.Asked ? 1 : 0);
    EXPECT_TRUE(ReadBytes(Port).isEmpty());
    if (c.File == fifo) continue;
    if (before.isEmpty())
      EXPECT_FALSE(QFile::exists(c.File));
    else
      EXPECT_EQ(ReadBytes(c.File), before);
  }

  // Agreed to, the file far away takes the line.
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  const QString agreed = elsewhere + QStringLiteral("/agreed.log");
  LogTo(*label, QString(), QString(), agreed);
  label->FSaveToLogSettings.FLogToDatabase = false;
  label->SetPortFileConsent([](const QString&, TPortFileEffect) { return true; });
  EXPECT_EQ(Print(*label, Request(1)), prDone);
  EXPECT_TRUE(QString::fromLatin1(ReadBytes(agreed)).contains("\"label.xml\";\"1\""));
}

TEST(PrintLog, PasswordsAreMaskedInConnectionStrings) {
  EXPECT_EQ(MaskCredentials("Provider=QPSQL;Data Source=h;User ID=u;Password=p;Port=5"),
            "Provider=QPSQL;Data Source=h;User ID=u;Password=***;Port=5");
  EXPECT_EQ(MaskCredentials("DSN=x;pwd = 'a;b'"), "DSN=x;pwd = ***");
  EXPECT_EQ(MaskCredentials("Data Source=x"), "Data Source=x");
}

TEST(PrintLog, TheDatabaseErrorQuestionShowsNoPassword) {
  QString fullName,
      connection = QStringLiteral(
          "Provider=QPSQL;Data Source=/nonexistent-socket-folder;"
          "Initial Catalog=x;User ID=u;Password=topsecret"),
      table, query, where, labelFile, unique, user, password;
  bool header = true, write = false, isQuery = false, foxPro = false, excel = false, dbisam = false, modified = false;
  fullName = connection;
  table = QStringLiteral("items");  // the table opens, the server is not there
  QStringList shown;
  TLabelDatabaseServices services;
  services.ShowDatabaseError = [&shown](const QString&, const QString& text) {
    shown << text;
    return 7;
  };
  TLabelDatabase db(TLabelDatabaseFields{fullName, connection, table, header, write, query, where, isQuery, foxPro,
                                         excel, dbisam, labelFile, unique, user, password, modified},
                    services);
  db.LoadDatabase();
  ASSERT_FALSE(shown.isEmpty());
  for (const QString& text : shown) {
    EXPECT_FALSE(text.contains("topsecret")) << text.toStdString();
    EXPECT_FALSE(text.contains("Password")) << text.toStdString();  // the credentials go entirely
    EXPECT_TRUE(text.contains("Initial Catalog=x")) << text.toStdString();
  }
}

TEST_F(PrintRunFixture, StatusFileCountsTheFinishedLabels) {
  auto label = Open(LabelXml({Text(0, "Name", "A")}));
  label->FAskBeforeEachLabel = true;  // one label at a time
  label->UpdatePrintStatusEnabled = true;
  label->UpdatePrintStatusFilename = Folder + QStringLiteral("/status.txt");
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  const QStringList lines = QString::fromLatin1(ReadBytes(label->UpdatePrintStatusFilename))
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], "#Quantity=1");
  EXPECT_EQ(lines[2], "#Status=Printing");
  EXPECT_EQ(lines[3], "#Quantity=2");
  EXPECT_EQ(lines[8], "#Status=Finished");
}

// A status file that is no regular file never holds the print (a named pipe nobody reads held
// it in open() for ever) and is told with the log's failures, the label printed all the same.
TEST_F(PrintRunFixture, AStatusFileThatIsNoRegularFileIsToldAndHoldsNoPrint) {
  const QString fifo = Folder + QStringLiteral("/status.fifo");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = Folder + QStringLiteral("/status.dir");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& file : {fifo, folder}) {
    SCOPED_TRACE(file.toStdString());
    auto label = Open(LabelXml({Text(0, "Name", "A")}));
    label->FAskBeforeEachLabel = true;  // a label at a time, each one told in the file
    label->UpdatePrintStatusEnabled = true;
    label->UpdatePrintStatusFilename = file;
    std::promise<int> result;
    std::future<int> printed = result.get_future();
    std::thread print([&] { result.set_value(Print(*label, Request(1))); });
    // A hang guard only: the print ends at once when it does not wait on the pipe.
    const bool ended = printed.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    // A reader that stays lets every held open go on, so the test ends (the pipe's buffer takes
    // the few lines).
    const int reader = ended ? -1 : ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_NONBLOCK);
    print.join();
    if (reader >= 0) ::close(reader);
    ASSERT_TRUE(ended) << "the print waited for a reader of the status file";
    EXPECT_EQ(printed.get(), prDone);
    EXPECT_FALSE(ReadBytes(Port).isEmpty());
    ASSERT_EQ(LogErrors.size(), 1) << LogErrors.join(u'\n').toStdString();
    EXPECT_TRUE(LogErrors[0].contains(file)) << LogErrors[0].toStdString();
  }
}

TEST_F(PrintRunFixture, GlobalCounterRunsOnTwoThreadsNeverRepeatANumber) {
  const QString shared = Folder + QStringLiteral("/shared");
  QDir().mkpath(shared);
  TSharedNumbering numbering(shared);
  const QByteArray xml = LabelXml({Counter(
      0, "Pallet", "0001", true, "<GlobalCounter>1</GlobalCounter><GlobalCounterName>PALETA</GlobalCounterName>")});
  constexpr int Rounds = 4, Quantity = 5;
  QStringList starts[2];
  std::latch go(2);
  auto run = [&](int which) {
    go.arrive_and_wait();
    for (int round = 0; round < Rounds; ++round) {
      const QString file = Folder + QStringLiteral("/t%1r%2.xml").arg(which).arg(round);
      WriteText(file, xml);
      TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
      LoadLabel(label, file, TLoadOptions{});
      const QString port = Folder + QStringLiteral("/t%1r%2.prn").arg(which).arg(round);
      BindPrinter(label, port);
      TPrintRun printRun(label);
      printRun.CheckSomeThings();
      label.ThPrinter()->OpenPort();
      printRun.Print(Request(Quantity));
      label.ThPrinter()->ClosePort();
      for (const TFormat& f : Formats(ReadBytes(port))) starts[which] << f.Data;
    }
  };
  std::thread first(run, 0), second(run, 1);
  first.join();
  second.join();

  QStringList all;
  for (const QStringList& list : starts) all << list;
  all.sort();
  QStringList expected;
  for (int i = 0; i < 2 * Rounds; ++i) expected << QStringLiteral("%1").arg(1 + i * Quantity, 4, 10, QLatin1Char('0'));
  EXPECT_EQ(all, expected);  // each run took the next five numbers, none twice
  EXPECT_EQ(ReadBytes(shared + QStringLiteral("/GlobalCounters.val")), "PALETA=0041\r\n");
}

TEST_F(PrintRunFixture, GlobalCounterFileThatCannotBeWrittenStopsThePrintAndStaysWhole) {
  const QString shared = Folder + QStringLiteral("/shared");
  QDir().mkpath(shared);
  TSharedNumbering numbering(shared);
  const QString countersFile = shared + QStringLiteral("/GlobalCounters.val");
  // Other counters make the file larger than the disk lets it grow; the job itself fits.
  QByteArray old;
  for (int i = 0; i < 400; ++i) old += QStringLiteral("OTHER%1=000001\r\n").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
  old += "PALETA=0041\r\n";
  constexpr rlim_t Room = 4096;
  ASSERT_GT(old.size(), qsizetype(Room));
  WriteText(countersFile, old);
  const QByteArray xml = LabelXml({Counter(
      0, "Pallet", "0001", true, "<GlobalCounter>1</GlobalCounter><GlobalCounterName>PALETA</GlobalCounterName>")});

  struct TCase {
    const char* Run;
    bool OneByOne;
  };
  for (const TCase& c : {TCase{"fast", false}, TCase{"one by one", true}}) {
    SCOPED_TRACE(c.Run);
    auto label = Open(xml);
    label->FAskBeforeEachLabel = c.OneByOne;
    QFile::remove(Port);
    QString error;
    {
      TestEnv::TFileSizeLimit fullDisk(Room);
      TPrintRun run(*label);
      run.SetQuestionHandler([](const TMessageFormRequest&) { return 1; });
      run.CheckSomeThings();
      label->ThPrinter()->OpenPort();
      try {
        run.Print(Request(3));
      } catch (const EMyException& e) {
        error = e.Message();
      }
      label->ThPrinter()->ClosePort();
    }
    EXPECT_TRUE(error.contains(countersFile)) << error.toStdString();
    EXPECT_TRUE(Formats(ReadBytes(Port)).empty());  // no number went out unsaved
    EXPECT_TRUE(ReadBytes(countersFile) == old) << "cut to " << ReadBytes(countersFile).size() << " bytes";
    EXPECT_EQ(QDir(shared).entryList(QDir::Files), QStringList{QStringLiteral("GlobalCounters.val")});
  }

  // With room again the numbers go on where the file stood: none lost, none twice.
  auto label = Open(xml);
  EXPECT_EQ(Print(*label, Request(3)), prDone);
  const std::vector<TFormat> formats = Formats(ReadBytes(Port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].Data, QStringList{QStringLiteral("0041")});
  EXPECT_TRUE(ReadBytes(countersFile).endsWith("PALETA=0044\r\n"));
}

TEST_F(PrintRunFixture, GlobalCounterWithoutNumberingIniLivesInTheIni) {
  auto label = Open(LabelXml({Counter(
      0, "Pallet", "0007", true, "<GlobalCounter>1</GlobalCounter><GlobalCounterName>PALETA</GlobalCounterName>")}));
  EXPECT_EQ(Print(*label, Request(3)), prDone);
  EXPECT_EQ(label->GetIniFile()->ReadString("GlobalCounters", "PALETA", {}), "0010");
}

// A kit's summary label that shows the kit's global counter goes on from the kit's labels
// sent, and the kit's next label from the summary's: one sequence, no number twice.
TEST_F(PrintRunFixture, AKitSummaryLabelTakesItsGlobalCounterInTurnWithTheKit) {
  const QString shared = Folder + QStringLiteral("/shared");
  QDir().mkpath(shared);
  TSharedNumbering numbering(shared);
  const QString global = "<GlobalCounter>1</GlobalCounter><GlobalCounterName>PALETA</GlobalCounterName>";
  auto label = Open(LabelXml({Counter(0, "Pallet", "0001", true, global + "<SaveToComaFile>1</SaveToComaFile>")}));
  label->FAskBeforeEachLabel = true;  // one label at a time
  const QString summaryFile = Folder + QStringLiteral("/summary.xml"), summaryPort = Folder + "/summary.prn";
  WriteText(summaryFile, LabelXml({Counter(0, "Pallet", "0001", true, global)}));
  label->FActiveKit = true;
  label->FKitSwapFileName = Folder + QStringLiteral("/kit.csv");
  label->FKitSummaryLabelName = summaryFile;
  label->FNoOfItemsInKit = 2;
  label->FKitSummaryLabelCopies = 1;
  int opened = 0;
  label->SetProcOpenKitSummaryLabel([&]() -> std::unique_ptr<TThermalLabel> {
    auto summary = std::make_unique<TThermalLabel>(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    LoadLabel(*summary, summaryFile, TLoadOptions{});
    BindPrinter(*summary, summaryPort + QString::number(++opened));
    return summary;
  });
  EXPECT_EQ(Print(*label, Request(4)), prDone);
  QStringList kit, summaries;
  for (const TFormat& f : Formats(ReadBytes(Port))) kit << f.Data;
  for (int i = 1; i <= opened; ++i)
    for (const TFormat& f : Formats(ReadBytes(summaryPort + QString::number(i)))) summaries << f.Data;
  EXPECT_EQ(kit, (QStringList{"0001", "0002", "0004", "0005"}));
  EXPECT_EQ(summaries, (QStringList{"0003", "0006"}));
  EXPECT_EQ(ReadBytes(shared + QStringLiteral("/GlobalCounters.val")), "PALETA=0007\r\n");
}

// A label without a global counter has nothing to keep in the shared folder: a folder that
// cannot be written (or does not exist) does not stop its print.
TEST_F(PrintRunFixture, LabelWithoutGlobalCounterPrintsWhateverTheSharedFolder) {
  TSharedNumbering numbering(QStringLiteral("/proc/verolant-no-such-folder"));
  auto label = Open(LabelXml({Text(0, "A", "12"), Counter(1, "Item", "0001", true)}));
  EXPECT_EQ(Print(*label, Request(2)), prDone);
  EXPECT_EQ(Formats(ReadBytes(Port)).size(), 1u);
}

TEST_F(PrintRunFixture, KitSwapLinesQuoteEachValueAndDoubleInnerQuotes) {
  auto label = Open(LabelXml({Text(0, "A", "12", "<SaveToComaFile>1</SaveToComaFile>"), Text(1, "B", "x", {}),
                              Text(2, "C", "A\"B", "<SaveToComaFile>1</SaveToComaFile>")}));
  label->FActiveKit = true;
  label->FKitSwapFileName = Folder + QStringLiteral("/kit.csv");
  TPrintRun run(*label);
  int numLines = 0;
  run.SaveItemsValueToComaFile(numLines);
  run.SaveItemsValueToComaFile(numLines);
  EXPECT_EQ(numLines, 2);
  EXPECT_EQ(ReadBytes(label->FKitSwapFileName), "\"12\";\"A\"\"B\"\r\n\"12\";\"A\"\"B\"\r\n");
}

// A kit's swap file counts its labels: on a full disk the line of the third label does not fit,
// and the print stops before that label goes out, naming the file, which keeps its two lines.
// The job goes to a network printer and the counter is not kept in the label file, so only the
// swap file meets the full disk.
TEST_F(PrintRunFixture, KitSwapFileThatCannotBeWrittenStopsThePrint) {
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  auto label = Open(LabelXml({Counter(0, "Item", "0001", false, "<SaveToComaFile>1</SaveToComaFile>")}));
  BindPrinter(*label, printer.PortName());
  label->FAskBeforeEachLabel = true;  // one label at a time
  label->FActiveKit = true;
  label->FKitSwapFileName = Folder + QStringLiteral("/kit.csv");
  QString error;
  {
    TestEnv::TFileSizeLimit fullDisk(20);  // two lines of 8 bytes fit
    TPrintRun run(*label);
    run.CheckSomeThings();
    label->ThPrinter()->OpenPort();
    try {
      run.Print(Request(5));
    } catch (const EMyException& e) {
      error = e.Message();
    }
    label->ThPrinter()->ClosePort();
  }
  EXPECT_TRUE(error.contains(label->FKitSwapFileName)) << error.toStdString();
  EXPECT_EQ(ReadBytes(label->FKitSwapFileName), "\"0001\"\r\n\"0002\"\r\n");
  QStringList printed;
  for (const TFormat& f : Formats(printer.Received())) printed << f.Data;
  EXPECT_EQ(printed, (QStringList{"0001", "0002"}));
}

TEST_F(PrintRunFixture, KitsOfFourPrintTheirSummaryAndTheIncompleteOneAtTheEnd) {
  auto label = Open(LabelXml({Counter(0, "Item", "0001", true, "<SaveToComaFile>1</SaveToComaFile>")}));
  label->FAskBeforeEachLabel = true;  // one label at a time
  const QString summaryFile = Folder + QStringLiteral("/summary.xml");
  WriteText(summaryFile, LabelXml({Text(0, "Total", "KIT")}));
  const QString summaryPort = Folder + QStringLiteral("/summary.prn");
  label->FActiveKit = true;
  label->FKitSwapFileName = Folder + QStringLiteral("/kit.csv");
  label->FKitSummaryLabelName = summaryFile;
  label->FNoOfItemsInKit = 4;
  label->FKitSummaryLabelCopies = 1;
  label->FPrintIncompleteKit = true;
  int summaries = 0;
  QList<QByteArray> swapAtSummary;
  label->SetProcOpenKitSummaryLabel([&]() -> std::unique_ptr<TThermalLabel> {
    auto summary = std::make_unique<TThermalLabel>(pmZeb105SL200, QStringList{}, QStringLiteral("tester"));
    LoadLabel(*summary, summaryFile, TLoadOptions{});
    BindPrinter(*summary, summaryPort + QString::number(++summaries));
    swapAtSummary << ReadBytes(label->FKitSwapFileName);
    return summary;
  });
  EXPECT_EQ(Print(*label, Request(10)), prDone);
  EXPECT_EQ(Formats(ReadBytes(Port)).size(), 10u);
  ASSERT_EQ(summaries, 3);
  for (int i = 1; i <= 3; ++i) {
    const std::vector<TFormat> formats = Formats(ReadBytes(summaryPort + QString::number(i)));
    ASSERT_EQ(formats.size(), 1u) << i;
    EXPECT_EQ(formats[0].Data, QStringList{"KIT"});
  }
  EXPECT_EQ(swapAtSummary[0], "\"0001\"\r\n\"0002\"\r\n\"0003\"\r\n\"0004\"\r\n");
  EXPECT_EQ(swapAtSummary[2], "\"0009\"\r\n\"0010\"\r\n");
  EXPECT_FALSE(QFile::exists(label->FKitSwapFileName));
}

TEST_F(PrintRunFixture, BitmapFileNamedByTheDataStaysInTheLabelsFolderAndStartsItsCommand) {
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>")}));
  const QString csv = Folder + QStringLiteral("/items.csv");
  WriteText(csv, "Name,File\r\nalpha,../../escape.png\r\n");
  ASSERT_TRUE(label->Bind(csv, QStringLiteral("items.csv")));
  label->FGraphicsFilename = gfFromDatabase;
  label->FGraphicsFieldName = QStringLiteral("File");
  const QString script = Folder + QStringLiteral("/after.sh");
  // The command runs beside the print, not awaited: it writes under another name and renames,
  // so that after.txt appears whole.
  WriteText(script,
            "#!/bin/sh\nd=$(dirname \"$0\")\necho \"$1\" > \"$d/after.tmp\" && mv \"$d/after.tmp\" \"$d/after.txt\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  label->GetIniFile()->WriteString("Settings", "AfterSaveToGraphicsCommand", script);

  TPrintRequest request = Request(1, 1, rrCurrent);
  request.SaveToGraphics = true;
  EXPECT_EQ(Print(*label, request), prDone);
  const QString written = Folder + QStringLiteral("/escape.bmp");
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_TRUE(ReadBytes(Port).isEmpty());  // written instead of printed
  EXPECT_EQ(WaitForFileBytes(Folder + "/after.txt", written.toUtf8() + "\n"), written.toUtf8() + "\n");

  // The file exists now: it is replaced only when the user says so.
  const QDateTime before = QFileInfo(written).lastModified();
  // The callback takes the caption first, then the question.
  label->SetProcMessageBox([written](const QString& caption, const QString& text, int style) {
    EXPECT_EQ(caption, GetLangText("strWarning"));
    EXPECT_EQ(text, FillPlaceholders(GetLangText("strGraphicsFileReplaceQuestion"), {written}));
    EXPECT_EQ(style, 52);  // Yes and No, warning icon
    return 7;
  });
  QThread::msleep(20);
  EXPECT_EQ(Print(*label, request), prDone);
  EXPECT_EQ(QFileInfo(written).lastModified(), before);
}

// A bitmap file that cannot be written (its name is a folder) stops the print, saying so in the
// user's language.
TEST_F(PrintRunFixture, ABitmapFileThatCannotBeWrittenStopsThePrintInTheUsersLanguage) {
  auto label = Open(LabelXml({Text(0, "Name", "stored", "<Field>Name</Field>")}));
  const QString csv = Folder + QStringLiteral("/items.csv");
  WriteText(csv, "Name,File\r\nalpha,blocked.png\r\n");
  ASSERT_TRUE(label->Bind(csv, QStringLiteral("items.csv")));
  label->FGraphicsFilename = gfFromDatabase;
  label->FGraphicsFieldName = QStringLiteral("File");
  const QString blocked = Folder + QStringLiteral("/blocked.bmp");
  ASSERT_TRUE(QDir().mkpath(blocked));
  label->SetProcMessageBox([](const QString&, const QString&, int) { return 6; });  // replace it
  TPrintRequest request = Request(1, 1, rrCurrent);
  request.SaveToGraphics = true;
  struct TEnglishAfter {
    ~TEnglishAfter() { LoadLanguage("EN"); }
  } englishAfter;
  for (const char* language : {"EN", "DE"}) {
    LoadLanguage(language);
    QString error;
    try {
      Print(*label, request);
    } catch (const EMyException& e) {
      error = e.Message();
    }
    const QString told = QByteArray(language) == "DE" ? "Die Datei wurde nicht gespeichert: " : "File was not saved: ";
    EXPECT_EQ(error, told + blocked) << language;
  }
  EXPECT_TRUE(QFileInfo(blocked).isDir());
}

}  // namespace
}  // namespace PrintRunTest
