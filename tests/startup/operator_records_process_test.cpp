// The real program in operator mode with a database button: the panel starts the button by
// itself, its fixed value comes from a code reader on a serial line (a socat pseudo-terminal
// pair), the one record left prints by itself, a ZPL renderer we did not write draws the job and
// zxing-cpp reads the chosen record's code from its barcode. A Modbus controller (a pymodbus
// server) triggers the window twice and gets two prints: the window stays for the next record.
// A termination signal ends the run with status 0.
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstring>

#include "barcodes/support/zxing_decode.h"
#include "printers/ports/port_test_helpers.h"
#include "printers/zpl/zpl_renderer.h"
#include "support/command_line_job.h"
#include "support/coil_server.h"
#include "support/loopback_listener.h"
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

// Each rising edge of coil 1 is a trigger; coils 2-8 give the number that the first column's
// search takes ("01" for coils 1 and 2, "03" for coils 1 to 3). The record window prints the
// record, shows again and prints the next trigger's record.
TEST(OperatorRecords, EveryModbusTriggerPrintsItsRecordAndTheWindowStays) {
  if (!TCoilServer::PymodbusPresent()) GTEST_SKIP() << "python3-pymodbus is not installed (scripts/deps.sh)";
  const QString root = TestEnv::FreshInstallation("operator-modbus");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  const int modbusPort = TestEnv::UnusedLoopbackPort();
  TCoilServer controller(modbusPort, "11000000");
  ASSERT_TRUE(controller.Started);
  TestEnv::TLoopbackListener printer({.HangGuardMs = 60000});
  ASSERT_TRUE(printer.Listening());
  WriteAll(root + "/items.csv", "Code,Name\r\n01-A,first\r\n02-B,second\r\n03-C,third\r\n");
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
            "/items.csv\r\nTableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn1=Code\r\n"
            "ModbusPrintEnabled=1\r\nModbusIP=127.0.0.1:" +
            QString::number(modbusPort) + "\r\n")
               .toUtf8());

  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(root, printer.PortName()));
  program.setWorkingDirectory(root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {root + "/panels/operatorLine1;Button2x3"});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The first trigger's job, then the second trigger.
  const QList<QByteArray> first = printer.Connections(1);
  // Coil 1 goes off and stays so until the program has read it (a falling edge, no trigger).
  ASSERT_TRUE(controller.SetAndWaitUntilRead("00000000")) << "the program did not read the coils";
  controller.Set("11100000");
  const QList<QByteArray> both = printer.Connections(2);
  const bool running = program.state() == QProcess::Running;
  program.terminate();
  const bool finished = program.state() == QProcess::NotRunning || program.waitForFinished(20000);
  if (!finished) program.kill(), program.waitForFinished(5000);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  ASSERT_EQ(first.size(), 1) << errors.toStdString();
  ASSERT_EQ(both.size(), 2) << "the second trigger printed nothing: " << errors.toStdString();
  EXPECT_TRUE(running) << errors.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();

  const QList<std::string> codes = {"01-A", "03-C"};
  for (int i = 0; i < 2; ++i) {
    const auto formats = Formats(both[i]);
    ASSERT_EQ(formats.size(), 1u) << both[i].constData();
    EXPECT_TRUE(formats[0].Data.contains(i == 0 ? "first" : "third")) << both[i].constData();
  }
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  for (int i = 0; i < 2; ++i) {
    const std::vector<std::string> texts = LastLabelBarcodes(both[i]);
    EXPECT_NE(std::find(texts.begin(), texts.end(), codes[i]), texts.end()) << both[i].constData();
  }
}

}  // namespace
