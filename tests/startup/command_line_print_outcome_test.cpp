// What a calling script learns from a command-line print besides the job: the warnings on the
// error stream and the exit status, that nothing waits for an answer no one can give, that
// VLOPORTNAME does not end up in a saved label, and that the lines of a parameter file number
// their labels as prints one after the other from the designer do. The real program is
// started with VLOPORTNAME naming a file or a loopback TCP listener.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/command_line_outcome.h"
#include "support/file_size_limit.h"
#include "support/loopback_listener.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

TEST_F(CommandLinePrintOutcome, PeelOffWaitOnAPortWithoutStatusPrintsWithAWarning) {
  WriteAll(Root + "/label.xml", OutcomeLabelXml("<WaitForPeelOff>1</WaitForPeelOff>", {}));
  const TRun run = Run(Root + "/label.xml;D;2;Hello", Port);
  ASSERT_TRUE(run.Finished) << "the print waited for a status a file cannot give";
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("warning") && run.Errors.contains("peel-off wait") && run.Errors.contains(Port))
      << run.Errors.toStdString();
  // Said once for the job, not once for every label.
  EXPECT_EQ(run.Errors.count("peel-off wait"), 1) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(Port).count("^PQ"), 2);

  // The program-wide switch asks for the wait just as well.
  WriteAll(Root + "/plain.xml", OutcomeLabelXml({}, {}));
  WriteIni("[Settings]\r\nGlobalWaitForPeelOff=1\r\n");
  const TRun global = Run(Root + "/plain.xml;D;1;Hello", Port);
  ASSERT_TRUE(global.Finished);
  EXPECT_EQ(global.ExitCode, 0) << global.Errors.toStdString();
  EXPECT_TRUE(global.Errors.contains("peel-off wait")) << global.Errors.toStdString();
}

TEST_F(CommandLinePrintOutcome, PeelOffWaitOnASilentPrinterEndsWithAnError) {
  // A TCP printer that takes connections but never says a word.
  TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts});
  ASSERT_TRUE(printer.Listening());
  WriteIni("[WaitForPeelOff]\r\nStartupDelay=0\r\n");
  WriteAll(Root + "/label.xml", OutcomeLabelXml("<WaitForPeelOff>1</WaitForPeelOff>", {}));
  const TRun run = Run(Root + "/label.xml;D;1;Hello", printer.PortName());
  ASSERT_TRUE(run.Finished) << "the print still waits for a printer that never answers";
  EXPECT_NE(run.ExitCode, 0);
  EXPECT_TRUE(run.Errors.contains("printing from the command line failed") && run.Errors.contains("did not answer"))
      << run.Errors.toStdString();
}

// A printer that answers every status question at once, but with what cannot be used: the
// questions go over one connection with a pause between them, and the print ends with status 1
// after a bounded number of them, quoting the answer.
TEST_F(CommandLinePrintOutcome, PeelOffWaitOnGarbageOrAPausedPrinterEndsAfterPausedQuestions) {
  WriteIni("[WaitForPeelOff]\r\nStartupDelay=0\r\nPoolingInterval=100\r\n");
  WriteAll(Root + "/label.xml", OutcomeLabelXml("<WaitForPeelOff>1</WaitForPeelOff>", {}));
  struct {
    const char* Name;
    QByteArray Answer;  // to each ~HS
    const char* Told;
    const char* Quoted;
  } const cases[] = {
      {"garbage", "##garbage##\r\n##\r\n##\r\n", "cannot be read", "##garbage##"},
      {"paused",
       "\x02"
       "030,0,0,0245,000,0,0,1,000,0,0,0\x03\r\n\x02"
       "000,0,0,0,0,0,0,0,00000000,0,000\x03\r\n\x02"
       "1234,0\x03\r\n",
       "paused", "030,0,0,0245,000,0,0,1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> asked;
    TestEnv::TLoopbackListener printer({.Answer = [&](const QByteArray& arrived) {
      QByteArray reply;
      std::lock_guard<std::mutex> hold(mutex);
      for (qsizetype at = arrived.indexOf("~HS"); at >= 0; at = arrived.indexOf("~HS", at + 1)) {
        asked.push_back(std::chrono::steady_clock::now());
        reply += c.Answer;
      }
      return reply;
    }});
    ASSERT_TRUE(printer.Listening());
    const TRun run = Run(Root + "/label.xml;D;1;Hello", printer.PortName());
    ASSERT_TRUE(run.Finished) << "the print still asks a printer that keeps answering what cannot be used";
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Errors.contains(c.Told) && run.Errors.contains(c.Quoted)) << run.Errors.toStdString();
    const QByteArray job = printer.Received();
    EXPECT_FALSE(job.contains("Hello")) << "the label went out";
    const QList<QByteArray> connections = printer.Connections(0);
    EXPECT_EQ(
        std::count_if(connections.begin(), connections.end(), [](const QByteArray& b) { return b.contains("~HS"); }),
        1);
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_LE(asked.size(), 40u);
    for (size_t i = 1; i < asked.size(); ++i) EXPECT_GE(asked[i] - asked[i - 1], std::chrono::milliseconds(90)) << i;
  }
}

TEST_F(CommandLinePrintOutcome, LoadWarningsReachTheErrorStreamAndMissingObjectsHaveTheirStatus) {
  // A kind of object this program cannot make: the label prints without it.
  WriteAll(Root + "/unknown.xml",
           OutcomeLabelXml({}, "<Component><Type>77</Type><ID>5</ID><ObjectName>Mystery</ObjectName></Component>"));
  const TRun missing = Run(Root + "/unknown.xml;D;1;Hello", Port);
  ASSERT_TRUE(missing.Finished);
  EXPECT_EQ(missing.ExitCode, 3) << missing.Errors.toStdString();
  EXPECT_TRUE(missing.Errors.contains("warning") && missing.Errors.contains("77")) << missing.Errors.toStdString();
  EXPECT_FALSE(missing.Errors.contains("failed")) << missing.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Port).contains("Hello"));

  // A value read as its default: the job is what the label makes, so the status stays 0.
  WriteAll(Root + "/defaulted.xml", OutcomeLabelXml("<SensorType>9</SensorType>", {}));
  const TRun defaulted = Run(Root + "/defaulted.xml;D;1;Hello", Port);
  ASSERT_TRUE(defaulted.Finished);
  EXPECT_EQ(defaulted.ExitCode, 0) << defaulted.Errors.toStdString();
  EXPECT_TRUE(defaulted.Errors.contains("warning") && defaulted.Errors.contains("SensorType"))
      << defaulted.Errors.toStdString();
}

