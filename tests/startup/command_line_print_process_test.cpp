// The real program printing from the command line as a calling script starts it: the label's
// printer writes to a file (or a TCP listener) named by VLOPORTNAME, the job is read back, and
// every failure ends the program with a non-zero status and a reason on the error stream.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cstring>
#include <thread>

#include "barcodes/support/zxing_decode.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A ZPL II label (Zebra 105SL, 203 dpi) of 50 x 30 mm: a text Name and a Code 128 barcode Code.
QByteArray LabelXml(const QString& extraSettings = {}, const QString& nameField = {}) {
  const QString field = nameField.isEmpty() ? QString() : QStringLiteral("<Field>%1</Field>").arg(nameField);
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
             "<Version>1.35</Version><Printer>7</Printer><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM>"
             "<Columns>1</Columns>%1<Components><Count>2</Count>"
             "<Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM><WidthMM>300</WidthMM>"
             "<HeightMM>40</HeightMM><ObjectName>Name</ObjectName><Text>stored</Text><Font>2</Font>%2</Component>"
             "<Component><Type>5</Type><ID>1</ID><LeftMM>20</LeftMM><TopMM>100</TopMM><WidthMM>400</WidthMM>"
             "<HeightMM>100</HeightMM><ObjectName>Code</ObjectName><Kind>2</Kind><Text>stored</Text>"
             "<Subset128Auto>1</Subset128Auto><ThinBar>2</ThinBar><HumanReadable>1</HumanReadable></Component>"
             "</Components></Verolant>")
      .arg(extraSettings, field)
      .toUtf8();
}

// The printed formats of a job: the ^FD data of each and its ^PQ quantity.
struct TFormat {
  QStringList Data;
  QString Pq;
};
std::vector<TFormat> Formats(const QByteArray& job) {
  std::vector<TFormat> formats;
  static const QRegularExpression format(QStringLiteral(R"(\^XA((?:(?!\^XA).)*?)\^XZ)"),
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression field(QStringLiteral(R"(\^FD(.*?)\^FS)"));
  static const QRegularExpression pq(QStringLiteral(R"(\^PQ([0-9]+))"));
  for (auto it = format.globalMatch(QString::fromLatin1(job)); it.hasNext();) {
    const QString body = it.next().captured(1);
    if (!body.contains(QLatin1String("^PQ"))) continue;
    TFormat f;
    for (auto m = field.globalMatch(body); m.hasNext();) f.Data << m.next().captured(1);
    f.Pq = pq.match(body).captured(1);
    formats.push_back(f);
  }
  return formats;
}

// What zxing reads from the last label a renderer we did not write draws of a job.
std::vector<std::string> RenderedBarcodes(const QByteArray& job) {
  const auto pictures = ZplTest::RenderZpl(job, 50, 30, 8);
  if (pictures.empty()) return {};
  const QImage& grey = pictures.back();
  std::vector<uint8_t> lum(size_t(grey.width()) * size_t(grey.height()));
  for (int y = 0; y < grey.height(); ++y)
    std::memcpy(lum.data() + size_t(y) * size_t(grey.width()), grey.constScanLine(y), size_t(grey.width()));
  std::vector<std::string> texts;
  for (const TZxDecoded& r : ZxDecodeImage(lum, grey.width(), grey.height()))
    if (r.Error.empty()) texts.push_back(r.Text);
  return texts;
}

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

  struct TRun {
    bool Finished = false;
    int ExitCode = -1;
    QString Errors;
  };
  QProcessEnvironment Environment(const QString& port) const {
    QProcessEnvironment env = TestEnv::ProgramEnvironment(Root);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LC_ALL", "C.UTF-8");
    env.remove("VEROLANT_NONINTERACTIVE");
    env.insert("VLOPORTNAME", port);
    return env;
  }

  TRun Run(const QStringList& arguments, const QString& port) const {
    QProcess program;
    program.setProcessEnvironment(Environment(port));
    program.setWorkingDirectory(Root);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), arguments);
    TRun run;
    run.Finished = program.waitForFinished(20000);
    if (!run.Finished) {
      program.kill();
      program.waitForFinished(5000);
    }
    run.ExitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.Errors = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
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
  const auto texts = RenderedBarcodes(job);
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

TEST_F(CommandLinePrint, OperatorArgumentsSayTheWindowIsMissingButALabelInAnOperatorFolderPrints) {
  const TRun op = Run({"OPERATOR;Main"}, Port);
  ASSERT_TRUE(op.Finished);
  EXPECT_NE(op.ExitCode, 0);
  EXPECT_TRUE(op.Errors.contains("operator window is not available")) << op.Errors.toStdString();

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

TEST_F(CommandLinePrint, ADatabaseBoundLabelPrintsItsCurrentRecord) {
  WriteAll(Root + "/items.csv", "Name,Code\r\nalpha,A-100\r\nbeta,B-200\r\ngamma,C-300\r\n");
  WriteAll(Root + "/bound.xml",
           LabelXml(QStringLiteral("<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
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
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ASSERT_EQ(::listen(listener, 4), 0);
  QByteArray received;
  std::thread printer([&] {
    // Every connection the program makes, until it closes the last one.
    for (;;) {
      timeval wait{15, 0};
      fd_set set;
      FD_ZERO(&set);
      FD_SET(listener, &set);
      if (::select(listener + 1, &set, nullptr, nullptr, &wait) <= 0) return;
      const int connection = ::accept(listener, nullptr, nullptr);
      if (connection < 0) return;
      char buffer[4096];
      for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;) received.append(buffer, qsizetype(n));
      ::close(connection);
      if (received.contains("^PQ")) return;
    }
  });
  const TRun run =
      Run({Root + "/label.xml;D;3;Hello"}, QStringLiteral("TCP_127.0.0.1:%1").arg(ntohs(address.sin_port)));
  printer.join();
  ::close(listener);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  const auto formats = Formats(received);
  ASSERT_EQ(formats.size(), 1u) << received.constData();
  EXPECT_EQ(formats[0].Pq, "3");
  EXPECT_TRUE(formats[0].Data.contains("Hello"));
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const auto texts = RenderedBarcodes(received);
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("Hello")), texts.end());
}

}  // namespace
