// What the exit status of the real program tells a calling script when a run fails or prints
// less than it was asked: a refused second instance, a print that needs a login nobody can
// give (no screen, or a run that may show no window), an operator panel that cannot be shown,
// a parameter file that is no text or is replaced while it prints, a picture whose file is
// gone, a named pipe without a reader as the port and a GS1 date identifier that holds no
// date. Each case checks the status, the line on the error stream and the bytes that reached
// the port.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/my_ini_file.h"
#include "app/users/password_hash.h"
#include "app/users/user.h"
#include "barcodes/codec/gs1_data.h"
#include "barcodes/codec/iz_record.h"
#include "barcodes/linear/barcode_kinds.h"
#include "support/pipe_printer.h"
#include "support/command_line_job.h"
#include "support/driven_display.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/virtual_display.h"

namespace {

class CommandLineExitStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-exit");
    ASSERT_TRUE(TestEnv::WriteInstallationKey(Root));
    WriteIni();
    WriteAll(Root + "/label.xml", LabelXml());
    Port = Root + "/job.prn";
  }

  // Parameter 1 fills Name; more goes after it.
  void WriteIni(const QByteArray& more = {}) const {
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n" + more);
  }

  using TRun = TestEnv::TProgramRun;
  TRun Run(const QString& argument, const QString& port = {}) const {
    return TestEnv::RunProgram({argument}, TestEnv::CommandLineEnvironment(Root, port.isEmpty() ? Port : port), Root,
                               60000);
  }

  // The names of the labels the job printed (the first field of each format).
  QStringList PrintedNames() const {
    QStringList names;
    for (const TFormat& format : Formats(ReadAll(Port))) names << format.Data.value(0);
    return names;
  }

  QString Root, Port;
};

// A named pipe made for the test; false when the system refuses one.
bool ExitStatusMakeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

TEST_F(CommandLineExitStatus, APrintRefusedAsASecondInstanceEndsWithStatusOne) {
  const QString log = Root + "/errors.log";
  WriteIni("[Debugging]\r\nDebug=1\r\nErrorLogFilename=" + log.toLocal8Bit() + "\r\n");
  // The first copy starts while the switch is off, so a copy of another test cannot refuse it.
  QProcess first;
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
  env.insert("VEROLANT_NONINTERACTIVE", "1");
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(VEROLANT_BINARY_PATH), QStringList{});
  ASSERT_TRUE(first.waitForStarted(10000));
  QDeadlineTimer deadline(60000);
  while (!ReadAll(log).contains("Creating forms: ") && !deadline.hasExpired()) QThread::msleep(50);
  ASSERT_TRUE(ReadAll(log).contains("Creating forms: ")) << first.readAllStandardError().constData();
  ASSERT_TRUE(TestEnv::WriteInstallationKey(Root, true));

  const TRun print = Run(Root + "/label.xml;D;1;Hello");
  const TRun window = TestEnv::RunProgram({}, env, Root, 60000);
  ::kill(pid_t(first.processId()), SIGTERM);
  first.waitForFinished(30000);
  ASSERT_TRUE(print.Finished);
  EXPECT_EQ(print.ExitCode, 1) << print.Errors.toStdString();
  EXPECT_TRUE(print.Errors.contains("Program is already running")) << print.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Port)) << "a refused start printed";
  // A refused start that was not asked to print still ends as it always did.
  ASSERT_TRUE(window.Finished);
  EXPECT_EQ(window.ExitCode, 0) << window.Errors.toStdString();
}

TEST_F(CommandLineExitStatus, APrintWithUsersInUseAndNoScreenToLogInOnFails) {
  WriteIni("[Users]\r\nDontAskAboutUsers=0\r\n");
  WriteAll(Root + "/label.par", "D;1;FromFile\r\n");
  for (const QString& argument : {Root + "/label.xml;D;1;Hello", Root + "/label.xml"}) {
    SCOPED_TRACE(argument.toStdString());
    const TRun run = Run(argument);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(
        run.Errors.contains("printing from the command line failed: Users are in use and there is no screen "
                            "to log in on. A print from the command line needs a login"))
        << run.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Port)) << "printed without a login";
  }
}