// A label that opened with a warning and then cannot print: the warning and the failure are
// lines of their own, each as the program writes its messages, and the status is the failure's.
TEST_F(CommandLinePrintOutcome, ALoadWarningAndTheFailureAfterItAreLinesOfTheirOwn) {
  WriteAll(Root + "/label.xml",
           OutcomeLabelXml("<SensorType>9</SensorType><FullDatabaseName>" + Root +
                               "/missing.accdb</FullDatabaseName><AccessTableName>test</AccessTableName>",
                           {}));
  const TRun run = Run(Root + "/label.xml;D;1;Hello", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  const QStringList lines = run.Errors.split(u'\n', Qt::SkipEmptyParts);
  const auto linesWith = [&](const char* text) { return lines.filter(QString::fromLatin1(text)); };
  ASSERT_EQ(linesWith("SensorType").size(), 1) << run.Errors.toStdString();
  EXPECT_TRUE(linesWith("SensorType").first().startsWith("verolant: warning: ")) << run.Errors.toStdString();
  ASSERT_EQ(linesWith("failed").size(), 1) << run.Errors.toStdString();
  EXPECT_TRUE(linesWith("failed").first().contains("missing.accdb")) << run.Errors.toStdString();
  EXPECT_FALSE(linesWith("failed").first().contains("SensorType")) << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Port).isEmpty());
}

TEST_F(CommandLinePrintOutcome, ASaveAfterThePrintKeepsTheLabelsPortNotTheJobFile) {
  // A counter kept in the label makes the print save the label.
  WriteAll(Root + "/label.xml",
           OutcomeLabelXml("<PortName>TCP_shelf-printer</PortName>", Counter("<SaveValue>1</SaveValue>")));
  WriteIni("[Settings]\r\nPortWithLabel=1\r\n");
  const TRun run = Run(Root + "/label.xml;D;1;Hello", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Port).contains("^SN")) << "the job went to the file VLOPORTNAME names";

  // Python's XML parser reads the saved label.
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import sys, xml.etree.ElementTree as E\n"
                                   "r = E.parse(sys.argv[1]).getroot()\n"
                                   "s = [c for c in r.iter('Component') if c.findtext('ObjectName') == 'Serial'][0]\n"
                                   "print(r.findtext('PortName')); print(s.findtext('Text'))\n",
                                   Root + "/label.xml"});
  ASSERT_TRUE(python.waitForFinished(TestEnv::HangGuardMs));
  const QStringList saved = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
  ASSERT_GE(saved.size(), 2) << python.readAllStandardError().constData();
  EXPECT_EQ(saved[0], "TCP_shelf-printer");
  EXPECT_EQ(saved[1], "000002") << "the counter was saved after the print";
}

// Three lines of quantity 2 print six labels numbered as three prints from the designer.
TEST_F(SharedCountersOutcome, TheLinesOfAParameterFileContinueTheCounter) {
  const QStringList continued{"000001", "000002", "000003", "000004", "000005", "000006"};
  struct TCase {
    const char* Name;
    QString Extra;
    bool CounterFile;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"kept in the label", "<SaveValue>1</SaveValue>", false, continued},
      {"global counter in the program INI",
       "<SaveValue>1</SaveValue><GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>", false,
       continued},
      {"global counter in a counter file",
       "<SaveValue>1</SaveValue><GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>", true,
       continued},
      // Not kept: each print starts again from the label's value, in the designer too.
      {"not kept, restarted on purpose", "", false, {"000001", "000002", "000001", "000002", "000001", "000002"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteSharedCounterLabel({c.Name, c.Extra, c.CounterFile});
    WriteAll(Root + "/label.par", "D;2;one\r\nD;2;two\r\nD;2;three\r\n");
    const TRun run = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(Port)), c.Expected) << ReadAll(Port).constData();
    if (c.CounterFile) {
      EXPECT_TRUE(ReadAll(Root + "/program/GlobalCounters.val").contains("Box=000007"));
    }
  }
}

}  // namespace

namespace {

// A label whose text Item takes the field col1 of its database's table "test".
QByteArray DatabaseLabel(const QString& database) {
  return OutcomeLabelXml(
      QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><AccessTableName>test</AccessTableName>").arg(database),
      QStringLiteral("<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
                     "<HeightMM>40</HeightMM><ObjectName>Item</ObjectName><Text>stored item</Text><Font>2</Font>"
                     "<Field>col1</Field></Component>"));
}

// Printed from the command line, a label bound to an Access file prints its current record; one
// whose database is missing or cut short fails with the reason and sends nothing, instead of
// printing its stored texts.
TEST_F(CommandLinePrintOutcome, DatabaseLabelsPrintTheirRecordOrFailWithoutPrinting) {
  const QByteArray access = ReadAll(TestEnv::Fixture("access/ace_numeric.accdb"));
  WriteAll(Root + "/shop.accdb", access);
  WriteAll(Root + "/cut.accdb", access.left(access.size() / 2 + 100));
  WriteAll(Root + "/bound.xml", DatabaseLabel(Root + "/shop.accdb"));
  const TRun bound = Run(Root + "/bound.xml;D;1;Hello", Port);
  ASSERT_TRUE(bound.Finished);
  EXPECT_EQ(bound.ExitCode, 0) << bound.Errors.toStdString();
  const QByteArray job = ReadAll(Port);
  EXPECT_TRUE(job.contains("some data")) << job.toStdString();
  EXPECT_FALSE(job.contains("stored item"));
  EXPECT_EQ(ReadAll(Root + "/shop.accdb"), access);  // the database is only read

  for (const char* database : {"missing.accdb", "cut.accdb"}) {
    QFile::remove(Port);
    WriteAll(Root + "/broken.xml", DatabaseLabel(Root + "/" + database));
    const TRun run = Run(Root + "/broken.xml;D;1;Hello", Port);
    ASSERT_TRUE(run.Finished) << database;
    EXPECT_EQ(run.ExitCode, 1) << database << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(database)) << run.Errors.toStdString();
    EXPECT_TRUE(ReadAll(Port).isEmpty()) << database;
  }
}

