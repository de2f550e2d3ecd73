// How a print from the command line ends when it is stopped or fails half-way, as a calling
// script sees it: the exit status, the line on the error stream that says how many labels the
// printer took before the stop or the failure ("nothing was printed" for none), the labels the
// printer got, and a counter kept in the label file standing right after them. The real
// program prints to a loopback TCP printer or to a file on a disk that fills up.
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "printers/peel_off/peel_off_wait.h"
#include "printers/support/private_cups.h"
#include "support/command_line_outcome.h"
#include "support/far_server_relay.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/private_postgres.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// States of /proc/net/tcp.
constexpr int Established = 1;
constexpr int SynSent = 2;

// Whether the process holds a TCP connection to the loopback port in the given state, as
// /proc/net/tcp lists it against the sockets the process holds.
bool HoldsConnection(qint64 pid, int port, int state) {
  QStringList sockets;
  const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
  for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
    char link[64] = {};
    if (::readlink(QFile::encodeName(fds + u'/' + fd).constData(), link, sizeof link - 1) > 0 &&
        QByteArray(link).startsWith("socket:["))
      sockets << QString::fromLatin1(link).section('[', 1).chopped(1);
  }
  const QString remote =
      QStringLiteral(":%1 %2 ").arg(port, 4, 16, QLatin1Char('0')).arg(state, 2, 16, QLatin1Char('0')).toUpper();
  for (const QByteArray& line : ReadAll("/proc/net/tcp").split('\n')) {
    const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
    if (QString::fromLatin1(line).contains(remote) && fields.size() > 9 && sockets.contains(fields.at(9))) return true;
  }
  return false;
}

// Answers of a ZPL II printer to the host status question (~HS): ready with no label waiting
// to be taken, or paused (the 23rd character of the first line).
const QByteArray StatusReady =
    "\x02"
    "030,0,0,0245,000,0,0,0,000,0,0,0\x03\r\n\x02"
    "000,0,0,0,0,0,0,0,00000000,0,000\x03\r\n\x02"
    "1234,0\x03\r\n";
const QByteArray StatusPaused =
    "\x02"
    "030,0,0,0245,000,0,0,1,000,0,0,0\x03\r\n\x02"
    "000,0,0,0,0,0,0,0,00000000,0,000\x03\r\n\x02"
    "1234,0\x03\r\n";

// One record of many labels that waits for each label to be peeled off, so the labels go one
// by one and the printer's status questions show where the print is: SIGTERM once the printer
// was asked often enough. With labels coming in the print ends between two of them; with the
// printer paused at the first label the wait gives up at the stop (not after its own limit of
// answers that say "paused") and nothing is printed. Either way the status is 1, the line says
// what was printed, and the counter stands right after the labels the printer got.
TEST_F(KeptCounterOutcome, ASignalEndsAOneRecordPrintBetweenItsLabels) {
  constexpr int Quantity = 1000;
  struct {
    const char* Name;
    QByteArray Answer;
    int StopAfterQuestions;
  } const cases[] = {
      {"labels coming in", StatusReady, 20},
      {"the first label waiting for a paused printer", StatusPaused, 1},
  };
  WriteIni("[WaitForPeelOff]\r\nStartupDelay=0\r\nPoolingInterval=100\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml("<WaitForPeelOff>1</WaitForPeelOff>", Counter("<SaveValue>1</SaveValue>")));
    std::atomic<int> asked = 0;
    TestEnv::TLoopbackListener printer({.Answer = [&](const QByteArray& arrived) {
      QByteArray reply;
      for (qsizetype at = arrived.indexOf("~HS"); at >= 0; at = arrived.indexOf("~HS", at + 1)) {
        ++asked;
        reply += c.Answer;
      }
      return reply;
    }});
    ASSERT_TRUE(printer.Listening());
    const auto program = Start(printer.PortName(), Root + QStringLiteral("/label.xml;D;%1;x").arg(Quantity));
    QDeadlineTimer hangGuard(120000);
    while (asked < c.StopAfterQuestions && !hangGuard.hasExpired() && program->state() != QProcess::NotRunning)
      program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    ::kill(pid_t(program->processId()), SIGTERM);
    const bool finished = program->waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    if (!finished) program->kill();
    ASSERT_TRUE(finished) << "the signal did not end the print";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(errors.contains("stopped by SIGTERM")) << errors.toStdString();
    const QStringList received = Serials(printer.Received());
    EXPECT_LT(received.size(), Quantity);
    if (received.isEmpty()) {
      EXPECT_TRUE(errors.contains("nothing was printed")) << errors.toStdString();
    } else {
      EXPECT_TRUE(errors.contains(QStringLiteral("labels printed before the stop: %1").arg(received.size())))
          << received.size() << " received; " << errors.toStdString();
      EXPECT_EQ(received.last(), Number(received.size()));
    }
    EXPECT_EQ(Kept(), Number(received.size() + 1));
    if (c.Answer == StatusPaused) {
      EXPECT_LT(asked, UnattendedUnusableAnswerLimit)
          << "the peel-off wait went on after the stop until its answers ran out";
    }
    ExpectNoLeftovers();
  }
}