// On a real display a run told to show no window (VEROLANT_NONINTERACTIVE) cannot ask the
// login either; it says so, not that there is no screen.
TEST_F(CommandLineExitStatus, APrintWithUsersInUseThatMayShowNoWindowSaysTheLoginCannotBeAsked) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty()) GTEST_SKIP() << "Xvfb is missing: scripts/deps.sh installs it";
  TVirtualDisplay display(QStringLiteral("1024x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  WriteIni("[Users]\r\nDontAskAboutUsers=0\r\n");
  QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root, Port, display.Display);
  env.insert("VEROLANT_NONINTERACTIVE", "1");
  const TRun run = TestEnv::RunProgram({Root + "/label.xml;D;1;Hello"}, env, Root, 60000);
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(
      run.Errors.contains("printing from the command line failed: Users are in use and the login cannot be "
                          "asked: VEROLANT_NONINTERACTIVE"))
      << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("no screen")) << run.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Port)) << "printed without a login";
}

TEST_F(CommandLineExitStatus, AnOperatorPanelThatCannotBeShownEndsWithStatusOne) {
  const QString folder = Root + "/panels";
  QDir().mkpath(folder);
  ASSERT_TRUE(ExitStatusMakeFifo(folder + "/operatorPipe.ini"));
  QDir().mkpath(folder + "/operatorFolder.ini");
  ASSERT_TRUE(QFile::link("/dev/null", folder + "/operatorDevice.ini"));
  WriteAll(folder + "/operatorEmpty.ini", "");
  for (const char* panel : {"operatorMissing", "operatorPipe", "operatorFolder", "operatorDevice", "operatorEmpty"}) {
    SCOPED_TRACE(panel);
    const TRun run = Run(folder + "/" + panel);
    ASSERT_TRUE(run.Finished) << "operator mode waits on the panel";
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains(folder + "/" + panel + ".ini")) << run.Errors.toStdString();
  }
}

TEST_F(CommandLineExitStatus, AParameterFileThatIsNoTextIsRefusedByLineAndPrintsNothing) {
  struct TCase {
    const char* Name;
    QByteArray Bytes;
    const char* Told;
  };
  QByteArray utf32;
  for (const char c : QByteArray("D;1;One\r\nD;1;Two\r\n")) utf32 += QByteArray(1, c) + QByteArray(3, '\0');
  const TCase cases[] = {
      {"picture bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 2"},
      {"UTF-32 without its byte-order mark", utf32, "line 1"},
      {"a NUL in the third line", QByteArray("D;1;One\nD;1;Two\nD;1;Th\0ree\n", 27), "line 3"},
      {"UTF-8 marked but not UTF-8",
       QByteArray("\xEF\xBB\xBF"
                  "D;1;One\nD;1;T\xFF\xFEwo\n"),
       "line 2"},
      // A UTF-32 mark over text of one byte a character: no character of UTF-32.
      {"UTF-32 big-endian marked but not UTF-32",
       QByteArray("\0\0\xFE\xFF"
                  "D;1;x\r\n",
                  11),
       "line 1"},
      {"UTF-32 little-endian marked but not UTF-32",
       QByteArray("\xFF\xFE\0\0"
                  "D;1;x\r\n",
                  11),
       "line 1"},
      // Whole UTF-32 characters, then the first bytes of another.
      {"UTF-32 cut short",
       QByteArray("\xFF\xFE\0\0"
                  "D\0\0\0;\0\0\0"
                  "1\0\0\0;\0\0\0x\0\0\0\n\0\0\0"
                  "D\0",
                  30),
       "line 2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteAll(Root + "/label.par", c.Bytes);
    const TRun run = Run(Root + "/label.xml");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("printing from the command line failed") &&
                run.Errors.contains(Root + "/label.par") && run.Errors.contains(c.Told))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("display")) << run.Errors.toStdString();
    EXPECT_TRUE(PrintedNames().isEmpty()) << ReadAll(Port).constData();
  }
}

