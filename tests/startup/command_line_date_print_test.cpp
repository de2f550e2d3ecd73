// A date printed from the command line on a printer whose language has no clock field (TPCL,
// Tec B-SX4T): the job carries the date the field shows, computed as it prints, with nothing on
// the error stream and exit status 0.
#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A Tec B-SX4T label (stored model 39) of 50 x 30 mm with a date/time field from the clock
// pattern and a date kept as stored.
QByteArray CommandLineDateLabelXml() {
  const QString field = QStringLiteral(
      "<Component><Type>6</Type><ID>%1</ID><LeftMM>20</LeftMM><TopMM>%2</TopMM><WidthMM>300</WidthMM>"
      "<HeightMM>40</HeightMM><ObjectName>%3</ObjectName><Text>%4</Text><Font>2</Font>%5</Component>");
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" "
                         "type=\"VerolantLabel\"><Version>1.35</Version><Printer>39</Printer><DPI>0</DPI>"
                         "<WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns><Components>") +
          field.arg(0).arg(20).arg("Today", "PQ.EF.RSTU", QString()) +
          field.arg(1).arg(100).arg(
              "Stored", "24.12.2023",
              "<IsDate>1</IsDate><DateFormat>dd.mm.yyyy</DateFormat><DateDontUpdate>1</DateDontUpdate>") +
          QStringLiteral("</Components></Verolant>"))
      .toUtf8();
}

// The values of the job's TPCL data commands (RCnnn;value), in order.
QStringList CommandLineDateTecValues(const QByteArray& job) {
  QStringList values;
  for (const QByteArray& command : job.split('\x1b'))
    if (command.startsWith("RC")) values << QString::fromLatin1(command.mid(6).chopped(2));  // LF NUL
  return values;
}

TEST(CommandLineDatePrint, ADateOnAPrinterWithoutAClockFieldPrintsTheDateItShows) {
  const QString root = TestEnv::FreshInstallation(QStringLiteral("date-print"));
  ASSERT_TRUE(TestEnv::WriteInstallationKey(root));
  WriteAll(root + "/label.xml", CommandLineDateLabelXml());
  const QString port = root + "/job.prn";
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(root, port);
  // A runtime folder of its own, so that Qt has nothing to say on the error stream either.
  const QString runtime = root + "/runtime";
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert("XDG_RUNTIME_DIR", runtime);
  const QDate before = QDate::currentDate();
  const TestEnv::TProgramRun run = TestEnv::RunProgram({root + "/label.xml;D;1"}, env, root);
  const QDate after = QDate::currentDate();
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.isEmpty()) << run.Errors.toStdString();
  const QStringList values = CommandLineDateTecValues(ReadAll(port));
  ASSERT_EQ(values.size(), 2) << ReadAll(port).toStdString();
  const QString pattern = QStringLiteral("dd.MM.yyyy");
  EXPECT_TRUE(values[0] == before.toString(pattern) || values[0] == after.toString(pattern)) << values[0].toStdString();
  EXPECT_EQ(values[1], QStringLiteral("24.12.2023"));
}

}  // namespace
