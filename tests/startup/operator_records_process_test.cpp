// The real program in operator mode with a database button: the panel starts the button by
// itself, its fixed value comes from a code reader on a serial line (a socat pseudo-terminal
// pair), the one record left prints by itself, a ZPL renderer we did not write draws the job and
// zxing-cpp reads the chosen record's code from its barcode. A termination signal ends the run
// with status 0.
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>

#include "barcodes/support/zxing_decode.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/command_line_job.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

TEST(OperatorRecords, ACodeFromTheSerialLinePrintsItsRecordByItself) {
  if (QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "socat is missing: scripts/deps.sh installs it";
  const QString root = TestEnv::FreshInstallation("operator-records");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  PortTest::PtyPair pty(root);
  ASSERT_TRUE(pty.Ok());
  WriteAll(root + "/program/Verolant.ini", ("[WaitForData]\r\nStartupDelay=0\r\nPortName=" + pty.A + "\r\n").toUtf8());
  // The first record is another code: only the chosen one may reach the barcode.
  WriteAll(root + "/items.csv", "Code,Name\r\nRB-0001,first\r\nRB-0002,second\r\nRB-0003,third\r\n");
  const QString database = QStringLiteral(
                               "<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                               "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                               .arg(root + "/items.csv");
  WriteAll(root + "/label.xml",
           LabelXml(kZebra, database, "Name")
               .replace("<Kind>2</Kind><Text>stored</Text>", "<Kind>2</Kind><Text>stored</Text><Field>Code</Field>"));
  QDir().mkpath(root + "/panels");
  WriteAll(root + "/panels/operatorLine1.ini",
           ("[Panel]\r\nVersion=2\r\n[Button2x3]\r\nCaption=Items\r\nConfirmPrinting=0\r\nLabelName=" + root +
            "/label.xml\r\nDatabaseActive=1\r\nDatabaseType=0\r\nDatabaseName=" + root +
            "/items.csv\r\nTableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn0=Code\r\n"
            "Column0WaitForFilterData=1\r\nColumn1=Name\r\n")
               .toUtf8());
  const int far = ::open(pty.B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(far, 0);
  ASSERT_EQ(::write(far, "RB-0003\r\n", 9), 9);

  const QString port = root + "/job.prn";
  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(root, port));
  program.setWorkingDirectory(root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {root + "/panels/operatorLine1;Button2x3"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QDeadlineTimer deadline(60000);
  while (program.state() == QProcess::Running && !deadline.hasExpired() && !ReadAll(port).contains("^XZ"))
    program.waitForFinished(50);
  const bool running = program.state() == QProcess::Running;
  program.terminate();
  const bool finished = program.state() == QProcess::NotRunning || program.waitForFinished(20000);
  if (!finished) program.kill(), program.waitForFinished(5000);
  ::close(far);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  ASSERT_TRUE(finished) << "SIGTERM did not end operator mode";
  EXPECT_TRUE(running) << errors.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();

  const QByteArray job = ReadAll(port);
  const auto formats = Formats(job);
  ASSERT_EQ(formats.size(), 1u) << job.constData() << errors.toStdString();
  EXPECT_TRUE(formats[0].Data.contains("third")) << job.constData();
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const auto pictures = ZplTest::RenderZpl(job, 50, 30, 8);
  ASSERT_FALSE(pictures.empty());
  const std::vector<std::string> texts = ZxDecodedTexts(pictures.back());
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("RB-0003")), texts.end()) << job.constData();
}

}  // namespace