// A parameter file that is no regular file is refused before anything reads it: a named pipe
// nobody writes (also behind a link) held the open for ever, deaf to every stop signal, and a
// device or a folder holds no lines.
TEST_F(CommandLineExitStatus, AParameterFileThatIsNoRegularFileIsRefusedAtOnce) {
  const QString parameters = Root + "/label.par";
  const struct {
    const char* Name;
    std::function<bool()> Make;
  } cases[] = {
      {"a named pipe without a writer", [&] { return ExitStatusMakeFifo(parameters); }},
      {"a link to a named pipe",
       [&] { return ExitStatusMakeFifo(Root + "/pipe") && QFile::link(Root + "/pipe", parameters); }},
      {"a link to a device", [&] { return QFile::link("/dev/zero", parameters); }},
      {"a folder", [&] { return QDir().mkpath(parameters); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    QFile::remove(parameters);
    QFile::remove(Root + "/pipe");
    QDir(parameters).removeRecursively();
    ASSERT_TRUE(c.Make());
    const TRun run = Run(Root + "/label.xml");
    ASSERT_TRUE(run.Finished) << "the print waits on the parameter file";
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("printing from the command line failed") &&
                run.Errors.contains("The parameter file " + parameters + " is not a regular file"))
        << run.Errors.toStdString();
    EXPECT_EQ(run.Errors.count("verolant: "), 1) << run.Errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Port)) << ReadAll(Port).constData();
  }
}

TEST_F(CommandLineExitStatus, EveryKindOfLineEndEndsALineOfAParameterFile) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } cases[] = {
      {"CR", "D;1;One\rD;1;Two\rD;1;Three\r"},
      {"LF", "D;1;One\nD;1;Two\nD;1;Three"},
      {"CR LF", "D;1;One\r\nD;1;Two\r\nD;1;Three\r\n"},
      {"mixed, with empty lines", "D;1;One\r\rD;1;Two\n\r\nD;1;Three\r\n"},
      {"UTF-16 with its mark, CR only", QByteArray("\xFF\xFE", 2) + QByteArray("D\0;\0001\0;\0O\0n\0e\0\r\0"
                                                                               "D\0;\0001\0;\0T\0w\0o\0\r\0"
                                                                               "D\0;\0001\0;\0T\0h\0r\0e\0e\0",
                                                                               50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteAll(Root + "/label.par", c.Bytes);
    const TRun run = Run(Root + "/label.xml");
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(PrintedNames(), (QStringList{"One", "Two", "Three"})) << ReadAll(Port).constData();
  }
}

// The port is a named pipe the test reads: once the pipe is full the program waits in its
// write, half-way through the file, while the test replaces the file; then the test reads on.
TEST_F(CommandLineExitStatus, AParameterFileReplacedWhileItPrintsStopsThePrintNamingIt) {
  QByteArray lines;
  for (int n = 1; n <= 20000; ++n) lines += "D;1;L" + QByteArray::number(n) + "\r\n";
  WriteAll(Root + "/label.par", lines);
  const QString pipe = Root + "/printer.pipe";
  TestEnv::TPipePrinter printer(pipe);
  ASSERT_TRUE(printer.Open());
  const QByteArray& job = printer.Job;
  QProcess program;
  program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, pipe));
  program.setWorkingDirectory(Root);
  program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml"});
  ASSERT_TRUE(program.waitForStarted(10000));
  QDeadlineTimer deadline(60000);
  while (job.isEmpty() && !deadline.hasExpired() && program.state() == QProcess::Running) printer.ReadSome(100);
  ASSERT_FALSE(job.isEmpty()) << program.readAllStandardError().constData();
  // Replaced as an editor or a script replaces a file: a new file renamed over the old one.
  WriteAll(Root + "/label.par.new", "D;1;Other\r\n");
  ASSERT_TRUE(::rename(QFile::encodeName(Root + "/label.par.new").constData(),
                       QFile::encodeName(Root + "/label.par").constData()) == 0);
  while (program.state() == QProcess::Running && !deadline.hasExpired()) {
    printer.ReadSome(50);
    program.waitForFinished(1);
  }
  printer.ReadRestAndClose();
  ASSERT_EQ(program.state(), QProcess::NotRunning) << "the print went on past the deadline";
  const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains(Root + "/label.par") && errors.contains("changed")) << errors.toStdString();
  const auto printed = Formats(job);
  EXPECT_GT(printed.size(), 0u);
  EXPECT_LT(printed.size(), 20000u) << "every line printed though the file was replaced";
  EXPECT_FALSE(job.contains("Other")) << "a line of the new file printed";
}