// SIGTERM to a running program and the end it must come to: within three seconds of the signal
// (far below the waits the stop cuts short, with room for a busy machine), status 1, the signal
// named. The program's error stream; none when the signal did not end it (it is killed then).
std::optional<QString> StopExpectingTheEnd(QProcess& program, const QDeadlineTimer& hangGuard, const char* wait,
                                           const std::function<void()>& afterTheSignal = {}) {
  QElapsedTimer sinceTheSignal;
  sinceTheSignal.start();
  ::kill(pid_t(program.processId()), SIGTERM);
  if (afterTheSignal) afterTheSignal();
  if (!program.waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)))) {
    program.kill();
    program.waitForFinished(5000);
    ADD_FAILURE() << "the signal did not end the print";
    return std::nullopt;
  }
  EXPECT_LT(sinceTheSignal.elapsed(), 3000) << wait << " outlasted the stop";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(errors.contains("stopped by SIGTERM")) << errors.toStdString();
  return errors;
}

// A TCP printer that takes no connection (its queue of connections full: the kernel drops the
// program's SYN and the connect waits for its own limit of five seconds): a stop signal while
// the print connects ends it within about a second, status 1, nothing printed, the counter where
// it was. The bound is far below the connect's limit, so a connect deaf to the stop exceeds it
// even on a busy machine.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintThatWaitsToConnect) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  // Connections nobody accepts fill the queue; later ones wait in SYN_SENT.
  std::vector<int> fillers;
  for (int i = 0; i < 4; ++i) {
    fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  // The program's connection to the port waits for the listener's answer.
  const auto connecting = [port](qint64 pid) { return HoldsConnection(pid, port, SynSent); };
  QDeadlineTimer hangGuard(60000);
  const auto program = Start(QStringLiteral("TCP_127.0.0.1:%1").arg(port), Root + "/label.xml;D;1;x");
  ASSERT_TRUE(program->waitForStarted(10000));
  // Each round asks the process too, so one that ended is told as such and never signalled.
  while (!connecting(program->processId()) && !hangGuard.hasExpired() && program->state() == QProcess::Running)
    program->waitForFinished(1);
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
  const std::optional<QString> errors = StopExpectingTheEnd(*program, hangGuard, "the connect");
  for (const int filler : fillers) ::close(filler);
  ::close(listener);
  ASSERT_TRUE(errors);
  EXPECT_TRUE(errors->contains("nothing was printed")) << errors->toStdString();
  EXPECT_EQ(Kept(), Number(1));
  ExpectNoLeftovers();
}

