// The print log and the archive of a command-line print, read back from the file they write:
// with both on, each writes the values of its own items, and an archive without a file name
// says so once for the whole parameter file, not once for each of its lines; a print stopped
// while a slow printer still takes its labels logs the labels it tells as printed, each once.
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/command_line_outcome.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/one_at_a_time_printer.h"
#include "support/private_postgres.h"
#include "support/program_run.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// Both program-wide sources on, the label kept under them. The print log: time, date, the
// account name, the program's user and the object Name, CSV-like with ";" and double quotes.
// The archive: label name, quantity and copies, apart by "|". Both write to the print log's
// file (the archive's settings name none of their own).
QByteArray LogAndArchiveIni(const QString& logFile) {
  return "[SavingToLog]\r\nEnabled=1\r\nLogToTextFile=1\r\nGlobalSettingsFilename='" + logFile.toUtf8() +
         "'\r\nDividingChar=;\r\nDelimitingChar=\"\r\n"
         "ComponentID1=10005\r\nComponentID2=10006\r\nComponentID3=10011\r\nComponentID4=10007\r\n"
         "ComponentID5=\r\nComponentName5=Name\r\n"
         "[SavingToArchive]\r\nEnabled=1\r\nLogToTextFile=1\r\nDividingChar=|\r\nDelimitingChar=\r\n"
         "ComponentID1=10001\r\nComponentID2=10002\r\nComponentID3=10003\r\n";
}

const QString UnderBothLogs = QStringLiteral(
    "<SaveToLog><UseGlobalSettings>1</UseGlobalSettings><UseGlobalArchive>1</UseGlobalArchive></SaveToLog>");

// The fields of a line written with the dividing text ";" and the delimiting text '"', as
// Python's csv module reads them.
QStringList CsvFields(const QString& file, int line) {
  QProcess python;
  python.start(TestEnv::Python(),
               {QStringLiteral("-c"),
                QStringLiteral("import csv,json,sys\n"
                               "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='latin-1'),delimiter=';'))\n"
                               "print(json.dumps(rows[int(sys.argv[2])]))"),
                file, QString::number(line)});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return {QString::fromUtf8(python.readAllStandardError())};
  QStringList fields;
  for (const QJsonValue field : QJsonDocument::fromJson(python.readAllStandardOutput()).array())
    fields << field.toString();
  return fields;
}

TEST_F(CommandLinePrintOutcome, PrintLogAndArchiveEachWriteTheirOwnItems) {
  const QString logFile = Root + "/print.log";
  WriteIni(LogAndArchiveIni(logFile));
  WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
  WriteAll(Root + "/label.par", "D;2;first\r\nD;1;second\r\n");
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, Port);
  env.insert("USER", "clerk");
  const QDate before = QDate::currentDate();
  const TRun run = TestEnv::RunProgram({Root + "/label.xml"}, env, Root);
  const QDate after = QDate::currentDate();
  ASSERT_TRUE(run.Finished);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("print log")) << run.Errors.toStdString();

  // Per record, the print log's line and then the archive's.
  const QStringList lines = QString::fromLatin1(ReadAll(logFile)).split("\r\n");
  ASSERT_EQ(lines.size(), 5) << ReadAll(logFile).toStdString();  // four lines, each ended by CR LF
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[1], "label.xml|2|1");
  EXPECT_EQ(lines[3], "label.xml|1|1");
  const char* const names[] = {"first", "second"};
  for (int record = 0; record < 2; ++record) {
    SCOPED_TRACE(names[record]);
    const QStringList fields = CsvFields(logFile, record * 2);
    ASSERT_EQ(fields.size(), 5) << fields.join(" / ").toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^\d{1,2}:\d{2}(:\d{2})?( [AP]M)?$)").match(fields[0]).hasMatch())
        << fields[0].toStdString();
    const QString year = QString::number(after.year());
    EXPECT_TRUE(fields[1].contains(year) || fields[1].contains(QString::number(before.year())))
        << fields[1].toStdString();
    EXPECT_TRUE(fields[2].endsWith("\\clerk")) << fields[2].toStdString();
    EXPECT_EQ(fields[3], "");  // no user logs in: users are not in use
    EXPECT_EQ(fields[4], names[record]);
  }
}