// A record that names a picture file that is not there prints without it, as a label whose
// picture file is gone does (command_line_print_process_test.cpp): status 3 and a warning.
TEST_F(CommandLineExitStatus, APictureFileARecordNamesThatIsNotTherePrintsWithStatusThree) {
  const QString there = Root + "/there.png";
  QImage black(8, 8, QImage::Format_RGB32);
  black.fill(Qt::black);
  ASSERT_TRUE(black.save(there));
  const QString picture =
      "<Component><Type>4</Type><ID>2</ID><LeftMM>300</LeftMM><TopMM>150</TopMM><WidthMM>100</WidthMM>"
      "<HeightMM>100</HeightMM><ObjectName>Logo</ObjectName><InternalStore>0</InternalStore><BitmapFilename>" +
      there + "</BitmapFilename></Component>";
  QByteArray label = LabelXml();
  label.replace("<Count>2</Count>", "<Count>3</Count>").replace("</Components>", picture.toUtf8() + "</Components>");
  WriteAll(Root + "/picture.xml", label);
  WriteIni("2=Logo\r\n");
  const QString gone = Root + "/gone.png";
  const TRun named = Run(Root + "/picture.xml;D;1;Hello;" + gone);
  ASSERT_TRUE(named.Finished);
  EXPECT_EQ(named.ExitCode, 3) << named.Errors.toStdString();
  EXPECT_TRUE(named.Errors.contains("warning") && named.Errors.contains("Logo") && named.Errors.contains(gone))
      << named.Errors.toStdString();
  EXPECT_EQ(PrintedNames(), QStringList{"Hello"});
  QFile::remove(Port);
  const TRun found = Run(Root + "/picture.xml;D;1;Hello;" + there);
  ASSERT_TRUE(found.Finished);
  EXPECT_EQ(found.ExitCode, 0) << found.Errors.toStdString();
  EXPECT_EQ(PrintedNames(), QStringList{"Hello"});
}

// A named pipe as the port that nobody reads, from the start or once its reader went away in
// the middle of a parameter file: the print fails naming the pipe and saying that its reader is
// gone, not that a printer is not connected.
TEST_F(CommandLineExitStatus, ANamedPipeWithoutAReaderAsThePortFailsNamingIt) {
  for (const bool readerLeaves : {false, true}) {
    SCOPED_TRACE(readerLeaves ? "the reader goes away" : "no reader");
    const QString pipe = Root + (readerLeaves ? "/left.pipe" : "/nobody.pipe");
    ASSERT_TRUE(ExitStatusMakeFifo(pipe));
    TRun run;
    if (!readerLeaves) {
      run = Run(Root + "/label.xml;D;1;Hello", pipe);
    } else {
      QByteArray lines;
      for (int n = 1; n <= 20000; ++n) lines += "D;1;L" + QByteArray::number(n) + "\r\n";
      WriteAll(Root + "/label.par", lines);
      const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
      // The reader takes the first bytes and goes.
      bool reading = true;
      run = TestEnv::RunProgram({Root + "/label.xml"}, TestEnv::CommandLineEnvironment(Root, pipe), Root, 60000, [&] {
        char buffer[4096];
        if (reading && ::read(reader, buffer, sizeof buffer) > 0) reading = false, ::close(reader);
      });
      if (reading) ::close(reader);
      EXPECT_FALSE(reading) << "nothing came through the pipe";
    }
    ASSERT_TRUE(run.Finished) << "the print waits for a reader that is gone";
    EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
    EXPECT_TRUE(run.Errors.contains("printing from the command line failed") &&
                run.Errors.contains("Nobody reads the named pipe " + pipe))
        << run.Errors.toStdString();
    EXPECT_FALSE(run.Errors.contains("No connection")) << run.Errors.toStdString();
  }
}