// A label whose print log goes to a database server that takes the connection and never
// answers: PostgreSQL's client waits for the answer to its first packet, MySQL's for the server's
// greeting, the ODBC driver of PostgreSQL as libpq does; none has a limit of its own. The program
// keeps waiting, as for a slow server (still at it after a try's limit ran out twice), but a stop
// signal once the client waits ends the print within about a second, status 1, the printed label
// told and counted. The bound is far below any wait deaf to the stop.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintThatWaitsForItsLogServer) {
  struct {
    const char* Protocol;
    const char* ConnectionString;  // %1: the server's port
    bool NeedsOdbcDriver;
  } const cases[] = {
      {"postgresql", "host=127.0.0.1 port=%1 dbname=log user=printer", false},
      {"mysql", "Data Source=127.0.0.1;Port=%1;Initial Catalog=log;User ID=printer", false},
      {"odbc", "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=%1;Database=log;UID=printer", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Protocol);
    if (c.NeedsOdbcDriver && !QString::fromLocal8Bit(ReadAll("/etc/odbcinst.ini")).contains("[PostgreSQL Unicode]")) {
      ADD_FAILURE() << "the ODBC driver of PostgreSQL (odbc-postgresql) is not installed";
      continue;
    }
    WriteAll(Port, QByteArray());
    TestEnv::TLoopbackListener server;  // reads and answers nothing
    ASSERT_TRUE(server.Listening());
    const QString logging =
        QStringLiteral(
            "<SaveToLog><Active>1</Active><LogToTextFile>0</LogToTextFile><LogToDatabase>1</LogToDatabase>"
            "<DatabaseProtocol>%1</DatabaseProtocol><DatabaseConnectionString>%2</DatabaseConnectionString>"
            "<TableName>printlog</TableName><UseGlobalSettings>0</UseGlobalSettings><Elements><Count>1</Count>"
            "<Element ID=\"0\"><ID>10002</ID><FieldName>qty</FieldName></Element></Elements></SaveToLog>")
            .arg(QLatin1String(c.Protocol), QString::fromLatin1(c.ConnectionString).arg(server.Port).toHtmlEscaped());
    WriteAll(Root + "/label.xml", OutcomeLabelXml(logging, Counter("<SaveValue>1</SaveValue>")));
    QDeadlineTimer hangGuard(60000);
    const auto program = Start(Port, Root + "/label.xml;D;1;x");
    ASSERT_TRUE(program->waitForStarted(10000));
    ASSERT_EQ(server.Connections(2).size(), 2) << program->readAllStandardError().constData();
    // The next try waits on its connection.
    while (!HoldsConnection(program->processId(), server.Port, Established) && !hangGuard.hasExpired() &&
           program->state() == QProcess::Running)
      program->waitForFinished(10);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    const std::optional<QString> errors = StopExpectingTheEnd(*program, hangGuard, "the log server's connect");
    ASSERT_TRUE(errors);
    EXPECT_EQ(LabelsToldPrinted(*errors), 1) << errors->toStdString();
    EXPECT_EQ(Serials(ReadAll(Port)), QStringList{Number(1)});
    EXPECT_EQ(Kept(), Number(2));
  }
}

// The label's own print log of the serial numbers into the table printlog of a database.
QString StopTestSerialLog(const QString& protocol, const QString& connection) {
  return QStringLiteral(
             "<SaveToLog><Active>1</Active><LogToTextFile>0</LogToTextFile><LogToDatabase>1</LogToDatabase>"
             "<DatabaseProtocol>%1</DatabaseProtocol><DatabaseConnectionString>%2</DatabaseConnectionString>"
             "<TableName>printlog</TableName><UseGlobalSettings>0</UseGlobalSettings><Elements><Count>1</Count>"
             "<Element ID=\"0\"><ID>1</ID><FieldName>serial</FieldName></Element></Elements></SaveToLog>")
      .arg(protocol, connection.toHtmlEscaped());
}

// A print whose log is a SQLite file another program holds (an exclusive transaction left
// open): the label goes out, its log row waits for the file, and a stop signal then ends the
// run within about a second, status 1, the label told as printed and the warning saying the log
// misses it. The bound is far below SQLite's own wait of five seconds.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintWhoseLogDatabaseAnotherProgramHolds) {
  const QString database = Root + "/log.sqlite";
  QProcess holder;
  holder.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import sqlite3,sys\n"
                                                  "c=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
                                                  "c.execute('create table printlog (serial text)')\n"
                                                  "c.execute('begin exclusive')\n"
                                                  "print('held',flush=True)\n"
                                                  "sys.stdin.read()\n"),
                                   database});
  ASSERT_TRUE(holder.waitForReadyRead(TestEnv::HangGuardMs)) << holder.readAllStandardError().constData();
  WriteAll(Root + "/label.xml", OutcomeLabelXml(StopTestSerialLog("sqlite-3", "Data Source=" + database),
                                                Counter("<SaveValue>1</SaveValue>")));
  QDeadlineTimer hangGuard(60000);
  const auto program = Start(Port, Root + "/label.xml;D;1;x");
  ASSERT_TRUE(program->waitForStarted(10000));
  // The label went out: its log row waits for the file.
  while (Serials(ReadAll(Port)).isEmpty() && !hangGuard.hasExpired() && program->state() == QProcess::Running)
    program->waitForFinished(10);
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
  const std::optional<QString> errors = StopExpectingTheEnd(*program, hangGuard, "the held log database");
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
  ASSERT_TRUE(errors);
  EXPECT_EQ(LabelsToldPrinted(*errors), 1) << errors->toStdString();
  EXPECT_EQ(LogRecordsToldMissing(*errors), 1) << errors->toStdString();
  EXPECT_EQ(Serials(ReadAll(Port)), QStringList{Number(1)});
  EXPECT_EQ(Kept(), Number(2));
}