// The archive alone (the print log off) records whether each label printed, as the print log
// would.
TEST_F(CommandLinePrintOutcome, ArchiveAloneRecordsThePrintResult) {
  const QString logFile = Root + "/print.log";
  WriteIni("[SavingToLog]\r\nEnabled=0\r\nGlobalSettingsFilename='" + logFile.toUtf8() +
           "'\r\n[SavingToArchive]\r\nEnabled=1\r\nLogToTextFile=1\r\nDividingChar=|\r\nDelimitingChar=\r\n"
           "ComponentID1=10001\r\nComponentID2=10012\r\n");
  WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
  const TRun run = Run(Root + "/label.xml;D;1;Hello", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(logFile), "label.xml|1\r\n");
}

TEST_F(CommandLinePrintOutcome, ArchiveWithoutFileNameIsToldOnceForAWholeParameterFile) {
  WriteIni(LogAndArchiveIni({}).replace("GlobalSettingsFilename=''", "GlobalSettingsFilename="));
  WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
  WriteAll(Root + "/label.par", "D;1;one\r\nD;1;two\r\nD;1;three\r\n");
  const TRun run = Run(Root + "/label.xml", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  for (const char* value : {"^FDone^FS", "^FDtwo^FS", "^FDthree^FS"}) EXPECT_TRUE(ReadAll(Port).contains(value));
  EXPECT_EQ(run.Errors.count("no file name is given"), 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("warning")) << run.Errors.toStdString();
}

// The rows of a text log as Python's csv module reads them, strictly, with the log's dividing
// text and a delimiting text: a JSON array of rows, or the reader's complaint.
QList<QStringList> CsvRows(const QString& file, const QString& dividing, const QString& delimiting) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import csv,json,sys\n"
                                                  "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='cp1250'),"
                                                  "delimiter=sys.argv[2],quotechar=sys.argv[3],strict=True))\n"
                                                  "print(json.dumps(rows))"),
                                   file, dividing, delimiting});
  if (!python.waitForFinished(60000) || python.exitCode() != 0)
    return {{QStringLiteral("python failed: ") + QString::fromUtf8(python.readAllStandardError())}};
  QList<QStringList> rows;
  for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
    QStringList fields;
    for (const QJsonValue field : row.toArray()) fields << field.toString();
    rows << fields;
  }
  return rows;
}

// A value as a parameter field gives it whatever it holds: the Unicode escape of its code points.
QByteArray EscapedField(const QString& value) {
  QByteArray field = "||uni||";
  for (const QChar c : value) field += QByteArray::number(c.unicode()) + '|';
  return field;
}