// A barcode whose value its symbology cannot encode shows "Incorrect value" on the label: the
// print stops with a message naming it instead of sending what the printer would misprint.
TEST_F(CommandLinePrintOutcome, ABarcodeValueItsSymbologyRefusesStopsThePrint) {
  struct {
    const char* Value;
    int ExitCode;
  } const cases[] = {{"LOT42", 0}, {"lot42", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    QFile::remove(Port);
    WriteAll(
        Root + "/label.xml",
        OutcomeLabelXml({}, QStringLiteral("<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM>"
                                           "<WidthMM>400</WidthMM><HeightMM>100</HeightMM><ObjectName>Lot</ObjectName>"
                                           "<Kind>0</Kind><Text>%1</Text><ThinBar>2</ThinBar></Component>")
                                .arg(QLatin1String(c.Value))));
    const TRun run = Run(Root + "/label.xml;D;1;Hello", Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Errors.toStdString();
    if (c.ExitCode == 0) {
      EXPECT_TRUE(ReadAll(Port).contains("Hello"));
      continue;
    }
    EXPECT_TRUE(run.Errors.contains("Incorrect value") && run.Errors.contains("Lot")) << run.Errors.toStdString();
    EXPECT_FALSE(ReadAll(Port).contains("Hello")) << "the label went out";
  }
}

}  // namespace

// Counters that several scripts or workstations share: every number printed once, none
// skipped, whatever fails.
namespace {

// Four scripts print the same label at the same moment, 200 labels each (a parameter file of
// 100 lines of two): together they print 800 numbers, each once, none left out. Each
// program's end is awaited within a limit only a hang reaches.
TEST_F(SharedCountersOutcome, FourProcessesPrintingAtOnceTakeEachNumberOnce) {
  constexpr int Processes = 4, Lines = 100, PerLine = 2;
  QByteArray parameters;
  for (int line = 0; line < Lines; ++line) parameters += "D;2;x\r\n";
  for (const TSharedCounterCase& c : SharedCounterCases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(c);
    WriteAll(Root + "/label.par", parameters);
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < Processes; ++i) {
      QFile::remove(Root + QStringLiteral("/job%1.prn").arg(i));
      auto program = std::make_unique<QProcess>();
      program->setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Root + QStringLiteral("/job%1.prn").arg(i)));
      program->setWorkingDirectory(Root);
      program->start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml"});
      programs.push_back(std::move(program));
    }
    QDeadlineTimer hangGuard(240000);
    for (auto& program : programs) {
      const bool finished = program->waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
      if (!finished) program->kill();
      program->waitForFinished(5000);
      EXPECT_TRUE(finished) << "hung";
      EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().constData();
    }
    QStringList printed;
    for (int i = 0; i < Processes; ++i) printed << Serials(ReadAll(Root + QStringLiteral("/job%1.prn").arg(i)));
    const int total = Processes * Lines * PerLine;
    QStringList twice, missing;
    for (int n = 1; n <= total; ++n) {
      const QString number = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
      const auto count = printed.count(number);
      if (count == 0) missing << number;
      if (count > 1) twice << number;
    }
    EXPECT_EQ(printed.size(), total);
    EXPECT_TRUE(twice.isEmpty()) << twice.size() << " printed twice: " << twice.join(' ').toStdString();
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " never printed: " << missing.join(' ').toStdString();
    EXPECT_EQ(StoredSerial(c), QStringLiteral("%1").arg(total + 1, 6, 10, QLatin1Char('0')));
    ExpectNoLeftovers();
  }
}

// A named pipe in place of the counters file held the print in its open for ever, deaf to the
// stop signals: the print fails at once naming it, with status 1, and nothing goes out.
TEST_F(SharedCountersOutcome, ANamedPipeAsTheCountersFileFailsThePrintAtOnce) {
  WriteSharedCounterLabel(SharedCounterCases[2]);
  const QString keeper = Root + "/program/GlobalCounters.val";
  ASSERT_TRUE(QFile::remove(keeper));
  ASSERT_EQ(::mkfifo(QFile::encodeName(keeper).constData(), 0600), 0);
  QFile::remove(Port);
  const TRun run = Run(Root + "/label.xml;D;2;x", Port);
  ASSERT_TRUE(run.Finished) << "the print waits on the counters file";
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains(keeper + " is a named pipe, not a file, and is not read"))
      << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Port).isEmpty());
}

