// What a calling script's argument and the files beside its label ask of the real program: a
// label file an editor's save or a dropped share takes from its name for a moment, a parameter
// file whose lines print nothing, values that the program INI maps to no object, a quantity that
// is no number, and arguments the program does not read. Each run is judged by its exit status,
// its error stream and the bytes at the port, as a script would judge it.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <functional>
#include <sys/syscall.h>

#include "support/command_line_job.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

class CommandLineArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-cmdargs");
    const bool written = TestEnv::WriteInstallationKey(Root);
    ASSERT_TRUE(written);
    WriteIni("[Parameters]\r\n1=Name\r\n2=Code\r\n");
    WriteAll(Root + "/label.xml", LabelXml());
    Port = Root + "/job.prn";
  }

  void WriteIni(const QByteArray& text) const { WriteAll(Root + "/program/Verolant.ini", text); }

  // As cron or a service starts the program: no display and no platform named.
  QProcessEnvironment Unattended() const {
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, Port);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    return env;
  }

  using TRun = TestEnv::TProgramRun;
  // The offscreen platform named, as a service or a test script names it: a designer opened
  // there waits for ever, which the limit (far above what a print needs) catches.
  TRun Run(const QStringList& arguments, const std::function<void()>& whileRunning = {}) const {
    return TestEnv::RunProgram(arguments, TestEnv::CommandLineEnvironment(Root, Port), Root, 30000, whileRunning);
  }

  QString Root, Port;
};

// The program's own lines of its error stream (Qt's notices aside).
QStringList ProgramLines(const QString& errors) {
  QStringList lines;
  for (const QString& line : errors.split(u'\n', Qt::SkipEmptyParts))
    if (line.startsWith(QLatin1String("verolant: "))) lines << line;
  return lines;
}

// Whether the program's main thread sleeps this moment: what it does between its looks for a
// label file missing from its name, the only sleep of a print's main thread.
bool MainThreadSleeps(qint64 pid) {
  QFile syscall(QStringLiteral("/proc/%1/syscall").arg(pid));
  if (!syscall.open(QIODevice::ReadOnly)) return false;
  const QByteArray number = syscall.readAll().split(' ').value(0).trimmed();
  return number == QByteArray::number(SYS_clock_nanosleep) || number == QByteArray::number(SYS_nanosleep);
}

// A label file missing from its name, in both forms a script prints it: the parameter file
// beside the name makes it a print, never the designer's start (which waited for ever on the
// offscreen platform, and said from cron that there was no display). The print waits for the
// file as a station's print does: back while it waits (put back once the program was seen
// looking for it), it prints; gone for good, the run fails with status 1 naming it, and nothing
// reaches the port.
TEST_F(CommandLineArguments, ALabelFileAwayFromItsNameIsWaitedForThenPrintsOrFailsNamingIt) {
  WriteAll(Root + "/label.par", "D;1;from the file\r\n");
  WriteAll(Root + "/record.xml", LabelXml());
  const struct {
    const char* Name;
    QString Label;
    QString Argument;
    const char* Printed;
  } forms[] = {
      {"parameter file", Root + "/label.xml", Root + "/label.xml", "^FDfrom the file^FS"},
      {"record", Root + "/record.xml", Root + "/record.xml;D;1;from the record", "^FDfrom the record^FS"},
  };
  for (const auto& form : forms) {
    for (const bool comesBack : {true, false}) {
      SCOPED_TRACE(std::string(form.Name) + (comesBack ? ", back while it waits" : ", gone for good"));
      QFile::remove(Port);
      const QString away = form.Label + "~";
      ASSERT_TRUE(QFile::rename(form.Label, away));
      bool putBack = false;
      QProcess program;
      program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
      program.setWorkingDirectory(Root);
      program.start(QStringLiteral(VEROLANT_BINARY_PATH), {form.Argument});
      ASSERT_TRUE(program.waitForStarted(10000));
      QDeadlineTimer limit(30000);
      while (program.state() == QProcess::Running && !limit.hasExpired()) {
        if (comesBack && !putBack && MainThreadSleeps(program.processId())) {
          ASSERT_TRUE(QFile::rename(away, form.Label));
          putBack = true;
        }
        program.waitForFinished(2);
      }
      const bool finished = program.state() == QProcess::NotRunning;
      if (!finished) program.kill(), program.waitForFinished(5000);
      if (!putBack) QFile::rename(away, form.Label);
      ASSERT_TRUE(finished) << "the run waited for ever";
      const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
      if (comesBack) {
        ASSERT_TRUE(putBack) << "the program was never seen waiting: " << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
        EXPECT_TRUE(ReadAll(Port).contains(form.Printed)) << ReadAll(Port).constData();
      } else {
        EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
        EXPECT_TRUE(
            errors.contains("printing from the command line failed: the label file " + form.Label + " does not exist"))
            << errors.toStdString();
        EXPECT_FALSE(errors.contains("designer") || errors.contains("display")) << errors.toStdString();
        EXPECT_FALSE(QFile::exists(Port));
      }
    }
  }
}

