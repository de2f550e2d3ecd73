// What a calling script learns from a command-line print besides the job: the warnings on the
// error stream and the exit status, that nothing waits for an answer no one can give, that
// VLOPORTNAME does not end up in a saved label, and that the lines of a parameter file number
// their labels as prints one after the other from the designer do. The real program is
// started with VLOPORTNAME naming a file or a loopback TCP listener.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "support/loopback_listener.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm with a text Name and the given objects.
QByteArray OutcomeLabelXml(const QString& settings, const QString& components) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns>%1<Components>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font></Component>"
             "%2</Components></Verolant>")
      .arg(settings, components)
      .toUtf8();
}

// A printer-font counter named Serial that starts at 000001.
QString Counter(const QString& extra) {
  return QStringLiteral(
             "<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>000001</Text><Font>2</Font>"
             "<IsCounter>1</IsCounter><Step>1</Step>%1</Component>")
      .arg(extra);
}

// The serial numbers a ZPL II job prints: each format's ^SN start counted up over its ^PQ.
QStringList Serials(const QByteArray& job) {
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression serial(QStringLiteral(R"(\^SN([0-9]+),([0-9]+))"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9]+))"));
  QStringList serials;
  for (auto it = format.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
    const QString body = it.next().captured(1);
    const auto sn = serial.match(body);
    if (!sn.hasMatch()) continue;
    const int count = pq.match(body).captured(1).toInt();
    const QString start = sn.captured(1);
    for (int n = 0; n < count; ++n)
      serials << QStringLiteral("%1").arg(start.toLongLong() + n * sn.captured(2).toLongLong(), start.size(), 10,
                                          QLatin1Char('0'));
  }
  return serials;
}

class CommandLinePrintOutcome : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-outcome");
    // English texts, the INI in the program folder, parameter 1 fills Name.
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    WriteIni();
    Port = Root + "/job.prn";
  }

  void WriteIni(const QByteArray& more = {}) {
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n" + more);
  }

  using TRun = TestEnv::TProgramRun;
  TRun Run(const QString& argument, const QString& port) const {
    return TestEnv::RunProgram({argument}, TestEnv::CommandLineEnvironment(Root, port), Root);
  }

  QString Root, Port;
};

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
    EXPECT_EQ(std::count_if(connections.begin(), connections.end(), [](const QByteArray& b) { return b.contains("~HS"); }),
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
  python.start("python3", {"-c",
                           "import sys, xml.etree.ElementTree as E\n"
                           "r = E.parse(sys.argv[1]).getroot()\n"
                           "s = [c for c in r.iter('Component') if c.findtext('ObjectName') == 'Serial'][0]\n"
                           "print(r.findtext('PortName')); print(s.findtext('Text'))\n",
                           Root + "/label.xml"});
  ASSERT_TRUE(python.waitForFinished(30000));
  const QStringList saved = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
  ASSERT_GE(saved.size(), 2) << python.readAllStandardError().constData();
  EXPECT_EQ(saved[0], "TCP_shelf-printer");
  EXPECT_EQ(saved[1], "000002") << "the counter was saved after the print";
}

// Three lines of quantity 2 print six labels numbered as three prints from the designer.
TEST_F(CommandLinePrintOutcome, TheLinesOfAParameterFileContinueTheCounter) {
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
    QFile::remove(Root + "/program/numbering.ini");
    QFile::remove(Root + "/program/GlobalCounters.val");
    WriteIni();
    if (c.CounterFile) {
      WriteAll(Root + "/program/numbering.ini", "[Settings]\r\n");
      WriteAll(Root + "/program/GlobalCounters.val", "Box=000001\r\n");
    }
    WriteAll(Root + "/label.xml", OutcomeLabelXml({}, Counter(c.Extra)));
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
    WriteAll(Root + "/label.xml",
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