// On a full disk the label that keeps its counter cannot be saved: the print stops before
// anything goes out, the label file stays as it was, and the next print (with room again)
// prints the number that never went out.
TEST_F(SharedCountersOutcome, ALabelThatCannotBeSavedPrintsNothing) {
  const TSharedCounterCase& kept = SharedCounterCases[0];
  WriteSharedCounterLabel(kept);
  // The label (a long comment in it) is larger than the disk lets a file grow; the job fits.
  constexpr rlim_t Room = 1024;
  WriteAll(Root + "/label.xml", ReadAll(Root + "/label.xml") + "<!-- " + QByteArray(Room, 'x') + " -->\n");
  const QByteArray before = ReadAll(Root + "/label.xml");
  TRun run;
  {
    TestEnv::TFileSizeLimit fullDisk(Room);
    run = Run(Root + "/label.xml;D;1;Hello", Port);
  }
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Errors.contains("nothing was printed") && run.Errors.contains(Root + "/label.xml"))
      << run.Errors.toStdString();
  EXPECT_TRUE(Serials(ReadAll(Port)).isEmpty()) << "a number went out unsaved";
  EXPECT_TRUE(ReadAll(Root + "/label.xml") == before);
  ExpectNoLeftovers();

  run = Run(Root + "/label.xml;D;1;Hello", Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_EQ(Serials(ReadAll(Port)), QStringList{"000001"});
  EXPECT_EQ(StoredSerial(kept), "000002");
  EXPECT_GT(ReadAll(Root + "/label.xml").size(), qsizetype(Room)) << "the saved label fits the full disk";
  EXPECT_LT(ReadAll(Port).size(), qsizetype(Room)) << "the job does not fit the full disk";
}

// The failure's line joins its reason and what was printed before it as one sentence: a
// reason that ends a sentence of its own ("Cannot open port: ...!", a system error's full stop)
// never leaves its stop in front of the ";" that joins them, in English and in German.
TEST_F(KeptCounterOutcome, AFailureLineJoinsItsReasonAndTheCountWithoutAStopBeforeTheJoin) {
  const TSharedCounterCase& kept = SharedCounterCases[0];
  const QString closedTcpPort = [] {
    TestEnv::TLoopbackListener gone;
    return gone.PortName();  // nobody listens there once the listener is gone
  }();
  struct {
    const char* Name;
    const char* Language;
    QString Port;
    rlim_t Room;  // bytes a file may grow to (0: no limit)
    int Lines;    // 0: one record from the command line
  } const cases[] = {
      {"a file port in a folder that is not there", "EN", "/nonexistent-folder/job.prn", 0, 0},
      {"a file port in a folder that is not there", "DE", "/nonexistent-folder/job.prn", 0, 0},
      {"a TCP printer nobody listens for", "EN", closedTcpPort, 0, 0},
      {"a label that cannot be saved on a full disk", "EN", {}, 1024, 0},
      {"a label that cannot be saved on a full disk", "DE", {}, 1024, 0},
      {"a job file on a disk that fills up", "EN", {}, 20000, 2000},
  };
  static const QRegularExpression stopBeforeJoin(QStringLiteral(R"([.!?]\s*;)"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " (" + c.Language + ")");
    ASSERT_TRUE(TestEnv::WriteInstallationKey(Root, false, c.Language));
    WriteSharedCounterLabel(kept);
    QFile::remove(Port);
    if (c.Room == 1024)  // the label (a long comment in it) is larger than the disk lets a file grow
      WriteAll(Root + "/label.xml", ReadAll(Root + "/label.xml") + "<!-- " + QByteArray(2048, 'x') + " -->\n");
    if (c.Lines > 0) WriteLines(c.Lines);
    const QString argument = c.Lines > 0 ? Root + "/label.xml" : Root + "/label.xml;D;1;Hello";
    TRun run;
    {
      std::optional<TestEnv::TFileSizeLimit> fullDisk;
      if (c.Room > 0) fullDisk.emplace(c.Room);
      run = Run(argument, c.Port.isEmpty() ? Port : c.Port);
    }
    QFile::remove(Root + "/label.par");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    const QString told = QString(c.Language) == "DE" ? QStringLiteral("; nichts wurde gedruckt")
                         : c.Lines > 0               ? QStringLiteral("; labels printed before the failure: ")
                                                     : QStringLiteral("; nothing was printed");
    EXPECT_TRUE(run.Errors.contains(told)) << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains(stopBeforeJoin)) << run.Errors.toStdString();
  }
}

// A network printer that resets its connection after three labels of a parameter file of five:
// the print fails, the counter stands after the three the printer took, and the next print
// goes on from there: no number printed twice, none lost.
TEST_F(SharedCountersOutcome, APrinterThatDiesMidRunKeepsTheCounterAtWhatItTook) {
  // Each label is larger than the printer's stack holds (its small receive buffer, which Linux
  // doubles, and one read of it), so the program is still handing over the fourth label when
  // the printer dies, however fast this machine makes the labels: the kernel cannot have
  // confirmed the whole job before the reset.
  constexpr int PrinterStack = 4096;
  const QByteArray padding(16 * PrinterStack, 'x');
  QByteArray lines;
  for (const char* name : {"one", "two", "three", "four", "five"})
    lines += QByteArray("D;1;") + name + padding + "\r\n";
  for (const TSharedCounterCase& c : SharedCounterCases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(c);
    WriteAll(Root + "/label.par", lines);
    TestEnv::TLoopbackListener printer({.ReceiveBuffer = PrinterStack, .ResetWhen = [](const QByteArray& received) {
                                          return Serials(received).size() >= 3;
                                        }});
    ASSERT_TRUE(printer.Listening());
    TRun run = Run(Root + "/label.xml", printer.PortName());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    // A reset connection is no connection.
    EXPECT_TRUE(run.Errors.contains("No connection to the printer")) << run.Errors.toStdString();
    // The read that brought the third label's end cannot hold the whole fourth.
    const QStringList took = Serials(printer.Received());
    EXPECT_EQ(took, (QStringList{"000001", "000002", "000003"}));
    // The label after the last one taken was in flight when the printer died: its number is
    // used only when the printer may have it (every byte handed over, none confirmed), never
    // printed twice.
    const QString next = StoredSerial(c);
    const int afterTaken = int(took.size()) + 1;
    EXPECT_TRUE(next.toInt() == afterTaken || next.toInt() == afterTaken + 1) << next.toStdString();
    // The labels it says printed are those the counter moved for: at least those the printer
    // read, and the one in flight when the printer may have it.
    EXPECT_EQ(LabelsToldPrinted(run.Errors), next.toInt() - 1) << run.Errors.toStdString();

    QFile::remove(Port);
    WriteAll(Root + "/label.par", "D;2;again\r\n");
    run = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const int first = next.toInt();
    EXPECT_EQ(Serials(ReadAll(Port)), (QStringList{QStringLiteral("%1").arg(first, 6, 10, QLatin1Char('0')),
                                                   QStringLiteral("%1").arg(first + 1, 6, 10, QLatin1Char('0'))}));
    ExpectNoLeftovers();
  }
}

}  // namespace

