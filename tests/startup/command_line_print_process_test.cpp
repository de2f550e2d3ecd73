// The real program printing from the command line as a calling script starts it: the label's
// printer writes to a file (or a TCP listener) named by VLOPORTNAME, the job is read back, and
// every failure ends the program with a non-zero status and a reason on the error stream.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstring>

#include "barcodes/support/zxing_decode.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/command_line_job.h"
#include "support/loopback_printer.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

class CommandLinePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-cmdprint");
    // The installation's key: English texts, the INI in the program folder, where parameter 1
    // fills Name and parameter 2 fills Code.
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n2=Code\r\n");
    WriteAll(Root + "/label.xml", LabelXml());
    Port = Root + "/job.prn";
  }

  using TRun = TestEnv::TProgramRun;
  QProcessEnvironment Environment(const QString& port) const { return TestEnv::CommandLineEnvironment(Root, port); }
  TRun Run(const QStringList& arguments, const QString& port) const {
    return TestEnv::RunProgram(arguments, Environment(port), Root, 20000);
  }

  QString Root, Port;
};

TEST_F(CommandLinePrint, ARecordPrintsItsQuantityWithItsValuesAndEndsWithStatusZero) {
  const TRun run = Run({Root + "/label.xml;D;3;Hello;ABC-123"}, Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const QByteArray job = ReadAll(Port);
  const auto formats = Formats(job);
  ASSERT_EQ(formats.size(), 1u) << job.constData();
  EXPECT_EQ(formats[0].Pq, "3");
  EXPECT_TRUE(formats[0].Data.contains("Hello")) << formats[0].Data.join('|').toStdString();
  // A renderer we did not write draws the job; zxing reads the barcode parameter 2 filled.
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const auto texts = LastLabelBarcodes(job);
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("ABC-123")), texts.end());
}