// A parameter file whose lines print nothing opens no port: the port file keeps its bytes,
// where a display shows the designer and where there is none (the run then fails, saying which
// line printed nothing).
TEST_F(CommandLineArguments, AParameterFileThatPrintsNothingLeavesThePortAsItWas) {
  WriteAll(Root + "/label.par", "first;second\r\nthird;fourth\r\n");
  WriteAll(Port, "keep");
  const TRun run = TestEnv::RunProgram({Root + "/label.xml"}, Unattended(), Root, 30000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("line 1 of " + Root + "/label.par: it is no print record"))
      << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(Port), QByteArray("keep"));
}

// Values whose positions the program INI maps to no object of the label fill nothing: the
// label prints (status 0) with a warning that names the positions, the label and where the map
// is set, once for a whole parameter file. Values that do fill are not named.
TEST_F(CommandLineArguments, ValuesThatFillNoObjectAreNamedInAWarning) {
  const struct {
    const char* Name;
    QByteArray Ini;
    QString Argument;
    QByteArray Parameters;
    const char* Positions;  // null: no warning
    const char* Printed;
  } cases[] = {
      {"a fresh INI, a record", "", Root + "/label.xml;D;1;first;second", {}, "1, 2", "^FDstored^FS"},
      {"a fresh INI, a parameter file", "", Root + "/label.xml", "D;1;first;second\r\nD;1;third;fourth\r\n", "1, 2",
       "^FDstored^FS"},
      {"a third value beyond the map",
       "[Parameters]\r\n1=Name\r\n2=Code\r\n",
       Root + "/label.xml;D;1;first;second;third",
       {},
       "3",
       "^FDfirst^FS"},
      {"the pattern names, one object missing",
       "[Parameters]\r\nIndividualNames=0\r\n",
       Root + "/label.xml;D;1;first;second",
       {},
       "1, 2",
       "^FDstored^FS"},
      {"every value mapped",
       "[Parameters]\r\n1=name\r\n2=CODE\r\n",
       Root + "/label.xml;D;1;first;second",
       {},
       nullptr,
       "^FDfirst^FS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteIni(c.Ini);
    QFile::remove(Root + "/label.par");
    if (!c.Parameters.isEmpty()) WriteAll(Root + "/label.par", c.Parameters);
    QFile::remove(Port);
    const TRun run = Run({c.Argument});
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_TRUE(ReadAll(Port).contains(c.Printed)) << ReadAll(Port).constData();
    if (!c.Positions) {
      EXPECT_EQ(ProgramLines(run.Errors), QStringList()) << run.Errors.toStdString();
      continue;
    }
    const QString warning = QStringLiteral(
                                "verolant: warning: the values at positions %1 fill no object of the label "
                                "%2/label.xml and were left out: [Parameters] of the program INI %2/program/"
                                "Verolant.ini maps each value position to the name of an object (set in "
                                "Label > Call parameters)")
                                .arg(QString::fromLatin1(c.Positions), Root);
    EXPECT_EQ(run.Errors.count(warning), 1) << run.Errors.toStdString();
  }
}

// A quantity that is no number refuses the whole parameter file before anything goes out, and
// says so as every failure after the label opened does.
TEST_F(CommandLineArguments, ABadQuantityInAParameterFileSaysNothingWasPrinted) {
  WriteAll(Root + "/label.par", "D;1;first\r\nD;two;second\r\n");
  const TRun run = Run({Root + "/label.xml"});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains(
      "line 2 of " + Root + "/label.par: The quantity \"two\" is not a whole number from 1 up; nothing was printed"))
      << run.Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Port));
}

// Arguments after the first are not read: a warning names them, and the print goes on as the
// first asks. Qt's own arguments, which Qt takes, are not named.
TEST_F(CommandLineArguments, ArgumentsAfterTheFirstAreNamedAsIgnored) {
  const TRun run = Run({Root + "/label.xml;D;1;Hello", "-p", "my file.par", "-platform", "offscreen"});
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(ReadAll(Port).contains("^FDHello^FS"));
  EXPECT_EQ(ProgramLines(run.Errors),
            QStringList{"verolant: warning: the arguments after the first are not read and were ignored: -p \"my "
                        "file.par\""})
      << run.Errors.toStdString();
}

}  // namespace