// A counter kept in the label file while scripts stop, printers die and locks are left behind.
namespace {

// SIGTERM (a service manager's stop), SIGINT (Ctrl+C), SIGHUP (a closing terminal) and SIGQUIT
// end a long print after the label in progress: the status says it failed, and the counter in
// the label file stands after exactly the labels the printer received, so the next print goes
// on without a gap or a repeat.
TEST_F(KeptCounterOutcome, ASignalEndsALongPrintWithTheCounterAtWhatThePrinterGot) {
  constexpr int Lines = 20000;
  const std::pair<int, const char*> stopSignals[] = {
      {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
  for (const auto& [signal, name] : stopSignals) {
    SCOPED_TRACE(name);
    WriteSharedCounterLabel(SharedCounterCases[0]);
    WriteLines(Lines);
    TestEnv::TLoopbackListener printer;
    ASSERT_TRUE(printer.Listening());
    const auto program = Start(printer.PortName());
    // Stopped once labels are coming in.
    QDeadlineTimer hangGuard(120000);
    while (Kept().toInt() < 20 && !hangGuard.hasExpired() && program->state() != QProcess::NotRunning)
      program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running) << program->readAllStandardError().constData();
    ::kill(pid_t(program->processId()), signal);
    const bool finished = program->waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
    if (!finished) program->kill();
    ASSERT_TRUE(finished) << "the signal did not end the print";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    const QByteArray errors = program->readAllStandardError();
    EXPECT_TRUE(errors.contains(QByteArray("stopped by ") + name)) << errors.constData();
    const QStringList received = Serials(printer.Received());
    ASSERT_FALSE(received.isEmpty());
    EXPECT_LT(received.size(), Lines);
    EXPECT_EQ(received.last(), Number(received.size()));
    EXPECT_EQ(Kept(), Number(received.size() + 1));
    ExpectNoLeftovers();
  }
}

// A printer that stops taking bytes (it never reads, and its buffer is full): the kernel took
// labels into its own send buffer that never reached the printer. The print fails once the
// printer took nothing more for the network stall limit (set short in the INI), says so rather
// than that there is no connection, and the counter moves only for the labels the printer's TCP
// stack took and the one in flight; the line tells that move as the labels printed. The kernel
// takes every line before the printer is found to have stopped, at the end of the file: the
// numbers of the records the printer never got are taken back from each keeper of the counter.
TEST_F(KeptCounterOutcome, APrinterThatNeverReadsMovesTheCounterOnlyForWhatItTook) {
  constexpr int Lines = 300;
  for (const TSharedCounterCase& c : SharedCounterCases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(c);
    WriteLines(Lines);
    WriteIni("[Settings]\r\nWriteTotalTimeoutConstant=2000\r\n");
    TestEnv::TLoopbackListener printer({.Peer = TestEnv::TLoopbackListener::NeverAccepts, .ReceiveBuffer = 4096});
    ASSERT_TRUE(printer.Listening());
    const TRun run = Run(Root + "/label.xml", printer.PortName());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    // It took labels before it stopped: "nothing" would not be true.
    EXPECT_TRUE(run.Errors.contains("The printer stopped taking data: it took nothing more for 2 seconds (" +
                                    printer.PortName() + ")"))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("No connection")) << run.Errors.toStdString();
    // What the printer's stack took, read now that the program is gone.
    const QByteArray took = printer.TakeWhatTheStackHeld();
    const QStringList printed = Serials(took);
    ASSERT_FALSE(printed.isEmpty()) << took.constData();
    ASSERT_LT(printed.size(), Lines);
    // No number the printer took is printed again; the label in flight, of which the printer
    // took a part, counts as used.
    const bool inFlight = TestEnv::ZplEndsInAPartOfALabel(took);
    const int moved = StoredSerial(c).toInt() - 1;
    EXPECT_EQ(moved, printed.size() + (inFlight ? 1 : 0)) << took.constData();
    EXPECT_EQ(LabelsToldPrinted(run.Errors), moved) << run.Errors.toStdString();
    ExpectNoLeftovers();
  }
}

// A named pipe's reader that takes the program's ZPL II byte by byte until the given number of
// labels and a few bytes of the next arrived (a label and a part of the next), then reads no more.
struct TPipeReaderTakingLabels {
  int Reader = -1;
  QByteArray Took;
  bool PartTaken = false;

  bool Open(const QString& pipe) {
    QFile::remove(pipe);
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0) return false;
    Reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return Reader >= 0;
  }
  void ReadUpTo(int labels) {
    char byte = 0;
    while (!PartTaken && ::read(Reader, &byte, 1) == 1) {
      Took += byte;
      if (Took.endsWith("^XZ") && Serials(Took).size() == labels) {
        for (int more = 0; more < 5;)
          if (::read(Reader, &byte, 1) == 1) Took += byte, ++more;
        PartTaken = true;
      }
    }
  }
  void Close() {
    if (Reader >= 0) ::close(Reader);
    Reader = -1;
  }
};