// A thousand labels whose values hold the dividing and delimiting characters of both logs and
// line breaks of every kind: the label's own log (divided by ",", delimited by "'") and the
// archive (divided by "|", no delimiting character: a value that needs it is delimited by '"',
// as CSV does) each write a record of their own items for every label, and Python's csv module
// reads every record back whole.
TEST_F(CommandLinePrintOutcome, LogValuesHoldingDividersQuotesAndLineBreaksReadBackWhole) {
  const QString labelLog = Root + "/label.log", archive = Root + "/archive.log";
  WriteIni("2=Note\r\n[SavingToLog]\r\nEnabled=0\r\nGlobalSettingsFilename='" + archive.toUtf8() +
           "'\r\n[SavingToArchive]\r\nEnabled=1\r\nLogToTextFile=1\r\nDividingChar=|\r\nDelimitingChar=\r\n"
           "ComponentID1=10001\r\nComponentID2=\r\nComponentName2=Note\r\n");
  const QString ownLog = QStringLiteral(
                             "<SaveToLog><Active>1</Active><LogToTextFile>1</LogToTextFile>"
                             "<UseGlobalFilename>0</UseGlobalFilename><Filename>%1</Filename>"
                             "<DividingChar>,</DividingChar><DelimitingChar>'</DelimitingChar>"
                             "<UseGlobalSettings>0</UseGlobalSettings><UseGlobalArchive>1</UseGlobalArchive>"
                             "<Elements><Count>3</Count><Element ID=\"0\"><ID>0</ID></Element>"
                             "<Element ID=\"1\"><ID>1</ID></Element><Element ID=\"2\"><ID>10002</ID></Element>"
                             "</Elements></SaveToLog>")
                             .arg(labelLog);
  const QString note = QStringLiteral(
      "<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
      "<HeightMM>40</HeightMM><ObjectName>Note</ObjectName><Text>-</Text><Font>2</Font></Component>");
  WriteAll(Root + "/label.xml", OutcomeLabelXml(ownLog, note));

  const QStringList pieces = {",",  "|",    "'",   "\"",  "\n",    "\r\n", "\r",
                              "''", "\"\"", ", '", "|\"", " end ", ";",    "plain"};
  constexpr int Labels = 1000;
  QList<QStringList> ownRows, archiveRows;
  QByteArray parameters;
  for (int i = 0; i < Labels; ++i) {
    const auto piece = [&](int k) { return pieces[k % pieces.size()]; };
    const QString name = piece(i) + QString::number(i) + piece(i / pieces.size()) + u'x';
    const QString noted = piece(i * 5 + 3) + u'N' + QString::number(i) + piece(i * 3 + 1);
    parameters += "D;1;" + EscapedField(name) + ';' + EscapedField(noted) + "\r\n";
    ownRows << QStringList{name, noted, "1"};
    archiveRows << QStringList{"label.xml", noted};
  }
  WriteAll(Root + "/label.par", parameters);
  const TRun run = Run(Root + "/label.xml", Port);
  ASSERT_TRUE(run.Finished);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors.toStdString();

  struct {
    const char* Name;
    QString File, Dividing, Delimiting;
    const QList<QStringList>& Rows;
  } const logs[] = {{"the label's log", labelLog, ",", "'", ownRows}, {"the archive", archive, "|", "\"", archiveRows}};
  for (const auto& log : logs) {
    SCOPED_TRACE(log.Name);
    const QList<QStringList> rows = CsvRows(log.File, log.Dividing, log.Delimiting);
    ASSERT_EQ(rows.size(), Labels) << rows.value(0).join(" / ").toStdString();
    for (int i = 0; i < Labels; ++i) ASSERT_EQ(rows[i], log.Rows[i]) << "record " << i;
  }
  // In the archive a value that needs no delimiting is written as it is.
  EXPECT_TRUE(ReadAll(archive).startsWith("label.xml|\"\"\"N0|\"\r\n")) << ReadAll(archive).left(80).constData();
}

// The program's print log of each label's Name, divided by ";" and not delimited, into logFile.
QByteArray NameLogIni(const QString& logFile, const QByteArray& dividing = ";") {
  return "[SavingToLog]\r\nEnabled=1\r\nLogToTextFile=1\r\nGlobalSettingsFilename='" + logFile.toUtf8() +
         "'\r\nDividingChar=" + dividing +
         "\r\nDelimitingChar=\r\nComponentID1=10001\r\nComponentID2=\r\n"
         "ComponentName2=Name\r\n";
}

// A print log whose name holds something no print may wait on or write into: the labels print
// at once, the run ends with the status of a print that went out, and the warning names the log
// and how many labels it missed.
TEST_F(CommandLinePrintOutcome, APrintLogThatIsNoRegularFileIsToldWithTheLabelsItMissed) {
  const QString pipe = Root + "/log.fifo", folder = Root + "/log.d";
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);  // nobody reads it
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& log : {pipe, folder}) {
    SCOPED_TRACE(log.toStdString());
    WriteIni(NameLogIni(log));
    WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
    WriteAll(Root + "/label.par", "D;1;one\r\nD;1;two\r\nD;1;three\r\n");
    WriteAll(Port, {});
    const TRun run =
        TestEnv::RunProgram({Root + "/label.xml"}, TestEnv::CommandLineEnvironment(Root, Port), Root, 30000);
    ASSERT_TRUE(run.Finished) << "the print waited on its log";
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    for (const char* value : {"^FDone^FS", "^FDtwo^FS", "^FDthree^FS"}) EXPECT_TRUE(ReadAll(Port).contains(value));
    EXPECT_EQ(run.Errors.count("print log"), 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(log + (log == pipe ? " is a named pipe" : " is a folder") +
                                    ", not a file, so nothing was written into it"))
        << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("log records not written: 3")) << run.Errors.toStdString();
  }
}