// A stop while the print log's server is slow. One that holds its greeting until after the
// signal (the test's relay lets it go once the signal is sent) still gets the label told as
// printed, and nothing is said missing. One whose connect comes a second or more late (as over a
// lossy link) may be given up: the run ends within about a second of the signal all the same,
// and every label told as printed is either in the server's table or counted in the warning
// among the records not written.
TEST_F(KeptCounterOutcome, AStopWhileTheLogServerIsSlowLogsOrCountsEveryLabelTold) {
  TPrivatePostgres server;
  if (!server.Error.isEmpty()) GTEST_SKIP() << server.Error.toStdString();
  const struct {
    const char* Name;
    int SlowConnectMs;
    bool GreetingHeld;  // the server greets once the signal went out
  } cases[] = {{"a slow greeting", 0, true}, {"a late connect", 150, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString failure;
    server.Run({"drop table if exists printlog", "create table printlog (serial varchar(10))"}, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    TestEnv::TFarServerRelay far((server.Folder + "/.s.PGSQL.5432").toLocal8Bit(), c.SlowConnectMs);
    ASSERT_TRUE(far.Listening());
    if (c.GreetingHeld) far.HoldAnswers();
    const QString connection =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=verolant connect_timeout=20").arg(far.Port);
    WriteAll(Root + "/label.xml",
             OutcomeLabelXml(StopTestSerialLog("postgresql", connection), Counter("<SaveValue>1</SaveValue>")));
    WriteLines(3);  // a record, and so a log row, for each label
    QDeadlineTimer hangGuard(60000);
    const auto program = Start(Port);
    ASSERT_TRUE(program->waitForStarted(10000));
    // The first label went out; its log row waits for the server: connected to the relay, which
    // holds the greeting, or still connecting.
    const auto waiting = [&] {
      if (c.GreetingHeld) return far.Connections() > 0;
      return HoldsConnection(program->processId(), far.Port, SynSent) ||
             HoldsConnection(program->processId(), far.Port, Established);
    };
    while (!waiting() && !hangGuard.hasExpired() && program->state() == QProcess::Running) program->waitForFinished(5);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    const std::optional<QString> errors =
        StopExpectingTheEnd(*program, hangGuard, "the slow log server", [&] { far.ReleaseAnswers(); });
    ASSERT_TRUE(errors);
    const int told = LabelsToldPrinted(*errors);
    EXPECT_GE(told, 1) << errors->toStdString();
    const QStringList logged = server.Run({"select serial from printlog order by serial"}, &failure);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(int(logged.size()) + LogRecordsToldMissing(*errors), told) << errors->toStdString();
    if (c.GreetingHeld) {
      EXPECT_EQ(logged.size(), told) << errors->toStdString();
      EXPECT_FALSE(errors->contains("print log")) << errors->toStdString();
    }
  }
}

// A label whose records come from a PostgreSQL server that takes the connection and never
// answers: the label's own connect, while the label opens for the print, gives way to a stop
// signal within about a second, status 1, nothing printed, the counter where it was.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintThatWaitsForItsDataServer) {
  TestEnv::TLoopbackListener server;  // reads and answers nothing
  ASSERT_TRUE(server.Listening());
  const QString source =
      QStringLiteral("Provider=QPSQL;Data Source=127.0.0.1;Port=%1;Initial Catalog=labels;User ID=printer")
          .arg(server.Port);
  const QString binding = QStringLiteral(
                              "<FullDatabaseName>%1</FullDatabaseName><ADOConnectionString>%1</ADOConnectionString>"
                              "<AccessTableName>items</AccessTableName>")
                              .arg(source);
  WriteAll(Root + "/label.xml", OutcomeLabelXml(binding, Counter("<SaveValue>1</SaveValue>")));
  QDeadlineTimer hangGuard(60000);
  const auto program = Start(Port, Root + "/label.xml;D;1;x");
  ASSERT_TRUE(program->waitForStarted(10000));
  while (server.Receiving().isEmpty() && !hangGuard.hasExpired() && program->state() == QProcess::Running)
    program->waitForFinished(10);
  ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
  const std::optional<QString> errors = StopExpectingTheEnd(*program, hangGuard, "the data server's connect");
  ASSERT_TRUE(errors);
  EXPECT_TRUE(errors->contains("nothing was printed")) << errors->toStdString();
  EXPECT_TRUE(ReadAll(Port).isEmpty());
  EXPECT_EQ(Kept(), Number(1));
  ExpectNoLeftovers();
}

// A TCP printer, or the CUPS server of a queue (CUPS_SERVER), named by a host name whose name
// server never answers: the lookup waits for the resolver's own limits (ten seconds). A stop
// signal while it waits ends the print within about a second, status 1, nothing printed, the
// counter where it was. The program runs in a mount namespace of its own whose
// /etc/resolv.conf names a loopback address where the test's socket takes the questions and
// answers none.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintThatLooksUpItsPrintersAddress) {
  if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
    GTEST_SKIP() << "a name server of the test's own needs root and unshare";
  const int server = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_GE(server, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(53);
  address.sin_addr.s_addr = htonl(0x7F0000A5);  // 127.0.0.165
  if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(server);
    GTEST_SKIP() << "no loopback address for a name server: " << std::strerror(errno);
  }
  WriteAll(Root + "/resolv.conf", "nameserver 127.0.0.165\noptions timeout:5 attempts:2\n");
  struct {
    const char* Name;
    QString Port;
    QString CupsServer;  // empty: CUPS_SERVER not set
    QByteArray Host;
  } const cases[] = {
      {"a TCP printer", "TCP_label-printer.example:9100", {}, "label-printer"},
      {"the CUPS server of a queue", "labels", "label-server.example:631", "label-server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The program asked for the host's address.
    const auto asked = [server, &c] {
      char question[512];
      const ssize_t got = ::recv(server, question, sizeof question, MSG_PEEK);
      return got > 0 && QByteArray(question, int(got)).contains(c.Host);
    };
    QProcess program;
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, c.Port);
    if (!c.CupsServer.isEmpty()) env.insert("CUPS_SERVER", c.CupsServer);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(Root);
    program.start("unshare", {"-m", "sh", "-c", "mount --bind \"$0\" /etc/resolv.conf && exec \"$@\"",
                              Root + "/resolv.conf", QStringLiteral(VEROLANT_BINARY_PATH), Root + "/label.xml;D;1;x"});
    TestEnv::TEndedWithScope ended{program};
    ASSERT_TRUE(program.waitForStarted(10000));
    QDeadlineTimer hangGuard(60000);
    while (!asked() && !hangGuard.hasExpired() && program.state() == QProcess::Running) program.waitForFinished(1);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    const std::optional<QString> errors = StopExpectingTheEnd(program, hangGuard, "the lookup");
    // The questions of this run go, so the next case's is told apart.
    for (char question[512]; ::recv(server, question, sizeof question, 0) > 0;) {
    }
    ASSERT_TRUE(errors);
    EXPECT_TRUE(errors->contains("nothing was printed")) << errors->toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNoLeftovers();
  }
  ::close(server);
}