// A named pipe whose reader takes nine labels and a part of the tenth and goes away while the
// pipe still holds several labels it never read: the print fails saying that nobody reads the pipe, and
// the counter moves, and the line tells as printed, only the labels the reader took and the one
// it took a part of.
TEST_F(KeptCounterOutcome, ANamedPipeWhoseReaderGoesAwayCountsOnlyWhatItTook) {
  constexpr int Lines = 2000;
  for (const TSharedCounterCase& c : SharedCounterCases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(c);
    WriteLines(Lines);
    const QString pipe = Root + "/printer.pipe";
    TPipeReaderTakingLabels reader;
    ASSERT_TRUE(reader.Open(pipe));
    const TRun run =
        TestEnv::RunProgram({Root + "/label.xml"}, TestEnv::CommandLineEnvironment(Root, pipe), Root, 120000, [&] {
          if (reader.Reader < 0) return;
          reader.ReadUpTo(9);
          // Gone once several labels it never reads wait in the pipe (a label is some 200 bytes).
          int unread = 0;
          if (reader.PartTaken && ::ioctl(reader.Reader, FIONREAD, &unread) == 0 && unread >= 1000) reader.Close();
        });
    reader.Close();
    const QByteArray& took = reader.Took;
    ASSERT_TRUE(run.Finished);
    ASSERT_TRUE(reader.PartTaken) << took.constData();
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("Nobody reads the named pipe " + pipe)) << run.Errors.toStdString();
    ASSERT_EQ(Serials(took).size(), 9);
    ASSERT_TRUE(TestEnv::ZplEndsInAPartOfALabel(took));
    EXPECT_EQ(StoredSerial(c), Number(11));
    EXPECT_EQ(LabelsToldPrinted(run.Errors), 10) << run.Errors.toStdString();
    ExpectNoLeftovers();
  }
}

// What a named pipe holds, read without taking it from the pipe (tee(2) into a pipe of its own).
QByteArray UnreadInPipe(int reader) {
  int scratch[2];
  if (::pipe2(scratch, O_NONBLOCK | O_CLOEXEC) != 0) return {};
  QByteArray held;
  const ssize_t n = ::tee(reader, scratch[1], 1 << 16, SPLICE_F_NONBLOCK);
  for (char buffer[4096]; n > 0 && held.size() < n;) {
    const ssize_t got = ::read(scratch[0], buffer, sizeof buffer);
    if (got <= 0) break;
    held.append(buffer, got);
  }
  ::close(scratch[0]);
  ::close(scratch[1]);
  return held;
}

// A named pipe whose reader takes a label and a part of the next and goes away once the program
// wrote the rest of the file into the pipe: the print does not end as if the reader had every
// label; it waits for the reader, fails saying that nobody reads the pipe, and the counter
// moves, and the line tells as printed, only for what the reader took.
TEST_F(KeptCounterOutcome, ANamedPipeWhoseReaderGoesAwayAfterTheLastLabelCountsOnlyWhatItTook) {
  WriteSharedCounterLabel(SharedCounterCases[0]);
  WriteLines(3);
  const QString pipe = Root + "/printer.pipe";
  TPipeReaderTakingLabels reader;
  ASSERT_TRUE(reader.Open(pipe));
  bool sawAll = false;
  const TRun run =
      TestEnv::RunProgram({Root + "/label.xml"}, TestEnv::CommandLineEnvironment(Root, pipe), Root, 120000, [&] {
        if (reader.Reader < 0) return;
        reader.ReadUpTo(1);
        // Gone once the last of the three labels waits in the pipe.
        if (reader.PartTaken && Serials(reader.Took + UnreadInPipe(reader.Reader)).size() == 3) {
          sawAll = true;
          reader.Close();
        }
      });
  reader.Close();
  ASSERT_TRUE(run.Finished);
  ASSERT_TRUE(reader.PartTaken) << reader.Took.constData();
  EXPECT_TRUE(sawAll) << "the reader saw the three labels in the pipe";
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("Nobody reads the named pipe " + pipe)) << run.Errors.toStdString();
  EXPECT_EQ(Kept(), Number(3));
  EXPECT_EQ(LabelsToldPrinted(run.Errors), 2) << run.Errors.toStdString();
}

// A network printer that stops reading for longer than a few seconds (a paper or ribbon change,
// the pause key, a large graphic) keeps its job: the print goes on when it reads again, every
// label arrives once and the counter stands after the last.
TEST_F(KeptCounterOutcome, APrinterThatPausesForSecondsGetsEveryLabel) {
  constexpr int Lines = 300;
  WriteLines(Lines);
  bool paused = false;
  TestEnv::TLoopbackListener printer({.ReceiveBuffer = 4096, .WaitBeforeRead = [&paused](const QByteArray& received) {
                                        if (paused || received.size() < 2000) return 0;
                                        paused = true;
                                        return 8000;
                                      }});
  ASSERT_TRUE(printer.Listening());
  const TRun run = Run(Root + "/label.xml", printer.PortName());
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QStringList received = Serials(printer.Received());
  QStringList expected;
  for (int n = 1; n <= Lines; ++n) expected << Number(n);
  EXPECT_EQ(received, expected);
  EXPECT_EQ(Kept(), Number(Lines + 1));
  ExpectNoLeftovers();
}