// A print log on a disk that fills up part-way through 200 labels: every label prints, the log
// holds whole lines of the first labels in order and nothing torn, and the warning says how many
// labels it is missing. The printer is a TCP one, so only the log's file meets the full disk.
TEST_F(CommandLinePrintOutcome, APrintLogOnAFullDiskKeepsWholeLinesAndTellsTheLabelsMissing) {
  const QString logFile = Root + "/print.log";
  WriteIni(NameLogIni(logFile));
  WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
  constexpr int Labels = 200;
  QByteArray parameters;
  for (int i = 1; i <= Labels; ++i) parameters += QByteArray("D;1;record ") + QByteArray::number(i) + "\r\n";
  WriteAll(Root + "/label.par", parameters);
  TestEnv::TLoopbackListener printer;
  ASSERT_TRUE(printer.Listening());
  TRun run;
  {
    TestEnv::TFileSizeLimit fullDisk(700);  // some 30 lines of about 22 bytes
    run = Run(Root + "/label.xml", printer.PortName());
  }
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(printer.Received().count("^FDrecord "), Labels);
  const QByteArray logged = ReadAll(logFile);
  EXPECT_TRUE(logged.endsWith("\r\n")) << logged.right(40).constData();
  const QList<QByteArray> lines = logged.split('\n');
  const int kept = int(lines.size()) - 1;
  ASSERT_GT(kept, 0);
  ASSERT_LT(kept, Labels);
  for (int i = 0; i < kept; ++i)
    ASSERT_EQ(lines[i], "label.xml;record " + QByteArray::number(i + 1) + "\r") << "line " << i;
  EXPECT_TRUE(run.Errors.contains("print log")) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains(QStringLiteral("log records not written: %1").arg(Labels - kept)))
      << run.Errors.toStdString();
}

// A tab as the log's dividing character divides the fields, and a value holding a tab is
// delimited; the settings file keeps the tab when the program writes it back.
TEST_F(CommandLinePrintOutcome, ATabDividesThePrintLogsFields) {
  const QString logFile = Root + "/print.log";
  WriteIni(NameLogIni(logFile, "\t"));
  WriteAll(Root + "/label.xml", OutcomeLabelXml(UnderBothLogs, {}));
  WriteAll(Root + "/label.par", "D;1;one\r\nD;1;" + EscapedField("two\tthree") + "\r\n");
  const TRun run = Run(Root + "/label.xml", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(CsvRows(logFile, "\t", "\""), (QList<QStringList>{{"label.xml", "one"}, {"label.xml", "two\tthree"}}));
  EXPECT_TRUE(ReadAll(Root + "/program/Verolant.ini").contains("DividingChar=\t"));
}

// The label's own log of the serial numbers, in a text file ("000001;1": the number and the
// print result) and a SQLite table, both in the label's folder.
QString SerialLogSettings(const QString& root, const QString& protocol, const QString& connection) {
  return QStringLiteral(
             "<SaveToLog><Active>1</Active><UseGlobalSettings>0</UseGlobalSettings><LogToTextFile>1</LogToTextFile>"
             "<Filename>%1/serials.log</Filename><DividingChar>;</DividingChar><DelimitingChar></DelimitingChar>"
             "<LogToDatabase>1</LogToDatabase><DatabaseProtocol>%2</DatabaseProtocol>"
             "<DatabaseConnectionString>%3</DatabaseConnectionString>"
             "<TableName>printlog</TableName><Elements><Count>2</Count>"
             "<Element ID=\"0\"><ID>1</ID><FieldName>serial</FieldName></Element>"
             "<Element ID=\"1\"><ID>10012</ID><FieldName>result</FieldName></Element></Elements></SaveToLog>")
      .arg(root.toHtmlEscaped(), protocol.toHtmlEscaped(), connection.toHtmlEscaped());
}

// Python's sqlite3 runs the statement on the database; the rows' first columns, or the error.
QStringList SqliteColumn(const QString& database, const QString& statement) {
  QProcess python;
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import sqlite3,sys\n"
                                                  "c=sqlite3.connect(sys.argv[1])\n"
                                                  "rows=c.execute(sys.argv[2]).fetchall()\n"
                                                  "c.commit()\n"
                                                  "print('\\n'.join(str(r[0]) for r in rows))"),
                                   database, statement});
  if (!python.waitForFinished(TestEnv::HangGuardMs) || python.exitCode() != 0)
    return {QStringLiteral("python3 failed: ") + QString::fromUtf8(python.readAllStandardError())};
  return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// SIGTERM while a slow printer (2 KB a second) still takes the labels the kernel holds for it:
