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
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// What stands at a label's name while its file is away from it.
enum class TAtTheName { Nothing, NamedPipe, Folder, Device };

// Puts what the case names at the label's name (its file already away).
void PutAtTheName(TAtTheName at, const QString& label) {
  const QByteArray name = QFile::encodeName(label);
  if (at == TAtTheName::NamedPipe) {
    ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
  } else if (at == TAtTheName::Folder) {
    ASSERT_TRUE(QDir().mkdir(label));
  } else if (at == TAtTheName::Device) {
    ASSERT_EQ(::symlink("/dev/null", name.constData()), 0);
  }
}

// Takes it away again (a file is not renamed over a folder).
void ClearTheName(TAtTheName at, const QString& label) {
  if (at == TAtTheName::Folder)
    QDir().rmdir(label);
  else if (at != TAtTheName::Nothing)
    ::unlink(QFile::encodeName(label).constData());
}

// Watches a named pipe for every open and read of it, by any process, as the kernel tells it.
class TPipeOpenWatch {
 public:
  explicit TPipeOpenWatch(const QString& pipe) : FFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (FFd >= 0 && ::inotify_add_watch(FFd, QFile::encodeName(pipe).constData(), IN_OPEN | IN_ACCESS) < 0)
      ::close(std::exchange(FFd, -1));
  }
  ~TPipeOpenWatch() {
    if (FFd >= 0) ::close(FFd);
  }
  TPipeOpenWatch(const TPipeOpenWatch&) = delete;
  TPipeOpenWatch& operator=(const TPipeOpenWatch&) = delete;
  bool Watching() const { return FFd >= 0; }
  // Whether anything opened or read the pipe since the watch began.
  bool Opened() const {
    alignas(inotify_event) char events[4096];
    for (;;) {
      const ssize_t got = ::read(FFd, events, sizeof events);
      if (got <= 0) return false;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        if (event->mask & (IN_OPEN | IN_ACCESS)) return true;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int FFd;
};

// A label file away from its name, in both forms a script prints it: the parameter file
// beside the name makes it a print, never the designer's start (which waited for ever on the
// offscreen platform, and said from cron that there was no display). Whatever stands at the
// name meanwhile (nothing, a named pipe, a folder, a device) the print waits for the file as a
// station's print does: back while it waits (put back once the program was seen looking for
// it), it prints, with nothing on its error stream; gone for good, the run fails with status 1
// naming the file and what stands there, and nothing reaches the port. A named pipe there is
// never opened (its reader would wait for a writer, or take another program's bytes).
TEST_F(CommandLineArguments, ALabelFileAwayFromItsNameIsWaitedForThenPrintsOrFailsNamingIt) {
  WriteAll(Root + "/label.par", "D;1;from the file\r\n");
  WriteAll(Root + "/record.xml", LabelXml());
  const QString fileLabel = Root + "/label.xml", recordLabel = Root + "/record.xml";
  const QString fileArgument = fileLabel, recordArgument = recordLabel + ";D;1;from the record";
  const char* const fromTheFile = "^FDfrom the file^FS";
  const char* const fromTheRecord = "^FDfrom the record^FS";
  const struct {
    const char* Name;
    const QString& Label;
    const QString& Argument;
    const char* Printed;
    TAtTheName At;
    bool ComesBack;
    const char* Told;  // after the name, when it does not come back
  } cases[] = {
      {"parameter file, nothing, back", fileLabel, fileArgument, fromTheFile, TAtTheName::Nothing, true, ""},
      {"parameter file, nothing, gone", fileLabel, fileArgument, fromTheFile, TAtTheName::Nothing, false, ""},
      {"record, nothing, back", recordLabel, recordArgument, fromTheRecord, TAtTheName::Nothing, true, ""},
      {"record, nothing, gone", recordLabel, recordArgument, fromTheRecord, TAtTheName::Nothing, false, ""},
      {"parameter file, named pipe, back", fileLabel, fileArgument, fromTheFile, TAtTheName::NamedPipe, true, ""},
      {"record, named pipe, back", recordLabel, recordArgument, fromTheRecord, TAtTheName::NamedPipe, true, ""},
      {"parameter file, named pipe, gone", fileLabel, fileArgument, fromTheFile, TAtTheName::NamedPipe, false,
       " is a named pipe, not a file, and is not read."},
      {"parameter file, folder, back", fileLabel, fileArgument, fromTheFile, TAtTheName::Folder, true, ""},
      {"record, folder, back", recordLabel, recordArgument, fromTheRecord, TAtTheName::Folder, true, ""},
      {"record, folder, gone", recordLabel, recordArgument, fromTheRecord, TAtTheName::Folder, false,
       " is a folder, not a file, and is not read."},
      {"record, device, gone", recordLabel, recordArgument, fromTheRecord, TAtTheName::Device, false,
       " is a device, not a file, and is not read."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(Port);
    const QString away = c.Label + "~";
    ASSERT_TRUE(QFile::rename(c.Label, away));
    ASSERT_NO_FATAL_FAILURE(PutAtTheName(c.At, c.Label));
    std::optional<TPipeOpenWatch> pipeWatch;
    if (c.At == TAtTheName::NamedPipe) {
      pipeWatch.emplace(c.Label);
      ASSERT_TRUE(pipeWatch->Watching());
    }
    bool seenWaiting = false, putBack = false;
    QProcess program;
    program.setProcessEnvironment(TestEnv::CommandLineEnvironment(Root, Port));
    program.setWorkingDirectory(Root);
    program.start(QStringLiteral(VEROLANT_BINARY_PATH), {c.Argument});
    ASSERT_TRUE(program.waitForStarted(10000));
    QDeadlineTimer limit(30000);
    while (program.state() == QProcess::Running && !limit.hasExpired()) {
      if (!seenWaiting) seenWaiting = MainThreadSleeps(program.processId());
      if (c.ComesBack && seenWaiting && !putBack) {
        if (c.At == TAtTheName::Folder) ClearTheName(c.At, c.Label);
        ASSERT_TRUE(::rename(QFile::encodeName(away).constData(), QFile::encodeName(c.Label).constData()) == 0)
            << std::strerror(errno);
        putBack = true;
      }
      program.waitForFinished(2);
    }
    const bool finished = program.state() == QProcess::NotRunning;
    if (!finished) program.kill(), program.waitForFinished(5000);
    const bool pipeOpened = pipeWatch && pipeWatch->Opened();
    if (!putBack) {
      ClearTheName(c.At, c.Label);
      QFile::rename(away, c.Label);
    }
    ASSERT_TRUE(finished) << "the run waited for ever";
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(seenWaiting) << "the program was never seen waiting: " << errors.toStdString();
    EXPECT_FALSE(pipeOpened) << "the named pipe at the label's name was opened";
    if (c.ComesBack) {
      ASSERT_TRUE(putBack) << errors.toStdString();
      EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
      EXPECT_EQ(ProgramLines(errors), QStringList()) << errors.toStdString();
      EXPECT_TRUE(ReadAll(Port).contains(c.Printed)) << ReadAll(Port).constData();
    } else {
      EXPECT_EQ(program.exitCode(), 1) << errors.toStdString();
      const QString told = c.At == TAtTheName::Nothing ? "the label file " + c.Label + " does not exist"
                                                       : c.Label + QString::fromLatin1(c.Told);
      EXPECT_EQ(ProgramLines(errors), QStringList{"verolant: printing from the command line failed: " + told})
          << errors.toStdString();
      EXPECT_FALSE(QFile::exists(Port));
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

// The record that opens the label in the designer with its values (LABEL;;;v1;v2, the form the
// help names) while Label > Call parameters maps no position: the designer says which values fill
// nothing, naming the label, the INI and the dialog, as a print of the same values says it (a
// warning box, whose text goes to the error stream where no display shows it), in English and in
// German; the designer then runs as usual (here it ends once its window shows).
TEST_F(CommandLineArguments, ValuesTheDesignerCannotPlaceAreToldAsAPrintTellsThem) {
  struct {
    const char* Language;
    QString Box;
  } const cases[] = {
      {"EN",
       "Warning: The values at positions 1, 2 fill no object of the label %1/label.xml and were left out: "
       "[Parameters] of the program INI %1/program/Verolant.ini maps each value position to the name of an object "
       "(set in Label > Call parameters)."},
      {"DE",
       "Warnung: Die Werte an den Stellen 1, 2 füllen kein Objekt des Etiketts %1/label.xml und wurden ausgelassen: "
       "[Parameters] der Programm-INI %1/program/Verolant.ini ordnet jeder Wertstelle den Namen eines Objekts zu "
       "(eingestellt unter Etikett > Aufrufparameter)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(TestEnv::WriteInstallationKey(Root, false, c.Language));
    WriteIni("[Parameters]\r\n");
    QProcessEnvironment env = TestEnv::CommandLineEnvironment(Root);
    env.insert("VEROLANT_QUIT_WHEN_SHOWN", "1");
    const TRun run = TestEnv::RunProgram({Root + "/label.xml;;;first;second"}, env, Root, 60000);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    const QString box = c.Box.arg(Root);
    EXPECT_EQ(run.Errors.split(u'\n').count(box), 1) << run.Errors.toStdString();
    // Mapped values fill the label without a word.
    WriteIni("[Parameters]\r\n1=Name\r\n2=Code\r\n");
    const TRun mapped = TestEnv::RunProgram({Root + "/label.xml;;;first;second"}, env, Root, 60000);
    ASSERT_TRUE(mapped.Finished);
    EXPECT_EQ(mapped.ExitCode, 0) << mapped.Errors.toStdString();
    EXPECT_FALSE(mapped.Errors.contains(box.left(12))) << mapped.Errors.toStdString();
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