// A network printer that dies in the middle of a label: it reads twenty labels and a part of the
// next, then resets the connection, its stack acknowledging late (a delayed acknowledgement), so
// the bytes it read last may never have been acknowledged. The label it took a part of counts as
// printed: the line tells it, the counter stands after it, and the next print goes on after it,
// never printing its number again.
TEST_F(KeptCounterOutcome, APrinterThatResetsInTheMiddleOfALabelCountsThatLabelAsPrinted) {
  constexpr int Lines = 60;
  constexpr int Whole = 20;
  // Labels of about 1.3 KB: each cut falls inside the twenty-first.
  const QByteArray label = OutcomeLabelXml({}, Counter("<SaveValue>1</SaveValue>") + LongLabelLines(20));
  WriteLines(Lines);
  // The job's bytes, as a print to a file makes them: where the twentieth label ends.
  WriteAll(Root + "/label.xml", label);
  const TRun toFile = Run(Root + "/label.xml", Port);
  ASSERT_TRUE(toFile.Finished);
  ASSERT_EQ(toFile.ExitCode, 0) << toFile.Errors.toStdString();
  const QByteArray job = ReadAll(Port);
  qsizetype twentieth = 0;
  for (int n = 0; n < Whole; ++n) twentieth = job.indexOf("^XZ", job.indexOf("^PQ", twentieth)) + 3;
  ASSERT_EQ(Serials(job.left(twentieth)).size(), Whole);
  for (const int into : {10, 100, 607}) {
    SCOPED_TRACE(into);
    WriteAll(Root + "/label.xml", label);
    TestEnv::TLoopbackListener printer({.ResetAt = twentieth + into, .HoldsAcknowledgements = true});
    ASSERT_TRUE(printer.Listening());
    const TRun run = Run(Root + "/label.xml", printer.PortName());
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    ASSERT_EQ(printer.Received(), job.left(twentieth + into));
    const int told = LabelsToldPrinted(run.Errors);
    EXPECT_GE(told, Whole + 1) << run.Errors.toStdString();
    EXPECT_EQ(Kept(), Number(told + 1)) << run.Errors.toStdString();

    QFile::remove(Port);
    WriteLines(1);
    const TRun again = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(again.Finished);
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(Port)), QStringList{Number(told + 1)});
    WriteLines(Lines);
  }
}

// SIGTERM while a printer reads slowly (2 KB a second) ends the print at once instead of after
// the label it is reading: the label being sent is given up and counts as used, the counter
// stands after the labels the printer took whole and that one, the line tells as many printed,
// and the next print prints none of them again. Labels of many lines are given up in the middle
// of their record; small ones are all in the kernel by then, and are given up where the file's
// end waits for the printer: the line tells what the printer took, not what the kernel was
// handed.
TEST_F(KeptCounterOutcome, ASignalEndsAPrintToASlowPrinterWithoutWaitingForTheLabel) {
  struct {
    const char* Name;
    int LabelLines;
    int Records;
    int StopOnceReserved;  // the records whose numbers the label file holds when the signal comes
  } const cases[] = {
      {"labels of many lines", 1500, 10, 1},
      {"small labels the kernel holds", 0, 60, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString lines;
    for (int i = 0; i < c.LabelLines; ++i)
      lines += QStringLiteral(
                   "<Component><Type>3</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM><WidthMM>300</WidthMM>"
                   "<HeightMM>20</HeightMM><ObjectName>Line%1</ObjectName><Text>line %1 of a long label</Text>"
                   "<Font>2</Font></Component>")
                   .arg(i + 10)
                   .arg(20 + i % 200);
    WriteAll(Root + "/label.xml", OutcomeLabelXml({}, Counter("<SaveValue>1</SaveValue>") + lines));
    WriteLines(c.Records);
    TestEnv::TLoopbackListener printer(TwoKilobytesASecondAfterTheFirstLabel());
    ASSERT_TRUE(printer.Listening());
    const auto program = Start(printer.PortName());
    QDeadlineTimer hangGuard(120000);
    while ((Serials(printer.Receiving()).isEmpty() || Kept().toInt() <= c.StopOnceReserved) &&
           !hangGuard.hasExpired() && program->state() != QProcess::NotRunning)
      program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running)
        << program->exitCode() << " " << program->readAllStandardError().constData();
    ::kill(pid_t(program->processId()), SIGTERM);
    // A label of many lines takes the printer more than half a minute; the stop ends the print
    // well before.
    const bool finished = program->waitForFinished(20000);
    if (!finished) program->kill();
    program->waitForFinished(5000);
    ASSERT_TRUE(finished) << "SIGTERM waited for the label in progress";
    EXPECT_EQ(program->exitCode(), 1);
    const QByteArray errors = program->readAllStandardError();
    EXPECT_TRUE(errors.contains("stopped by SIGTERM")) << errors.constData();
    const QByteArray arrived = printer.Received();
    const QStringList took = Serials(arrived);
    ASSERT_FALSE(took.isEmpty());
    ASSERT_LT(took.size(), c.Records);
    // The label in flight, of which the printer took a part, counts as used.
    const bool inFlight = TestEnv::ZplEndsInAPartOfALabel(arrived);
    const int next = Kept().toInt();
    EXPECT_EQ(next, took.size() + (inFlight ? 2 : 1)) << took.size() << " arrived";
    EXPECT_EQ(LabelsToldPrinted(QString::fromLocal8Bit(errors)), next - 1) << errors.constData();
    ExpectNoLeftovers();

    QFile::remove(Port);
    WriteLines(2);
    const TRun again = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(again.Finished);
    EXPECT_EQ(again.ExitCode, 0) << again.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(Port)), (QStringList{Number(next), Number(next + 1)}));
    WriteSharedCounterLabel(SharedCounterCases[0]);
  }
}

// A lock file left behind by a program killed while it made it (empty), or by a process that
// held the label's lock and was killed: the next print takes it over at once.
TEST_F(KeptCounterOutcome, ALockLeftBehindDoesNotHoldThePrint) {
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "of a killed process");
    QFile::remove(Port);
    if (empty) {
      WriteAll(Root + "/label.xml.lock", "");
    } else {
      QProcess holder;
      holder.start(TestEnv::Python(), {"-c",
                                       "import fcntl, os, sys, time\n"
                                       "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)\n"
                                       "fcntl.lockf(fd, fcntl.LOCK_EX)\n"
                                       "os.write(fd, b'1\\nverolant\\nhost\\n')\n"
                                       "print('locked', flush=True)\n"
                                       "time.sleep(600)\n",
                                       Root + "/label.xml.lock"});
      ASSERT_TRUE(holder.waitForReadyRead(TestEnv::HangGuardMs));
      holder.kill();
      holder.waitForFinished(TestEnv::HangGuardMs);
    }
    ASSERT_TRUE(QFileInfo::exists(Root + "/label.xml.lock"));
    const TRun run = Run(Root + "/label.xml;D;2;x", Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_FALSE(Serials(ReadAll(Port)).isEmpty());
    ExpectNoLeftovers();
  }
}