// the print tells as printed the labels the printer took, and the label's log, in its text file
// and in its database, holds exactly those, each once, never the lines the kernel was handed
// and gave up. The next print logs its own labels after them, none a second time. The database
// is a SQLite file, or a PostgreSQL server (a throw-away cluster) that the log connects to anew
// for each label: the labels the printer took after the stop are logged there too, or, where the
// server's connect outlasts the log's moment of grace after the stop, counted in the warning.
TEST_F(KeptCounterOutcome, AStoppedPrintLogsExactlyTheLabelsItTellsAsPrinted) {
  for (const bool onServer : {false, true}) {
    SCOPED_TRACE(onServer ? "a PostgreSQL server" : "a SQLite file");
    std::optional<TPrivatePostgres> server;
    if (onServer) {
      server.emplace();
      if (!server->Error.isEmpty()) GTEST_SKIP() << server->Error.toStdString();
    }
    const QString database = Root + "/log.sqlite";
    QFile::remove(database);
    QFile::remove(Root + "/serials.log");
    // The first column of the statement's rows, read by the database's own client.
    const auto logged = [&](const QString& statement) {
      if (!server) return SqliteColumn(database, statement);
      QString failure;
      const QStringList rows = server->Run({statement}, &failure);
      return failure.isEmpty() ? rows : QStringList{failure};
    };
    ASSERT_TRUE(logged("create table printlog (serial text, result text)").isEmpty());
    const QString settings = server
                                 ? SerialLogSettings(Root, "postgresql", server->ConnectionString())
                                 : SerialLogSettings(Root, "sqlite-3", QStringLiteral("Data Source=%1").arg(database));
    const QString order = server ? "ctid" : "rowid";
    // Labels of about 2 KB: the printer's stack holds only a few, the program's kernel a few more.
    WriteAll(Root + "/label.xml", OutcomeLabelXml(settings, Counter("<SaveValue>1</SaveValue>") + LongLabelLines(40)));
    constexpr int Records = 60;
    WriteLines(Records);
    TestEnv::TLoopbackListener printer(TwoKilobytesASecondAfterTheFirstLabel());
    ASSERT_TRUE(printer.Listening());
    const auto program = Start(printer.PortName());
    // Stopped once the program went records past what the printer read (the port keeps only a few
    // kilobytes unsent ahead of the printer, TTCPPort::NotSentLimit).
    QDeadlineTimer hangGuard(120000);
    const auto ahead = [&] {
      const qsizetype read = Serials(printer.Receiving()).size();
      return read == 0 ? 0 : Kept().toInt() - 1 - read;
    };
    while (ahead() < 3 && !hangGuard.hasExpired() && program->state() != QProcess::NotRunning)
      program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    ::kill(pid_t(program->processId()), SIGTERM);
    const bool finished = program->waitForFinished(20000);
    if (!finished) program->kill();
    program->waitForFinished(5000);
    ASSERT_TRUE(finished);
    EXPECT_EQ(program->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    const QByteArray arrived = printer.Received();
    const int took = int(Serials(arrived).size()) + (TestEnv::ZplEndsInAPartOfALabel(arrived) ? 1 : 0);
    ASSERT_GT(took, 0);
    ASSERT_LT(took, Records);
    const int told = LabelsToldPrinted(errors);
    EXPECT_EQ(told, took) << errors.toStdString();

    QStringList expected, expectedLines;
    for (int n = 1; n <= told; ++n) {
      expected << Number(n);
      expectedLines << Number(n) + ";1";
    }
    EXPECT_EQ(QString::fromLatin1(ReadAll(Root + "/serials.log")).split("\r\n", Qt::SkipEmptyParts), expectedLines);
    const QStringList rows = logged("select serial from printlog order by " + order);
    if (server) {
      // A server's row may be given up at the stop (its connect or answer outlasting the log's
      // moment of grace on a busy machine): every label told is logged or counted as missing.
      EXPECT_EQ(rows.size() + LogRecordsToldMissing(errors), told) << errors.toStdString();
      for (const QString& row : rows) EXPECT_TRUE(expected.contains(row)) << row.toStdString();
      EXPECT_EQ(rows.size(), QSet<QString>(rows.begin(), rows.end()).size());
    } else {
      EXPECT_EQ(rows, expected) << errors.toStdString();
    }

    WriteLines(2);
    const TRun again = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(again.Finished);
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    expected << Number(told + 1) << Number(told + 2);
    expectedLines << Number(told + 1) + ";1" << Number(told + 2) + ";1";
    EXPECT_EQ(QString::fromLatin1(ReadAll(Root + "/serials.log")).split("\r\n", Qt::SkipEmptyParts), expectedLines);
    const QStringList after = logged("select serial from printlog order by " + order);
    if (server)
      EXPECT_EQ(after, rows + QStringList({Number(told + 1), Number(told + 2)}));
    else
      EXPECT_EQ(after, expected);
  }
}

}  // namespace