// A CUPS queue whose server does not answer: libcups waits a minute for each answer, and as
// long for a connection the server's full queue of connections leaves waiting. The server
// (CUPS_SERVER) is a loopback listener that takes the connection and never answers, one that
// never takes it (the kernel completes it, nobody reads), or one whose queue is full (the
// program's connection waits in SYN_SENT). A stop signal once the program holds its
// connection ends the print within about a second, status 1, nothing printed, the counter where
// it was.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintThatWaitsForItsCupsServer) {
  struct {
    const char* Name;
    TestEnv::TLoopbackListener::TPeer Peer;
    bool QueueFull;
    bool DefinedPrinter;  // the queue is the defined printer's port, asked first by the job
  } const cases[] = {
      {"the server takes the connection and never answers", TestEnv::TLoopbackListener::NeverReads, false, false},
      {"the server never takes the connection", TestEnv::TLoopbackListener::NeverAccepts, false, false},
      {"the server's queue of connections is full", TestEnv::TLoopbackListener::NeverAccepts, true, false},
      {"the server never answers the job of a defined printer", TestEnv::TLoopbackListener::NeverReads, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(SharedCounterCases[0]);
    if (c.DefinedPrinter) {
      WriteIni("[PrinterOptions_001]\r\nName=Shelf\r\nModel=80\r\nPortName=labels\r\n");
      WriteAll(Root + "/label.xml",
               OutcomeLabelXml("<PrinterName>Shelf</PrinterName>", Counter(SharedCounterCases[0].Extra)));
    }
    TestEnv::TLoopbackListener server({.Peer = c.Peer});
    ASSERT_TRUE(server.Listening());
    // Connections nobody accepts fill the queue (of eight); later ones wait in SYN_SENT.
    std::vector<int> fillers;
    for (int i = 0; c.QueueFull && i < 12; ++i) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(std::uint16_t(server.Port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      fillers.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      ::connect(fillers.back(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    QProcess program;
    QProcessEnvironment env =
        TestEnv::CommandLineEnvironment(Root, c.DefinedPrinter ? QString() : QStringLiteral("labels"));
    env.insert("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(server.Port));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(Root);
    QDeadlineTimer hangGuard(60000);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml;D;1;x"});
    ASSERT_TRUE(program.waitForStarted(10000));
    const int state = c.QueueFull ? SynSent : Established;
    while (!HoldsConnection(program.processId(), server.Port, state) && !hangGuard.hasExpired() &&
           program.state() == QProcess::Running)
      program.waitForFinished(1);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    const std::optional<QString> errors = StopExpectingTheEnd(program, hangGuard, "the CUPS request");
    for (const int filler : fillers) ::close(filler);
    ASSERT_TRUE(errors);
    EXPECT_TRUE(errors->contains("nothing was printed")) << errors->toStdString();
    EXPECT_EQ(Kept(), Number(1));
    ExpectNoLeftovers();
  }
}

// A CUPS server a long way off: its answer to a connect comes after more than a second (the
// relay in front of a private cupsd takes a connect only once it has waited 1.2 seconds, so
// the client's stack has to send it again). A print from the command line, which always has a
// stop request, keeps its connect for the connect's whole limit and prints: status 0, the
// label in the queue's job, the counter after it. The test keeps within its own limit of two
// minutes, so a hang fails it with what the program said: the daemon may take up to a minute to
// start on a loaded machine, the print gets the rest.
TEST_F(KeptCounterOutcome, APrintReachesACupsServerWhoseConnectTakesLongerThanASecond) {
  const QDeadlineTimer hangGuard(100000);
  PrivateCups cups;
  REQUIRE_PRIVATE_CUPS(cups);
  TestEnv::TFarServerRelay server(qgetenv("CUPS_SERVER"), 1200);
  ASSERT_TRUE(server.Listening());
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, QStringLiteral("rawfile"));
  env.insert("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(server.Port));
  const TestEnv::TProgramRun run =
      TestEnv::RunProgram({Root + "/label.xml;D;1;x"}, env, Root, int(std::max<qint64>(hangGuard.remainingTime(), 1)));
  ASSERT_TRUE(run.Finished) << "the print did not end: " << run.Errors.toStdString();
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_GE(server.Connections(), 1);
  EXPECT_EQ(Serials(cups.Job(1, int(std::max<qint64>(hangGuard.remainingTime(), 1)))), QStringList{Number(1)});
  EXPECT_EQ(Kept(), Number(2));
  ExpectNoLeftovers();
}

// A file port on a disk that fills up in the middle of a parameter file of one label a line:
// the print fails with status 1, a counter kept in the label stands right after the labels the
// file holds whole, or after the label the disk cut in two when the file holds a part of it
// (that one counts as used: a port cannot tell what of a label printed), and the line says as
// many labels printed before the failure ("nothing was printed" only when the file holds no byte
// of a label).
TEST_F(KeptCounterOutcome, AFullDiskMidRunSaysHowManyLabelsPrinted) {
  constexpr int Lines = 2000;
  struct {
    const char* Name;
    const TSharedCounterCase* Keeper;  // null: the counter is not kept
    rlim_t Room;                       // bytes a file may grow to
  } const cases[] = {
      {"counter kept in the label", &SharedCounterCases[0], 100000},
      {"global counter in the counter file", &SharedCounterCases[2], 100000},
      {"counter not kept", nullptr, 100000},
      {"not even the first label fits", nullptr, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteSharedCounterLabel(c.Keeper ? *c.Keeper : TSharedCounterCase{"not kept", {}, false});
    WriteLines(Lines);
    TRun run;
    {
      TestEnv::TFileSizeLimit fullDisk(c.Room);
      run = Run(Root + "/label.xml", Port);
    }
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    const QByteArray job = ReadAll(Port);
    const QStringList printed = Serials(job);
    EXPECT_LT(printed.size(), Lines);
    const bool cutInTwo = TestEnv::ZplEndsInAPartOfALabel(job);
    // One number: the labels the counter moved for, the one cut in two among them.
    const int used = int(printed.size()) + (cutInTwo ? 1 : 0);
    EXPECT_EQ(LabelsToldPrinted(run.Errors), used)
        << printed.size() << " whole in the file; " << run.Errors.toStdString();
    // The file could not grow: the limit on the size of the files the program writes stands in
    // for the full disk here, and the line names that limit (a user looking for a full disk would
    // find room), no printer went away.
    EXPECT_TRUE(run.Errors.contains("size limit") && run.Errors.contains(Port)) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("The disk is full")) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("No connection")) << run.Errors.toStdString();
    if (c.Keeper) {
      ASSERT_FALSE(printed.isEmpty());
      EXPECT_EQ(printed.last(), Number(printed.size()));
      EXPECT_EQ(StoredSerial(*c.Keeper), Number(used + 1));
    }
    ExpectNoLeftovers();
  }
}

// What /proc tells of a started program: whether it catches a signal, how many threads it
// runs, whether it mapped a library.
bool CatchesSignal(qint64 pid, int signal) {
  static const QRegularExpression caught(QStringLiteral("SigCgt:\\s*([0-9a-f]+)"));
  const auto match = caught.match(QString::fromLatin1(ReadAll(QStringLiteral("/proc/%1/status").arg(pid))));
  return match.hasMatch() && ((match.captured(1).toULongLong(nullptr, 16) >> (signal - 1)) & 1) != 0;
}
qsizetype Threads(qint64 pid) {
  return QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}
bool Mapped(qint64 pid, const char* library) {
  return ReadAll(QStringLiteral("/proc/%1/maps").arg(pid)).contains(library);
}

// A stop signal in the first moments of a print from the command line, before the label was
// even read, ends the run the ordinary way: status 1, the line that names the signal and says
// nothing was printed, no byte at the port and the counter kept in the label where it was. The
// moments are told by what /proc shows of the program; the first is a signal that waits for the
// program before its first instruction (its caller had the signal blocked, as a parent that
// blocks signals around starting a child leaves it).
TEST_F(KeptCounterOutcome, ASignalInTheFirstMomentsOfAStartEndsItWithStatusOne) {
  struct {
    const char* Name;
    int Signal;
    const char* SignalName;
    std::function<bool(qint64 pid)> Reached;  // null: blocked by the caller, sent at once
  } const cases[] = {
      {"pending before the first instruction", SIGTERM, "SIGTERM", nullptr},
      {"pending before the first instruction", SIGINT, "SIGINT", nullptr},
      {"once the handlers are in", SIGINT, "SIGINT", [](qint64 pid) { return CatchesSignal(pid, SIGINT); }},
      {"once the start runs a second thread", SIGTERM, "SIGTERM",
       [](qint64 pid) { return Threads(pid) > 1 || Mapped(pid, "libqoffscreen"); }},
      {"while the display platform loads", SIGHUP, "SIGHUP", [](qint64 pid) { return Mapped(pid, "libqoffscreen"); }},
      {"while the display platform loads", SIGQUIT, "SIGQUIT", [](qint64 pid) { return Mapped(pid, "libqoffscreen"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ", " + c.SignalName);
    WriteSharedCounterLabel(SharedCounterCases[0]);
    QFile::remove(Port);
    QProcess program;
    program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
    program.setWorkingDirectory(Root);
    const int signal = c.Signal;
    if (!c.Reached) {
      program.setChildProcessModifier([signal] {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, signal);
        sigprocmask(SIG_BLOCK, &blocked, nullptr);
      });
    }
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml;D;3;x"});
    TestEnv::TEndedWithScope ended{program};
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    QDeadlineTimer hangGuard(60000);
    if (c.Reached) {
      while (!c.Reached(pid) && program.state() == QProcess::Running && !hangGuard.hasExpired()) ::usleep(500);
      ASSERT_EQ(program.state(), QProcess::Running) << "the moment passed unseen";
    }
    ::kill(pid_t(pid), signal);
    const bool finished = program.waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    ASSERT_TRUE(finished) << "the signal did not end the run";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("stopped by %1").arg(c.SignalName)) &&
                errors.contains("nothing was printed"))
        << errors.toStdString();
    EXPECT_TRUE(ReadAll(Port).isEmpty());
    EXPECT_EQ(Kept(), Number(1));
    ExpectNoLeftovers();
  }
}

// Station A prints a parameter file of labels of about 2 KB to a printer that reads 2 KB a
// second while station B prints labels of the same counter, one run of five after another (the
// counter kept in the label file, or a global counter in the counter file). Stopped by SIGTERM,
// A tells as printed the labels its printer took, whatever B did to the counter meanwhile: the
// numbers A had and could not give back because B went on past them are skipped, never counted
// as printed, and no number prints twice.
TEST_F(KeptCounterOutcome, AStopTellsTheLabelsItsPrinterTookWhileAnotherStationSharesTheCounter) {
  for (const TSharedCounterCase& c : {SharedCounterCases[0], SharedCounterCases[2]}) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(c);
    WriteAll(Root + "/label.xml", OutcomeLabelXml({}, Counter(c.Extra) + LongLabelLines(40)));
    constexpr int Records = 60;
    WriteLines(Records);
    TestEnv::TLoopbackListener printer(TwoKilobytesASecondAfterTheFirstLabel());
    ASSERT_TRUE(printer.Listening());
    const auto stationA = Start(printer.PortName());
    ASSERT_TRUE(stationA->waitForStarted(30000));
    QStringList printedByB;
    int runsOfB = 0;
    QDeadlineTimer hangGuard(120000);
    while (stationA->state() != QProcess::NotRunning && !hangGuard.hasExpired() &&
           (runsOfB < 3 || Serials(printer.Receiving()).size() < 4)) {
      const QString port = Root + QStringLiteral("/b%1.prn").arg(runsOfB++);
      const auto stationB = Start(port, Root + "/label.xml;D;5;x");
      ASSERT_TRUE(stationB->waitForFinished(60000));
      EXPECT_EQ(stationB->exitCode(), 0) << stationB->readAllStandardError().constData();
      printedByB << Serials(ReadAll(port));
    }
    ASSERT_EQ(stationA->state(), QProcess::Running) << stationA->readAllStandardError().constData();
    ::kill(pid_t(stationA->processId()), SIGTERM);
    const bool finished = stationA->waitForFinished(20000);
    if (!finished) stationA->kill();
    stationA->waitForFinished(5000);
    ASSERT_TRUE(finished) << "SIGTERM did not end the print";
    EXPECT_EQ(stationA->exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(stationA->readAllStandardError());
    const QByteArray arrived = printer.Received();
    const QStringList tookWhole = Serials(arrived);
    ASSERT_FALSE(tookWhole.isEmpty());
    ASSERT_LT(tookWhole.size(), Records);
    const bool inFlight = TestEnv::ZplEndsInAPartOfALabel(arrived);
    EXPECT_EQ(LabelsToldPrinted(errors), tookWhole.size() + (inFlight ? 1 : 0))
        << tookWhole.size() << " whole labels arrived; " << errors.toStdString();
    // Every number once, and the counter goes on after all of them.
    const QStringList all = tookWhole + printedByB;
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(' ').toStdString();
    const int next = StoredSerial(c).toInt();
    for (const QString& number : all) EXPECT_LT(number.toInt(), next) << number.toStdString();
    ExpectNoLeftovers();
  }
}

}  // namespace