// A label's data file that is a named pipe is told as one, not as a file that is not there;
// nothing is read from it (that would wait for a writer) and nothing prints.
TEST_F(CommandLineExitStatus, ADataFileThatIsANamedPipeIsToldAsOne) {
  const QString pipe = Root + "/items.csv";
  ASSERT_TRUE(ExitStatusMakeFifo(pipe));
  WriteAll(
      Root + "/bound.xml",
      LabelXml(kZebra, "<FullDatabaseName>" + pipe + "</FullDatabaseName><AccessTableName>items.csv</AccessTableName>",
               "Name"));
  const TRun run = Run(Root + "/bound.xml;D;1");
  ASSERT_TRUE(run.Finished) << "the print waits on the pipe";
  EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains(pipe + " is a named pipe (FIFO), not a data file")) << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("File not found")) << run.Errors.toStdString();
  EXPECT_TRUE(PrintedNames().isEmpty());
}

TEST_F(CommandLineExitStatus, AGS1DateIdentifierThatHoldsNoDateStopsThePrint) {
  ATIZ table{};
  table[iz01] = {true, false, "09501101530003", {}, 1};
  table[iz17] = {true, false, "271231", {}, 2};
  const QString stored = BuildEAN128Data(table.data(), edmStored);
  const QString barcode = QStringLiteral(
                              "<Component><Type>5</Type><ID>2</ID><LeftMM>20</LeftMM><TopMM>150</TopMM>"
                              "<WidthMM>400</WidthMM><HeightMM>100</HeightMM><ObjectName>KOD</ObjectName>"
                              "<Kind>%1</Kind><Text>%2</Text><ThinBar>2</ThinBar></Component>")
                              .arg(int(bcEAN128))
                              .arg(stored.toHtmlEscaped());
  QByteArray label = LabelXml();
  label.replace("<Count>2</Count>", "<Count>3</Count>").replace("</Components>", barcode.toUtf8() + "</Components>");
  WriteAll(Root + "/gs1.xml", label);
  WriteIni("2=KOD.IZ17\r\n");
  struct TCase {
    const char* Value;
    int Status;
  };
  for (const TCase c : {TCase{"2712", 1}, TCase{"271332", 1}, TCase{"270200", 0}, TCase{"280229", 0}}) {
    SCOPED_TRACE(c.Value);
    QFile::remove(Port);
    const TRun run = Run(Root + "/gs1.xml;D;1;Hello;" + c.Value);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, c.Status) << run.Errors.toStdString();
    const QByteArray job = ReadAll(Port);
    if (c.Status == 0) {
      EXPECT_TRUE(job.contains(c.Value)) << job.constData();
      continue;
    }
    EXPECT_TRUE(run.Errors.contains("KOD") && run.Errors.contains("(17)") &&
                run.Errors.contains(QStringLiteral("\"%1\"").arg(c.Value)))
        << run.Errors.toStdString();
    EXPECT_TRUE(PrintedNames().isEmpty()) << job.constData();
    EXPECT_FALSE(job.contains(c.Value)) << job.constData();
  }
}