namespace {

// Reads from a printer's connection (blocking, up to 30 s with nothing coming) until what it
// read holds labels whole labels, or the connection ends; a little at a time, so it never
// reads far past them.
QByteArray ReadLabels(int connection, QByteArray read, int labels) {
  char buffer[256];
  while (labels < 0 || Serials(read).size() < labels) {
    pollfd p{connection, POLLIN, 0};
    if (::poll(&p, 1, 30000) <= 0) break;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    read.append(buffer, n);
  }
  return read;
}

}  // namespace

// A long parameter file to a printer that reads its first labels and then stops reading: the
// printer's stack holds a few labels more, the program's kernel the rest, and the program waits.
// The label's log (its text file and its SQLite table) holds the labels the printer has as it
// takes them, not only once the connection ends: once it does, the program is killed (SIGKILL,
// as a crash or a power cut would end it). Afterwards the log holds each of those labels once,
// in order, and no label the printer did not get; the counter in the label file stands past
// every number the printer got (the labels the killed program's kernel still delivers included),
// so the next print repeats none of them, and logs its own after them.
TEST_F(KeptCounterOutcome, AKilledPrintHasLoggedTheLabelsThePrinterTook) {
  const QString database = Root + "/log.sqlite";
  ASSERT_TRUE(SqliteColumn(database, "create table printlog (serial text, result text)").isEmpty());
  WriteAll(Root + "/label.xml",
           OutcomeLabelXml(SerialLogSettings(Root, "sqlite-3", QStringLiteral("Data Source=%1").arg(database)),
                           Counter("<SaveValue>1</SaveValue>") + LongLabelLines(40)));
  constexpr int Records = 300;
  constexpr int Read = 5;
  WriteLines(Records);
  TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = 4096});
  ASSERT_TRUE(printer.Listening());
  const auto program = Start(printer.PortName());
  ASSERT_TRUE(program->waitForStarted(10000));
  const int connection = printer.Accept();
  ASSERT_GE(connection, 0);
  QByteArray read = ReadLabels(connection, {}, Read);
  ASSERT_EQ(Serials(read).size(), Read);
  // The labels the printer has: those it read and those its stack holds.
  const auto has = [&] {
    int held = 0;
    ::ioctl(connection, FIONREAD, &held);
    QByteArray all = read;
    char buffer[65536];
    const ssize_t n = ::recv(connection, buffer, std::min<std::size_t>(sizeof buffer, std::size_t(held)), MSG_PEEK);
    if (n > 0) all.append(buffer, n);
    return int(Serials(all).size());
  };
  const auto logLines = [&] {
    return QString::fromLatin1(ReadAll(Root + "/serials.log")).split("\r\n", Qt::SkipEmptyParts);
  };
  QDeadlineTimer hangGuard(30000);
  int had = has();
  while (logLines().size() < had && !hangGuard.hasExpired() && program->state() == QProcess::Running) {
    program->waitForFinished(20);
    had = has();
  }
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
  program->kill();
  ASSERT_TRUE(program->waitForFinished(10000));
  const QStringList lines = logLines();
  const QStringList rows = SqliteColumn(database, "select serial from printlog order by rowid");
  // What the killed program's kernel still had for the printer arrives now.
  read = ReadLabels(connection, read, -1);
  ::close(connection);
  const QStringList got = Serials(read);
  ASSERT_GE(got.size(), had);

  EXPECT_GE(lines.size(), had) << "the log waited for the connection's end";
  EXPECT_LE(lines.size(), got.size());
  QStringList expectedLines, expectedRows;
  for (int n = 1; n <= lines.size(); ++n) {
    expectedLines << Number(n) + ";1";
    expectedRows << Number(n);
  }
  EXPECT_EQ(lines, expectedLines);
  // The text line goes first: a kill between a label's line and its row leaves that row out.
  EXPECT_GE(rows.size(), lines.size() - 1);
  EXPECT_EQ(rows, expectedRows.first(std::min(rows.size(), expectedRows.size())));
  EXPECT_GT(Kept().toInt(), Number(got.size()).toInt()) << "the next print would repeat a number";

  const int next = Kept().toInt();
  WriteLines(1);
  const TRun again = Run(Root + "/label.xml", Port);
  ASSERT_TRUE(again.Finished);
  EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
  EXPECT_EQ(Serials(ReadAll(Port)), QStringList{Number(next)});
  expectedLines << Number(next) + ";1";
  EXPECT_EQ(logLines(), expectedLines);
}