TEST_F(CommandLinePrint, TheLabelAndThePrintFlagAlonePrintOneLabelWithUnicodeEscapes) {
  const TRun two = Run({Root + "/label.xml;D"}, Port);
  ASSERT_TRUE(two.Finished);
  EXPECT_EQ(two.ExitCode, 0) << two.Errors.toStdString();
  auto formats = Formats(ReadAll(Port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_EQ(formats[0].Pq, "1");

  // ||uni|| codes become characters; the printer's code page writes them as its bytes.
  const TRun escaped = Run({Root + "/label.xml;D;;||uni||72|105|"}, Port);
  ASSERT_TRUE(escaped.Finished);
  EXPECT_EQ(escaped.ExitCode, 0) << escaped.Errors.toStdString();
  formats = Formats(ReadAll(Port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_TRUE(formats[0].Data.contains("Hi")) << formats[0].Data.join('|').toStdString();
}

TEST_F(CommandLinePrint, EveryFailureEndsSoonWithANonZeroStatusAndAReason) {
  WriteAll(Root + "/damaged.xml", "<?xml version=\"1.0\"?><Verolant><Comp");
  struct TCase {
    const char* Name;
    QString Argument;
    QString Port;
  };
  const TCase cases[] = {
      {"missing label", Root + "/missing.xml;D;1", Port},
      {"damaged label", Root + "/damaged.xml;D;1", Port},
      {"quantity not a number", Root + "/label.xml;D;three", Port},
      {"quantity zero", Root + "/label.xml;D;0", Port},
      {"unicode code too large", Root + "/label.xml;D;1;||uni||1114112|", Port},
      {"port that refuses", Root + "/label.xml;D;1", "TCP_127.0.0.1:1"},
      {"port in a missing folder", Root + "/label.xml;D;1", Root + "/no/such/folder/job.prn"},
  };
  for (const TCase& c : cases) {
    const TRun run = Run({c.Argument}, c.Port);
    ASSERT_TRUE(run.Finished) << c.Name;
    EXPECT_NE(run.ExitCode, 0) << c.Name;
    EXPECT_TRUE(run.Errors.contains("printing from the command line failed"))
        << c.Name << ": " << run.Errors.toStdString();
  }
}

// A label whose picture file is gone prints without it from the command line: no question
// waits for a user, and the error stream names the file.
// It prints without the picture, as without an object the program could not make: status 3.
TEST_F(CommandLinePrint, ALabelWhosePictureIsGonePrintsWithAWarningAndStatusThree) {
  QByteArray label = LabelXml();
  label.replace("<Count>2</Count>", "<Count>3</Count>");
  label.replace("</Components>",
                "<Component><Type>4</Type><ID>2</ID><LeftMM>300</LeftMM><TopMM>20</TopMM><WidthMM>100</WidthMM>"
                "<HeightMM>100</HeightMM><ObjectName>Logo</ObjectName><InternalStore>0</InternalStore>"
                "<BitmapFilename>" +
                    (Root + "/gone.png").toUtf8() + "</BitmapFilename></Component></Components>");
  WriteAll(Root + "/picture.xml", label);
  const TRun run = Run({Root + "/picture.xml;D;1;Hello"}, Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 3) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("warning") && run.Errors.contains("Logo") && run.Errors.contains(Root + "/gone.png"))
      << run.Errors.toStdString();
  const auto formats = Formats(ReadAll(Port));
  ASSERT_EQ(formats.size(), 1u);
  EXPECT_TRUE(formats[0].Data.contains("Hello")) << formats[0].Data.join('|').toStdString();
}

// A bare name is a print queue to a calling script: one that does not exist is refused, and
// nothing lands in the folder the script ran from; the same name written as a path is a file.
TEST_F(CommandLinePrint, APortOverrideNamingNoQueueIsRefusedUnlessWrittenAsAPath) {
  const TRun queue = Run({Root + "/label.xml;D;1"}, "no-such-queue");
  ASSERT_TRUE(queue.Finished);
  EXPECT_EQ(queue.ExitCode, 1);
  EXPECT_TRUE(queue.Errors.contains("\"no-such-queue\"")) << queue.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Root + "/no-such-queue"));

  const TRun file = Run({Root + "/label.xml;D;1"}, "./no-such-queue");
  ASSERT_TRUE(file.Finished);
  EXPECT_EQ(file.ExitCode, 0) << file.Errors.toStdString();
  EXPECT_EQ(Formats(ReadAll(Root + "/no-such-queue")).size(), 1u);
}

// A label whose own print log lies outside its folder and the program's folders is refused
// from the command line (nobody can agree there) before anything prints, naming the file;
// the same log beside the label takes its line.
TEST_F(CommandLinePrint, ALabelsLogFileOutsideItsFoldersIsRefusedNamingTheFile) {
  const auto logging = [](const QString& file) {
    return QStringLiteral(
               "<SaveToLog><Active>1</Active><LogToTextFile>1</LogToTextFile><UseGlobalFilename>0</UseGlobalFilename>"
               "<Filename>%1</Filename><DividingChar>;</DividingChar><UseGlobalSettings>0</UseGlobalSettings>"
               "<Elements><Count>1</Count><Element ID=\"0\"><ID>10002</ID></Element></Elements></SaveToLog>")
        .arg(file);
  };
  const QString escaped = QStringLiteral("../") + QFileInfo(Root).fileName() + QStringLiteral("-escaped.log");
  for (const QString& file : {escaped, QDir::homePath() + QStringLiteral("/.bashrc")}) {
    SCOPED_TRACE(file.toStdString());
    WriteAll(Root + "/logged.xml", LabelXml(kZebra, logging(file)));
    QFile::remove(Port);
    const TRun run = Run({Root + "/logged.xml;D;1;Hello"}, Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Errors.contains(file)) << run.Errors.toStdString();
    EXPECT_TRUE(Formats(ReadAll(Port)).empty());
    EXPECT_FALSE(QFile::exists(QDir(Root).absoluteFilePath(file)));
  }

  WriteAll(Root + "/logged.xml", LabelXml(kZebra, logging(Root + "/printed.log")));
  const TRun beside = Run({Root + "/logged.xml;D;2;Hello"}, Port);
  ASSERT_TRUE(beside.Finished);
  EXPECT_EQ(beside.ExitCode, 0) << beside.Errors.toStdString();
  EXPECT_EQ(ReadAll(Root + "/printed.log"), QByteArray("2\r\n"));
}

// A folder named "operator" in the label's path does not make the run operator mode.
TEST_F(CommandLinePrint, ALabelInAnOperatorFolderPrints) {
  QDir().mkpath(Root + "/operator");
  WriteAll(Root + "/operator/box.xml", LabelXml());
  const TRun label = Run({Root + "/operator/box.xml;D;1"}, Port);
  ASSERT_TRUE(label.Finished);
  EXPECT_EQ(label.ExitCode, 0) << label.Errors.toStdString();
  EXPECT_EQ(Formats(ReadAll(Port)).size(), 1u);
}

TEST_F(CommandLinePrint, AParameterFilePrintsEachOfItsLines) {
  WriteAll(Root + "/label.par", "D;1;one\r\nD;2;two\r\nD;1;three\r\n");
  // The label alone, or with a flag that does not print: the file beside it is what prints.
  for (const QString& argument : {Root + "/label.xml", Root + "/label.xml;x"}) {
    SCOPED_TRACE(argument.toStdString());
    QFile::remove(Port);
    const TRun run = Run({argument}, Port);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const auto formats = Formats(ReadAll(Port));
    ASSERT_EQ(formats.size(), 3u);
    const char* values[] = {"one", "two", "three"};
    const char* quantities[] = {"1", "2", "1"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(formats[i].Data.contains(values[i])) << i;
      EXPECT_EQ(formats[i].Pq, quantities[i]) << i;
    }
  }
  // A bad line fails the run before anything prints and says which line it was.
  QFile::remove(Port);
  WriteAll(Root + "/label.par", "D;1;one\r\nD;x;two\r\n");
  const TRun bad = Run({Root + "/label.xml"}, Port);
  ASSERT_TRUE(bad.Finished);
  EXPECT_NE(bad.ExitCode, 0);
  EXPECT_TRUE(bad.Errors.contains("line 2")) << bad.Errors.toStdString();
  EXPECT_TRUE(Formats(ReadAll(Port)).empty());
}

TEST_F(CommandLinePrint, AParameterFileWhoseLastLineOnlyFillsPrintsTheOthersAndThenShowsTheDesigner) {
  WriteAll(Root + "/label.par", "D;2;one\r\nx;;two\r\n");
  QProcess program;
  program.setProcessEnvironment(Environment(Port));
  program.setWorkingDirectory(Root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QDeadlineTimer deadline(20000);
  while (!deadline.hasExpired() && program.state() == QProcess::Running && !ReadAll(Port).contains("^PQ"))
    program.waitForFinished(100);
  // The first line printed; the program then stays with its window, waiting for the user.
  const auto formats = Formats(ReadAll(Port));
  ASSERT_EQ(formats.size(), 1u) << program.readAllStandardError().constData();
  EXPECT_TRUE(formats[0].Data.contains("one"));
  EXPECT_EQ(formats[0].Pq, "2");
  EXPECT_FALSE(program.waitForFinished(1500)) << program.readAllStandardError().constData();
  program.kill();
  program.waitForFinished(5000);
}

// A label bound to a database whose connection fails: the reason reaches the calling script,
// the password of the connection string does not.
TEST_F(CommandLinePrint, AFailedDatabaseConnectionNeverShowsItsPassword) {
  WriteAll(
      Root + "/odbc.xml",
      LabelXml(kZebra,
               QStringLiteral("<ADOConnectionString>Provider=MSDASQL;Extended Properties=\"DRIVER={No Such Driver};"
                              "SERVER=127.0.0.1;UID=bob;PWD=s3cr3t-pwd\"</ADOConnectionString>"
                              "<FullDatabaseName>DRIVER={No Such Driver};SERVER=127.0.0.1;UID=bob;PWD=s3cr3t-pwd"
                              "</FullDatabaseName><AccessTableName>items</AccessTableName>"),
               QStringLiteral("Name")));
  const TRun run = Run({Root + "/odbc.xml;D;1"}, Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_FALSE(run.Errors.contains("s3cr3t-pwd")) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.isEmpty());
}

TEST_F(CommandLinePrint, ADatabaseBoundLabelPrintsItsCurrentRecord) {
  WriteAll(Root + "/items.csv", "Name,Code\r\nalpha,A-100\r\nbeta,B-200\r\ngamma,C-300\r\n");
  WriteAll(Root + "/bound.xml",
           LabelXml(kZebra,
                    QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                                   "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                        .arg(Root + "/items.csv"),
                    QStringLiteral("Name")));
  const TRun run = Run({Root + "/bound.xml;D;2"}, Port);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(ReadAll(Port));
  ASSERT_FALSE(formats.empty());
  int printed = 0;
  for (const TFormat& f : formats) {
    EXPECT_TRUE(f.Data.contains("alpha")) << f.Data.join('|').toStdString();
    EXPECT_FALSE(f.Data.contains("beta"));
    printed += f.Pq.toInt();
  }
  EXPECT_EQ(printed, 2);
}

// A TCP printer on the loopback interface receives the job. Here parameter 1 fills the
// barcode, so the rendered label shows what it carries.
TEST_F(CommandLinePrint, ATcpPrinterReceivesTheJob) {
  WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Code\r\n2=Name\r\n");
  TLoopbackPrinter printer;
  ASSERT_FALSE(printer.Port.isEmpty());
  printer.Receive(1);
  const TRun run = Run({Root + "/label.xml;D;3;Hello"}, printer.Port);
  const QByteArray received = printer.Take();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(received);
  ASSERT_EQ(formats.size(), 1u) << received.constData();
  EXPECT_EQ(formats[0].Pq, "3");
  EXPECT_TRUE(formats[0].Data.contains("Hello"));
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const auto texts = LastLabelBarcodes(received);
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("Hello")), texts.end());
}

}  // namespace
