// The real program in operator mode with a database button: the record window waits for the
// fixed value from a serial device (one end of a socat pseudo-terminal pair), the value leaves
// one record, and that record prints by itself; the job is drawn by a ZPL renderer we did not
// write and its barcode read by zxing-cpp. A termination signal then ends the run with status 0.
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

TEST(RecordWindowProcess, ASerialValueLeavingOneRecordPrintsItByItself) {
  if (QStandardPaths::findExecutable("socat").isEmpty())
    GTEST_SKIP() << "socat is missing: scripts/deps.sh installs it";
  const QString root = TestEnv::FreshInstallation("record-window-serial");
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  PortTest::PtyPair pty(root);
  ASSERT_TRUE(pty.Ok());
  WriteAll(root + "/program/Verolant.ini", ("[WaitForData]\r\nStartupDelay=0\r\nPortName=" + pty.A + "\r\n").toUtf8());
  // The first row holds another code: only a located record prints RB-0003.
  WriteAll(root + "/items.csv", "Code,Name\r\nRB-0001,alpha\r\nRB-0002,beta\r\nRB-0003,gamma\r\n");
  const QString database = QStringLiteral(
                               "<FullDatabaseName>%1</FullDatabaseName><AccessTableName>items.csv</AccessTableName>"
                               "<ColumnNamesInFirstRow>1</ColumnNamesInFirstRow>")
                               .arg(root + "/items.csv");
  QByteArray label = LabelXml(kZebra, database, "Name");
  label.replace("</Component></Components>", "<Field>Code</Field></Component></Components>");
  WriteAll(root + "/label.xml", label);
  QDir().mkpath(root + "/panels");
  WriteAll(root + "/panels/operatorLine1.ini",
           ("[Panel]\r\nVersion=2\r\nColumns=1\r\nLines=1\r\n"
            "[Button1x1]\r\nCaption=Records\r\nVisible=1\r\nConfirmPrinting=0\r\nLabelName=" +
            root + "/label.xml\r\nDatabaseActive=1\r\nDatabaseType=0\r\nDatabaseName=" + root +
            "/items.csv\r\nTableName=items.csv\r\nColumnNamesInFirstRow=1\r\nColumn0=Code\r\n"
            "Column0WaitForFilterData=1\r\nColumn1=Name\r\nAfterPrintBackToPanel=1\r\n")
               .toUtf8());

  const QString port = root + "/job.prn";
  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(root, port));
  program.setWorkingDirectory(root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {root + "/panels/operatorLine1;Button1x1"});
  ASSERT_TRUE(program.waitForStarted(10000));
  const int device = ::open(pty.B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(device, 0);
  // The reader sends its line once the wait has opened the port; until the job is there the
  // line is sent again every two seconds (a line sent before the port opened is dropped).
  QDeadlineTimer deadline(60000);
  QDeadlineTimer nextSend(0);
  while (program.state() == QProcess::Running && !deadline.hasExpired() && !ReadAll(port).contains("^XZ")) {
    if (nextSend.hasExpired()) {
      EXPECT_EQ(::write(device, "RB-0003\r\n", 9), 9);
      nextSend.setRemainingTime(2000);
    }
    program.waitForFinished(100);
  }
  ::close(device);
  const bool running = program.state() == QProcess::Running;
  program.terminate();
  if (!program.waitForFinished(20000)) program.kill(), program.waitForFinished(5000);
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(running) << errors.toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();

  const QByteArray job = ReadAll(port);
  const auto formats = Formats(job);
  ASSERT_EQ(formats.size(), 1u) << job.constData() << errors.toStdString();
  EXPECT_TRUE(formats[0].Data.contains("gamma")) << formats[0].Data.join('|').toStdString();
  if (!ZplTest::ZplRenderer().Error.isEmpty()) GTEST_SKIP() << ZplTest::ZplRenderer().Error.toStdString();
  const auto texts = RenderedBarcodes(job);
  std::string read;
  for (const std::string& text : texts) read += text + "|";
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::string("RB-0003")), texts.end()) << read << job.constData();
}

}  // namespace