// A long parameter file to a network printer that reads at its own pace (1 KB every 200 ms, some
// 8 labels a second: far slower than the program makes them), the program killed with SIGKILL (a
// crash, the out-of-memory killer) once the printer has read some labels. The killed program's
// kernel still delivers what its socket held: the printer then has at most the few labels that
// the port keeps written ahead of it (a few kilobytes: here six labels of about 630 bytes, and a
// part of another) that the label's log, its text file and its SQLite table alike, does not
// name; and the log names no label the printer did not get.
TEST_F(KeptCounterOutcome, AKilledPrintLeavesAtMostAFewReceivedLabelsUnlogged) {
  const QString database = Root + "/log.sqlite";
  ASSERT_TRUE(SqliteColumn(database, "create table printlog (serial text, result text)").isEmpty());
  WriteAll(Root + "/label.xml",
           OutcomeLabelXml(SerialLogSettings(Root, "sqlite-3", QStringLiteral("Data Source=%1").arg(database)),
                           Counter("<SaveValue>1</SaveValue>") + LongLabelLines(8)));
  constexpr int Records = 100;
  constexpr int ReadBeforeTheKill = 15;
  constexpr int MostUnlogged = 8;
  WriteLines(Records);
  TestEnv::TLoopbackListener printer(
      {.ReceiveBuffer = 4096, .WaitBeforeRead = [](const QByteArray&) { return 200; }, .ReadSize = 1024});
  ASSERT_TRUE(printer.Listening());
  const auto program = Start(printer.PortName());
  QDeadlineTimer hangGuard(60000);
  while (Serials(printer.Receiving()).size() < ReadBeforeTheKill && !hangGuard.hasExpired() &&
         program->state() != QProcess::NotRunning)
    program->waitForFinished(5);
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
  program->kill();
  ASSERT_TRUE(program->waitForFinished(10000));
  EXPECT_EQ(program->exitStatus(), QProcess::CrashExit);
  const QStringList lines = QString::fromLatin1(ReadAll(Root + "/serials.log")).split("\r\n", Qt::SkipEmptyParts);
  const QStringList rows = SqliteColumn(database, "select serial from printlog order by rowid");
  // Everything the killed program's kernel still had for the printer, up to the connection's end.
  const QList<QByteArray> connections = printer.Connections(1);
  ASSERT_EQ(connections.size(), 1);
  const QStringList got = Serials(connections[0]);
  ASSERT_GE(got.size(), ReadBeforeTheKill);
  QStringList printed, expectedLines;
  for (int n = 1; n <= got.size(); ++n) {
    printed << Number(n);
    expectedLines << Number(n) + ";1";
  }
  EXPECT_EQ(got, printed);

  // Each log names a first part of what the printer got, and misses at most the few last.
  EXPECT_LE(lines.size(), got.size());
  EXPECT_EQ(lines, expectedLines.first(std::min(lines.size(), expectedLines.size())));
  EXPECT_LE(got.size() - lines.size(), MostUnlogged) << "labels printed, not in the text log";
  EXPECT_LE(rows.size(), got.size());
  EXPECT_EQ(rows, printed.first(std::min(rows.size(), printed.size())));
  // The text line goes first: a kill between a label's line and its row leaves that row out.
  EXPECT_LE(got.size() - rows.size(), MostUnlogged + 1) << "labels printed, not in the database log";
}