// A parameter file without a line to print (empty, or nothing but line ends and blanks, as an
// export that is rewriting it leaves it) ends the run at once: no label, the counter where it
// was, and a line that says why. Blank lines after a printed one are no line to show either:
// the run ends with the labels printed instead of waiting in a designer nobody sees.
TEST_F(KeptCounterOutcome, AParameterFileWithoutLinesEndsAtOnceAndPrintsNothing) {
  const struct {
    const char* Name;
    QByteArray Bytes;
    int Status;
    QStringList Printed;
  } cases[] = {
      {"0 bytes", "", 1, {}},
      {"line ends only", "\r\n\n\r", 1, {}},
      {"blanks and tabs only", " \r\n\t\n \t ", 1, {}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", 1, {}},
      {"blank lines after a printed line", "D;1;x\r\n \r\n\t\r\n", 0, {Number(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteSharedCounterLabel(SharedCounterCases[0]);
    QFile::remove(Port);
    WriteAll(Root + "/label.par", c.Bytes);
    const TRun run = Run(Root + "/label.xml", Port);
    ASSERT_TRUE(run.Finished) << "the run waits in a designer nobody sees";
    EXPECT_EQ(run.ExitCode, c.Status) << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(Port)), c.Printed);
    EXPECT_EQ(Kept(), Number(c.Printed.size() + 1));
    if (c.Status != 0) {
      EXPECT_TRUE(run.Errors.contains("printing from the command line failed") &&
                  run.Errors.contains("holds no lines") && run.Errors.contains(Root + "/label.par"))
          << run.Errors.toStdString();
    }
    ExpectNoLeftovers();
  }
}

// Four stations print the same label at once: the label's lock is held only while a batch's
// numbers are taken, and a station that wants it again waits behind the others, so every
// station prints all along (none finishes before another began) and every number goes once.
TEST_F(KeptCounterOutcome, FourStationsPrintingOneLabelAllProgress) {
  constexpr int Stations = 4, Lines = 300;
  WriteLines(Lines);
  std::vector<std::unique_ptr<QProcess>> programs;
  for (int i = 0; i < Stations; ++i) programs.push_back(Start(Root + QStringLiteral("/job%1.prn").arg(i)));
  QDeadlineTimer hangGuard(240000);
  const std::vector<QStringList> printed = AwaitStations(programs, hangGuard);
  QStringList all;
  for (const QStringList& station : printed) {
    ASSERT_EQ(station.size(), Lines);
    all << station;
  }
  all.sort();
  all.removeDuplicates();
  EXPECT_EQ(all.size(), Stations * Lines) << "a number was printed twice";
  EXPECT_EQ(Kept(), Number(Stations * Lines + 1));
  for (int i = 0; i < Stations; ++i) {
    for (int j = 0; j < Stations; ++j) {
      if (i == j) continue;
      EXPECT_LT(printed[size_t(i)].first(), printed[size_t(j)].last())
          << "station " << j << " finished before station " << i << " printed";
    }
  }
  ExpectNoLeftovers();
}

// An editor that saves the label by renaming it away (label.xml to label.xml~) and writing a new
// label.xml leaves a moment without the name, several times a second here. Stations printing
// the label meanwhile look again for the name when a batch takes its numbers in that moment:
// every station prints all its lines and every number goes once.
TEST_F(KeptCounterOutcome, StationsGoOnThroughSavesThatRenameTheLabelAway) {
  constexpr int Stations = 4, Lines = 150;
  WriteLines(Lines);
  std::vector<std::unique_ptr<QProcess>> programs;
  for (int i = 0; i < Stations; ++i) programs.push_back(Start(Root + QStringLiteral("/job%1.prn").arg(i)));
  // The editor starts once every station has its label open and prints.
  QDeadlineTimer hangGuard(240000);
  const auto allPrinting = [&] {
    for (int i = 0; i < Stations; ++i)
      if (QFileInfo(Root + QStringLiteral("/job%1.prn").arg(i)).size() == 0) return false;
    return true;
  };
  while (!allPrinting() && !hangGuard.hasExpired()) programs.front()->waitForFinished(20);
  QProcess editor;
  editor.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import os,random,sys,time\n"
                                                  "label,stop=sys.argv[1],sys.argv[2]\n"
                                                  "saves=0\n"
                                                  "while not os.path.exists(stop):\n"
                                                  "  os.rename(label,label+'~')\n"
                                                  "  data=open(label+'~','rb').read()\n"
                                                  "  time.sleep(0.002)\n"
                                                  "  with open(label,'wb') as f: f.write(data)\n"
                                                  "  saves+=1\n"
                                                  "  time.sleep(random.uniform(0.05,0.25))\n"
                                                  "print(saves)\n"),
                                   Root + "/label.xml", Root + "/stop"});
  ASSERT_TRUE(editor.waitForStarted(10000));
  const std::vector<QStringList> printed = AwaitStations(programs, hangGuard);
  WriteAll(Root + "/stop", "");
  ASSERT_TRUE(editor.waitForFinished(TestEnv::HangGuardMs));
  const int saves = editor.readAllStandardOutput().trimmed().toInt();
  EXPECT_GE(saves, 5) << "the stations ended before the editor saved a few times";
  QStringList all;
  for (const QStringList& station : printed) {
    EXPECT_EQ(station.size(), Lines);
    all << station;
  }
  const qsizetype total = all.size();
  all.removeDuplicates();
  EXPECT_EQ(all.size(), total) << "a number was printed twice";
  EXPECT_EQ(Kept(), Number(total + 1));
}

}  // namespace
