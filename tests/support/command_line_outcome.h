#pragma once
// The fixtures of the tests that start the real program as a calling script would and look at
// what it leaves besides the job: a ZPL II label of the tests' own, the serial numbers a job
// prints, a private installation with VLOPORTNAME naming the port, and the keepers of a
// counter (the label file, the program INI, a counter file) read back after a print.
// Header-only.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/loopback_listener.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/zpl_serials.h"

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm with a text Name and the given objects.
inline QByteArray OutcomeLabelXml(const QString& settings, const QString& components) {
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
inline QString Counter(const QString& extra) {
  return QStringLiteral(
             "<Component><Type>3</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Serial</ObjectName><Text>000001</Text><Font>2</Font>"
             "<IsCounter>1</IsCounter><Step>1</Step>%1</Component>")
      .arg(extra);
}

// Printer-font texts that make a label long: each adds about 60 bytes to its job (40 of them
// make a label of about 2 KB, which a printer reading 2 KB a second takes a second for).
inline QString LongLabelLines(int lines) {
  QString components;
  for (int i = 0; i < lines; ++i)
    components += QStringLiteral(
                      "<Component><Type>3</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM><WidthMM>300</WidthMM>"
                      "<HeightMM>20</HeightMM><ObjectName>Line%1</ObjectName><Text>line %1 of a long label</Text>"
                      "<Font>2</Font></Component>")
                      .arg(i + 10)
                      .arg(20 + i % 200);
  return components;
}

// The serial numbers a ZPL II job prints (support/zpl_serials.h).
inline QStringList Serials(const QByteArray& job) { return TestEnv::ZplSerials(job); }

// A slow printer: the first label at full speed, then 2 KB a second, its stack holding only a
// few labels of about 2 KB (LongLabelLines(40)) and the kernel the rest.
inline TestEnv::TLoopbackListener::TOptions TwoKilobytesASecondAfterTheFirstLabel() {
  return {.ReceiveBuffer = 4096,
          .WaitBeforeRead = [](const QByteArray& received) { return Serials(received).isEmpty() ? 0 : 1000; },
          .ReadSize = 2048};
}

// How many labels the failure's line on the error stream says printed before a failure or a
// stop: 0 for "nothing was printed", -1 when it says neither.
inline int LabelsToldPrinted(const QString& errors) {
  static const QRegularExpression told(QStringLiteral("labels printed before the (?:failure|stop): ([0-9]+)"));
  if (const auto match = told.match(errors); match.hasMatch()) return match.captured(1).toInt();
  return errors.contains(QLatin1String("nothing was printed")) ? 0 : -1;
}

// How many records the print log's warning says it is missing, over all its reasons.
inline int LogRecordsToldMissing(const QString& errors) {
  static const QRegularExpression missing(QStringLiteral("log records not written: ([0-9]+)"));
  int count = 0;
  for (auto match = missing.globalMatch(errors); match.hasNext();) count += match.next().captured(1).toInt();
  return count;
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

// Where the counter Serial is kept; its value after a print is read back from there.
struct TSharedCounterCase {
  const char* Name;
  QString Extra;     // the counter's settings
  bool CounterFile;  // numbering.ini and GlobalCounters.val beside the program
};

inline const TSharedCounterCase SharedCounterCases[] = {
    {"kept in the label file", "<SaveValue>1</SaveValue>", false},
    {"global counter in the program INI",
     "<SaveValue>1</SaveValue><GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>", false},
    {"global counter in the counter file",
     "<SaveValue>1</SaveValue><GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>", true},
};

class SharedCountersOutcome : public CommandLinePrintOutcome {
 protected:
  // A fresh label (and counter file) whose counter Serial starts at 000001.
  void WriteSharedCounterLabel(const TSharedCounterCase& c) {
    QFile::remove(Root + "/program/numbering.ini");
    QFile::remove(Root + "/program/GlobalCounters.val");
    WriteIni();
    if (c.CounterFile) {
      WriteAll(Root + "/program/numbering.ini", "[Settings]\r\n");
      WriteAll(Root + "/program/GlobalCounters.val", "Box=000001\r\n");
    }
    WriteAll(Root + "/label.xml", OutcomeLabelXml({}, Counter(c.Extra)));
  }
  // The text of Serial that the next print starts from, as its keeper holds it.
  QString StoredSerial(const TSharedCounterCase& c) const {
    static const QRegularExpression box(QStringLiteral(R"(Box=([0-9]+))"));
    // The text that follows the name inside Serial, the last object of the label.
    static const QRegularExpression text(QStringLiteral(R"(<ObjectName>Serial</ObjectName>.*?<Text>([0-9]+)</Text>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    if (c.CounterFile) return box.match(QString::fromLatin1(ReadAll(Root + "/program/GlobalCounters.val"))).captured(1);
    if (c.Extra.contains("GlobalCounter"))
      return box.match(QString::fromLatin1(ReadAll(Root + "/program/Verolant.ini"))).captured(1);
    return text.match(QString::fromUtf8(ReadAll(Root + "/label.xml"))).captured(1);
  }
  // Nothing of a save or a lock is left behind in the folders the counters live in.
  void ExpectNoLeftovers() const {
    for (const QString& folder : {Root, Root + "/program"})
      for (const QString& name : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(".~") || name.endsWith(".lock")) << (folder + "/" + name).toStdString();
  }
};

// A counter kept in the label file while scripts stop, printers die and locks are left behind.
class KeptCounterOutcome : public SharedCountersOutcome {
 protected:
  void SetUp() override {
    SharedCountersOutcome::SetUp();
    WriteSharedCounterLabel(SharedCounterCases[0]);
  }
  QString Kept() const { return StoredSerial(SharedCounterCases[0]); }
  static QString Number(qsizetype n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); }
  // The program printing the label's parameter file (or the argument given), started, not
  // awaited.
  std::unique_ptr<QProcess> Start(const QString& port, const QString& argument = {}) const {
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, port));
    program->setWorkingDirectory(Root);
    program->start(QStringLiteral(VEROLANT_BINARY_PATH), {argument.isEmpty() ? Root + "/label.xml" : argument});
    return program;
  }
  void WriteLines(int lines) const {
    QByteArray parameters;
    for (int line = 0; line < lines; ++line) parameters += "D;1;x\r\n";
    WriteAll(Root + "/label.par", parameters);
  }
  // Stations started to print into job<i>.prn, awaited one by one (each must end, status 0):
  // the numbers each printed.
  std::vector<QStringList> AwaitStations(const std::vector<std::unique_ptr<QProcess>>& programs,
                                         const QDeadlineTimer& hangGuard) const {
    std::vector<QStringList> printed;
    for (std::size_t i = 0; i < programs.size(); ++i) {
      QProcess& program = *programs[i];
      const bool finished = program.waitForFinished(int(std::max<qint64>(hangGuard.remainingTime(), 1)));
      if (!finished) program.kill();
      program.waitForFinished(5000);
      EXPECT_TRUE(finished) << "hung";
      EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
      printed.push_back(Serials(ReadAll(Root + QStringLiteral("/job%1.prn").arg(i))));
    }
    return printed;
  }
};