// A printer program that serves one connection at a time and is started again after each
// stops listening while the second print's connection waits in its queue: its stack took the
// three labels, its program never read them. They were logged and counted as the stack took
// them, and the print fails saying the printer dropped the connection unread and that those
// three, the count it tells as printed, may not have printed; the log and the count agree, and
// the next print goes on past their numbers.
TEST_F(KeptCounterOutcome, AConnectionDroppedUnreadTellsHowManyOfItsLoggedLabelsMayNotHavePrinted) {
  const QString database = Root + "/log.sqlite";
  ASSERT_TRUE(SqliteColumn(database, "create table printlog (serial text, result text)").isEmpty());
  WriteAll(Root + "/label.xml",
           OutcomeLabelXml(SerialLogSettings(Root, "sqlite-3", QStringLiteral("Data Source=%1").arg(database)),
                           Counter("<SaveValue>1</SaveValue>")));
  TestEnv::TOneAtATimePrinter printer(1);
  ASSERT_TRUE(printer.Listening());
  const auto print = [&](int lines) {
    WriteLines(lines);
    return Run(Root + "/label.xml", printer.PortName());
  };
  const TRun first = print(1);
  ASSERT_TRUE(first.Finished);
  EXPECT_EQ(first.ExitCode, 0) << first.Errors.toStdString();
  const TRun dropped = print(3);
  ASSERT_TRUE(dropped.Finished);
  EXPECT_EQ(dropped.ExitCode, 1);
  EXPECT_TRUE(dropped.Errors.contains("whether it read and printed it is not known")) << dropped.Errors.toStdString();
  EXPECT_TRUE(dropped.Errors.contains("may not have read (they went over this connection): 3"))
      << dropped.Errors.toStdString();
  EXPECT_EQ(LabelsToldPrinted(dropped.Errors), 3) << dropped.Errors.toStdString();
  const TRun next = print(1);
  ASSERT_TRUE(next.Finished);
  EXPECT_EQ(next.ExitCode, 0) << next.Errors.toStdString();

  const QList<QByteArray> served = printer.Served(2);
  ASSERT_EQ(served.size(), 2);
  EXPECT_EQ(printer.Dropped(), 1);
  EXPECT_EQ(Serials(served[0]), QStringList{Number(1)});
  EXPECT_EQ(Serials(served[1]), QStringList{Number(5)});
  EXPECT_EQ(QString::fromLatin1(ReadAll(Root + "/serials.log")).split("\r\n", Qt::SkipEmptyParts),
            (QStringList{"000001;1", "000002;1", "000003;1", "000004;1", "000005;1"}));
  EXPECT_EQ(SqliteColumn(database, "select serial from printlog order by rowid"),
            (QStringList{Number(1), Number(2), Number(3), Number(4), Number(5)}));
  EXPECT_EQ(Kept(), Number(6));
}