// A print log whose database connection is written the PostgreSQL way and cannot be reached:
// the labels print, and the warning on the error stream names the connection without its
// password.
TEST_F(CommandLineExitStatus, APrintLogConnectionInTheWarningKeepsNoPassword) {
  const QString logging = QStringLiteral(
      "<SaveToLog><Active>1</Active><LogToTextFile>0</LogToTextFile><LogToDatabase>1</LogToDatabase>"
      "<DatabaseProtocol>postgresql</DatabaseProtocol>"
      "<DatabaseConnectionString>host=127.0.0.1 port=1 dbname=log user=printer password=LogSecret42"
      "</DatabaseConnectionString><TableName>printlog</TableName><UseGlobalSettings>0</UseGlobalSettings>"
      "<Elements><Count>1</Count><Element ID=\"0\"><ID>10002</ID><FieldName>qty</FieldName></Element></Elements>"
      "</SaveToLog>");
  WriteAll(Root + "/logged.xml", LabelXml(kZebra, logging));
  const TRun run = Run(Root + "/logged.xml;D;1;Hello");
  ASSERT_TRUE(run.Finished);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
  EXPECT_TRUE(run.Errors.contains("host=127.0.0.1 port=1 dbname=log user=printer password=***"))
      << run.Errors.toStdString();
  EXPECT_FALSE(run.Errors.contains("LogSecret42")) << run.Errors.toStdString();
  EXPECT_EQ(PrintedNames(), QStringList{"Hello"});
}

// On a screen, a print with users in use asks the login first, as the designer does: the
// user who logs in prints when the level may; Cancel and a level that may not print end the
// run with status 1 and nothing printed.
TEST_F(CommandLineExitStatus, APrintWithUsersInUseOnAScreenAsksTheLoginFirst) {
  for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
    if (QStandardPaths::findExecutable(tool).isEmpty())
      GTEST_SKIP() << tool << " is missing: scripts/deps.sh installs xvfb, openbox, x11-utils and xdotool";
  TVirtualDisplay display(QStringLiteral("1024x768x24"));
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TestEnv::TWindowManagerOnDisplay manager(display.Display);
  ASSERT_TRUE(manager.WaitUntilRunning()) << manager.Failure();
  struct TCase {
    const char* Name;
    TUserLevel Level;
    QStringList Keys;  // after the password was typed
    int Status;
    const char* Told;
  };
  const TCase cases[] = {
      {"a printing user logs in", ulPrinter, {"Return"}, 0, ""},
      {"the login is cancelled", ulPrinter, {"Escape"}, 1, "The login was cancelled"},
      {"a designer who may not print", ulDesigner, {"Return"}, 1, "The user anna may not print."},
      // Their levels leave printing as it is for everyone.
      {"a read-only user logs in", ulReadOnly, {"Return"}, 0, ""},
      {"a full-access user logs in", ulFullAccess, {"Return"}, 0, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    WriteIni("[Users]\r\nDontAskAboutUsers=0\r\n");
    {
      TMyIniFile ini(Root + "/program/Verolant.ini");
      TUser anna;
      anna.FName = "anna";
      anna.FUserLevel = c.Level;
      anna.FAllowedToPrint = false;  // a designer's permission; a printing user prints anyway
      anna.FPassword = HashPassword("secret7");
      SaveUsers(ini, {anna});
      ini.UpdateFile();
    }
    QProcess program;
    program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port, display.Display));
    program.setWorkingDirectory(Root);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {Root + "/label.xml;D;1;Hello"});
    ASSERT_TRUE(program.waitForStarted(10000));
    TestEnv::TDrivenProgram driven(display.Display, Root);
    const QString login = driven.WaitForWindow({"--name", "^Login"});
    if (login.isEmpty()) {
      program.kill();
      program.waitForFinished(5000);
      FAIL() << "no login window: " << program.readAllStandardError().constData();
    }
    driven.Keys(login, {"Tab"});
    driven.Type(login, "secret7");
    driven.Keys(login, c.Keys);
    const bool ended = program.waitForFinished(60000);
    if (!ended) program.kill(), program.waitForFinished(5000);
    ASSERT_TRUE(ended);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), c.Status) << errors.toStdString();
    EXPECT_TRUE(errors.contains(c.Told)) << errors.toStdString();
    EXPECT_EQ(PrintedNames(), c.Status == 0 ? QStringList{"Hello"} : QStringList{});
  }
}

}  // namespace
