// The real program, started as a process in folders of its own.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "app/registry_settings.h"
#include "platform/process_list.h"
#include "support/foreign_lock.h"
#include "support/other_user.h"
#include "support/presence_gate.h"
#include "support/private_installation.h"
#include "support/test_env.h"
#include "support/virtual_display.h"
#include "support/test_files.h"
#include "support/command_line_job.h"

namespace {

// One installation: registry, data and program folders, and its INI file in the program folder.
class TInstallation {
 public:
  explicit TInstallation(const QString& name) : Root(TestEnv::FreshInstallation(name)) {}

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = TestEnv::ProgramEnvironment(Root);
    if (Unattended)
      env.insert("VEROLANT_NONINTERACTIVE", "1");
    else
      env.remove("VEROLANT_NONINTERACTIVE");
    if (Display.isEmpty()) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      env.insert("QT_QPA_PLATFORM", "xcb");
      env.insert("DISPLAY", Display);
    }
    env.insert("LC_ALL", "C.UTF-8");  // English texts where no registry key names a language yet
    if (!Port.isEmpty()) env.insert("VLOPORTNAME", Port);
    return env;
  }

  // The installation's key: English texts, the INI in the program folder.
  void WriteRegistry(bool onlyOneInstance) const {
    const bool written = TestEnv::WriteInstallationKey(Root, onlyOneInstance);
    ASSERT_TRUE(written);
  }

  void WriteIni(const QByteArray& text) const {
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  QString IniPath() const { return Root + "/program/Verolant.ini"; }
  // Where a first start without any INI file puts it.
  QString DefaultIniPath() const { return Root + "/common/Molvera/Verolant/Verolant.ini"; }
  QString MachineRegistry() const { return Root + "/registry/HKLM.ini"; }
  QString ErrorLog() const { return Root + "/errors.log"; }
  QByteArray DebugIni() const {
    return "[Debugging]\r\nDebug=1\r\nErrorLogFilename=" + ErrorLog().toLocal8Bit() + "\r\n";
  }

  std::unique_ptr<QProcess> Start(const QStringList& arguments = {},
                                  const std::optional<TestEnv::TUser>& user = std::nullopt) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    if (user)
      TestEnv::StartAsUser(*process, *user, QStringLiteral(VEROLANT_BINARY_PATH), arguments);
    else
      process->start(QStringLiteral(VEROLANT_BINARY_PATH), arguments);
    return process;
  }

  // Where the copies of this installation's settings folder say that they run.
  QString PresenceFile() const { return Root + "/registry/running.lock"; }

  // Opens the installation to every user: its folders may be written by all, the test folders
  // above it let them through.
  void OpenToEveryUser() const {
    for (QString folder = QFileInfo(Root).path(); folder.startsWith(TestEnv::Root()); folder = QFileInfo(folder).path())
      ::chmod(QFile::encodeName(folder).constData(), 0711);
    ::chmod(QFile::encodeName(Root).constData(), 0777);
    QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString entry = it.next();
      ::chmod(QFile::encodeName(entry).constData(), QFileInfo(entry).isDir() ? 0777 : 0666);
    }
  }

  QString Root;
  bool Unattended = true;  // VEROLANT_NONINTERACTIVE is set
  QString Display;         // an X display to run on; empty: the offscreen platform
  QString Port;            // VLOPORTNAME when not empty
};

// Waits until the file holds the text; false at the deadline.
bool WaitForText(const QString& path, const QByteArray& text, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    if (ReadAll(path).contains(text)) return true;
    QThread::msleep(50);
  }
  return false;
}

// Ends a program a test gave up on, so that no copy outlives the test.
void KillAndReap(QProcess& program) {
  program.kill();
  program.waitForFinished(10000);
}

// CPU time the process's main thread has used so far, in clock ticks; -1 once it is gone.
qint64 MainThreadTicks(qint64 pid) {
  const QByteArray stat = ReadAll(QString("/proc/%1/task/%1/stat").arg(pid));
  const qsizetype nameEnd = stat.lastIndexOf(')');
  if (nameEnd < 0) return -1;
  // After the name: state, then fields 4 to 13; utime and stime are fields 14 and 15.
  const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
  return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

// Waits until the condition holds while the main thread uses no CPU for half a second: the
// program waits in an event loop. False at the deadline.
template <typename Condition>
bool WaitUntilIdleWith(qint64 pid, Condition condition, int milliseconds = 30000) {
  QDeadlineTimer deadline(milliseconds);
  qint64 lastTicks = -1;
  int quietSamples = 0;
  while (!deadline.hasExpired()) {
    const qint64 ticks = MainThreadTicks(pid);
    if (ticks < 0) return false;
    quietSamples = condition() && ticks == lastTicks ? quietSamples + 1 : 0;
    if (quietSamples >= 5) return true;
    lastTicks = ticks;
    QThread::msleep(100);
  }
  return false;
}

// A copy of the program started to print to a file of its own, with one instance asked for.
struct TStartedCopy {
  QString Port;
  std::unique_ptr<QProcess> Process = std::make_unique<QProcess>();
};

// Whether the copy, ended, printed its label; a copy that did not print must have been refused
// as a second copy (status 1, its port file never made).
bool PrintedOrRefusedAsASecondCopy(TStartedCopy& copy) {
  const QString errors = QString::fromLocal8Bit(copy.Process->readAllStandardError());
  if (copy.Process->exitCode() == 0) {
    EXPECT_TRUE(ReadAll(copy.Port).contains("^FDHello^FS")) << errors.toStdString();
    return true;
  }
  EXPECT_EQ(copy.Process->exitCode(), 1);
  EXPECT_TRUE(errors.contains("Program is already running.")) << errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(copy.Port));
  return false;
}

// Starts the two copies, each printing the label to a port file of its own (job<round>-<i>.prn),
// held by its shell until a line on its standard input and then run by run ("exec", or a
// command that runs the program, such as "exec unshare --pid --fork"); false when one did not
// start. LetGo lets both through at once.
bool StartHeld(TInstallation& installation, TStartedCopy (&copies)[2], int round, const QString& run) {
  for (int i = 0; i < 2; ++i) {
    TStartedCopy& copy = copies[i];
    copy.Port = installation.Root + QString("/job%1-%2.prn").arg(round).arg(i);
    installation.Port = copy.Port;
    copy.Process->setProcessEnvironment(installation.Environment());
    copy.Process->start("sh", {"-c", "read go && " + run + " \"$0\" \"$@\"", QStringLiteral(VEROLANT_BINARY_PATH),
                               installation.Root + "/label.xml;D;1;Hello"});
    if (!copy.Process->waitForStarted(10000)) return false;
  }
  return true;
}

void LetGo(TStartedCopy (&copies)[2]) {
  for (TStartedCopy& copy : copies) copy.Process->write("go\n");
}

// How many of the two copies printed, once both ended (each either printed or was refused as a
// second copy); -1 when one did not end within a minute (it is killed).
int PrintedOnceEnded(TStartedCopy (&copies)[2]) {
  int printed = 0;
  for (TStartedCopy& copy : copies) {
    const bool ended = copy.Process->state() == QProcess::NotRunning || copy.Process->waitForFinished(60000);
    if (!ended) {
      KillAndReap(*copy.Process);
      return -1;
    }
    printed += int(PrintedOrRefusedAsASecondCopy(copy));
  }
  return printed;
}

}  // namespace

TEST(StartupProcess, PrintRecordOnAFreshHomeShowsNoBoxAndEndsByItself) {
  TInstallation installation("run-print-fresh");
  installation.Unattended = false;
  auto program = installation.Start({"somelabel.vlx;D;1"});
  ASSERT_TRUE(program->waitForStarted(10000));
  const bool ended = program->waitForFinished(60000);
  if (!ended) KillAndReap(*program);
  ASSERT_TRUE(ended) << "the first-start notice waited for a user";
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
  EXPECT_TRUE(errors.contains("Warning: Using default file: \"" + installation.DefaultIniPath() + "\"."))
      << errors.toStdString();
  EXPECT_TRUE(QFileInfo::exists(installation.DefaultIniPath()));
}

TEST(StartupProcess, PrintRecordSplitByTheIniSeparatorShowsNoBoxWhileTheSettingsAreRead) {
  TInstallation installation("run-print-separator");
  installation.Unattended = false;
  installation.WriteRegistry(false);
  // A printer model out of range warns while the settings object reads the INI file, after
  // the file (and with it the separator) is open.
  installation.WriteIni("[Parameters]\r\nDividingChar=|\r\n[Settings]\r\nLastPrinter=250\r\n");
  auto program = installation.Start({"somelabel.vlx|D|1"});
  ASSERT_TRUE(program->waitForStarted(10000));
  const bool ended = program->waitForFinished(60000);
  if (!ended) KillAndReap(*program);
  ASSERT_TRUE(ended) << "the warning waited for a user";
  const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
  EXPECT_TRUE(errors.contains("TPrinters")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("printing from the command line")) << errors.toStdString();
}

TEST(StartupProcess, SigtermEndsAFirstStartWhileItsNoticeIsUp) {
  // A box stands only where somebody could see it: on a display.
  if (QStandardPaths::findExecutable("Xvfb").isEmpty())
    GTEST_SKIP() << "Xvfb is missing: scripts/deps.sh installs xvfb";
  TVirtualDisplay display;
  ASSERT_FALSE(display.Display.isEmpty()) << "Xvfb did not start";
  TInstallation installation("run-sigterm-notice");
  installation.Unattended = false;
  installation.Display = display.Display;
  auto program = installation.Start();
  ASSERT_TRUE(program->waitForStarted(10000));
  const qint64 pid = program->processId();
  // The notice stands between creating the INI file and recording its place in the registry:
  // a program idle in that gap waits on the box.
  const auto noticeIsUp = [&] {
    return QFileInfo::exists(installation.DefaultIniPath()) &&
           !ReadAll(installation.MachineRegistry()).contains("\"IniPathType\"=dword:00000002");
  };
  const bool waiting = WaitUntilIdleWith(pid, noticeIsUp);
  if (!waiting) KillAndReap(*program);
  ASSERT_TRUE(waiting) << "no first-start notice came up: " << program->readAllStandardError().constData();

  ::kill(pid_t(pid), SIGTERM);
  const bool ended = program->waitForFinished(2000);
  if (!ended) KillAndReap(*program);
  ASSERT_TRUE(ended) << "SIGTERM did not end the program while the notice was up";
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().constData();
  // The usual end ran: the start-up went on to record the INI file's place, and the program
  // returned from main instead of being killed by the signal. (A first start changes no
  // setting, so the INI file stays as the notice left it.)
  EXPECT_TRUE(ReadAll(installation.MachineRegistry()).contains("\"IniPathType\"=dword:00000002"));
  EXPECT_TRUE(QFileInfo::exists(installation.DefaultIniPath()));
}

TEST(StartupProcess, DebugRunLogsFormCreationAndEndsCleanlyOnSigterm) {
  TInstallation installation("run-debug");
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto program = installation.Start();
  ASSERT_TRUE(program->waitForStarted(10000));
  ASSERT_TRUE(WaitForText(installation.ErrorLog(), "Creating forms: ")) << program->readAllStandardError().constData();

  const QList<QByteArray> lines = ReadAll(installation.ErrorLog()).split('\n');
  int formLines = 0;
  for (const QByteArray& line : lines) {
    if (!line.contains("Creating forms: ")) continue;
    ++formLines;
    // "yyyy-MM-dd hh:mm:ss,zzz Creating forms: <milliseconds>"
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} Creating forms: \d+\r$)")
                    .match(QString::fromLatin1(line))
                    .hasMatch())
        << line.constData();
  }
  EXPECT_EQ(formLines, 1);

  ::kill(pid_t(program->processId()), SIGTERM);
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), 0) << program->readAllStandardError().constData();
  // The settings object was freed: its INI file is still whole.
  EXPECT_TRUE(ReadAll(installation.IniPath()).contains("Debug=1"));
}

TEST(StartupProcess, HiddenMainWindowStartEndsAfterStartUp) {
  TInstallation installation("run-hidden");
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto program = installation.Start({"label.vlx;d;3"});
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_NE(program->exitCode(), 0);  // there is no label.vlx to print
  EXPECT_TRUE(program->readAllStandardError().contains("printing from the command line"));
  EXPECT_TRUE(ReadAll(installation.ErrorLog()).contains("Creating forms: "));
}

TEST(StartupProcess, SecondInstanceIsRefusedWhenOnlyOneInstanceIsSet) {
  TInstallation installation("run-single");
  // The first copy starts while the switch is still off: a running copy counts whatever the
  // switch said when it started.
  installation.WriteRegistry(false);
  installation.WriteIni(installation.DebugIni());
  auto first = installation.Start();
  ASSERT_TRUE(first->waitForStarted(10000));
  ASSERT_TRUE(WaitForText(installation.ErrorLog(), "Creating forms: "));
  installation.WriteRegistry(true);

  auto second = installation.Start();
  const bool secondEnded = second->waitForFinished(30000);

  // A copy of another installation (its own settings folder) is no other copy of this one: it
  // starts while the first runs, with the switch on as well.
  TInstallation elsewhere("run-single-elsewhere");
  elsewhere.WriteRegistry(true);
  elsewhere.WriteIni(elsewhere.DebugIni());
  auto third = elsewhere.Start();
  const bool thirdStarted = third->waitForStarted(10000) && WaitForText(elsewhere.ErrorLog(), "Creating forms: ");
  ::kill(pid_t(third->processId()), SIGTERM);
  if (!third->waitForFinished(30000)) KillAndReap(*third);

  ::kill(pid_t(first->processId()), SIGTERM);
  first->waitForFinished(30000);
  ASSERT_TRUE(secondEnded);
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  const QString refusal = QString::fromLocal8Bit(second->readAllStandardError());
  const TProcess self(uint32_t(::getpid()), "verolant");  // the same account as both copies
  EXPECT_TRUE(refusal.contains("Program is already running: " + self.Domain + "\\" + self.User + "."))
      << refusal.toStdString();
  // only the first instance created forms
  EXPECT_EQ(ReadAll(installation.ErrorLog()).count("Creating forms: "), 1);
  EXPECT_TRUE(thirdStarted) << "refused for another installation's copy: "
                            << third->readAllStandardError().toStdString();
}

// Whatever stands at running.lock that is no regular file (a named pipe held every start in
// its open for ever, deaf to the stop signals) ends a start at once with a line naming it and
// status 1, a print's and a window's alike, whether or not one instance is asked for.
TEST(StartupProcess, ARunningLockThatIsNoRegularFileEndsTheStartAtOnce) {
  const struct {
    const char* Name;
    std::function<bool(const QString& lock)> Make;
  } cases[] = {
      {"a named pipe", [](const QString& lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
      {"a link to a named pipe",
       [](const QString& lock) {
         return ::mkfifo(QFile::encodeName(lock + ".pipe").constData(), 0600) == 0 && QFile::link(lock + ".pipe", lock);
       }},
      {"a link to a file", [](const QString& lock) { return QFile::link(QFileInfo(lock).path() + "/HKLM.ini", lock); }},
      {"a folder", [](const QString& lock) { return QDir().mkpath(lock); }},
  };
  int n = 0;
  for (const auto& c : cases) {
    for (const bool onlyOne : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (onlyOne ? ", one instance" : ", any number of copies"));
      TInstallation installation(QString("run-lock-kind%1").arg(++n));
      installation.WriteRegistry(onlyOne);
      ASSERT_TRUE(c.Make(installation.PresenceFile()));
      for (const QStringList& arguments : {QStringList{installation.Root + "/label.vlx;D;1;x"}, QStringList{}}) {
        auto program = installation.Start(arguments);
        const bool ended = program->waitForFinished(60000);
        if (!ended) KillAndReap(*program);
        ASSERT_TRUE(ended) << "the start waits on running.lock";
        EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
        EXPECT_TRUE(errors.contains(installation.PresenceFile() + " is not a regular file")) << errors.toStdString();
        EXPECT_FALSE(errors.contains("printing from the command line failed: The label")) << errors.toStdString();
      }
    }
  }
}

// A named pipe in place of the installation's registry file held every start in its open for
// ever; it is read as no file (an empty registry, said on stderr) and the start goes on: a
// print then ends by itself.
TEST(StartupProcess, ANamedPipeAsTheRegistryFileHoldsNoStart) {
  TInstallation installation("run-registry-pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(installation.MachineRegistry()).constData(), 0600), 0);
  auto program = installation.Start({installation.Root + "/label.vlx;D;1;x"});
  const bool ended = program->waitForFinished(60000);
  if (!ended) KillAndReap(*program);
  ASSERT_TRUE(ended) << "the start waits on the registry file";
  const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
  EXPECT_TRUE(errors.contains(installation.MachineRegistry() + " (not a regular file)")) << errors.toStdString();
  EXPECT_EQ(program->exitCode(), 1) << errors.toStdString();
}

// What the settings folder of a copy is like.
enum class TFolder { Plain, ReadOnly, Full };

// A folder on a small file system of its own, made full (no file can be made in it any more)
// once the files it needs are in; unmounted with the object.
class TFullFolder {
 public:
  explicit TFullFolder(const QString& folder) : FFolder(QFile::encodeName(folder)) {
    FMounted = ::mount("tmpfs", FFolder.constData(), "tmpfs", 0, "size=1m,nr_inodes=64,mode=0777") == 0;
  }
  ~TFullFolder() {
    if (FMounted) ::umount2(FFolder.constData(), MNT_DETACH);
  }
  TFullFolder(const TFullFolder&) = delete;
  TFullFolder& operator=(const TFullFolder&) = delete;
  bool Mounted() const { return FMounted; }
  // Makes files until the file system takes no more.
  void Fill() const {
    for (int i = 0; i < 1000; ++i) {
      const int fd = ::open((FFolder + "/filler" + QByteArray::number(i)).constData(), O_CREAT | O_WRONLY, 0644);
      if (fd < 0) return;
      ::close(fd);
    }
  }

 private:
  QByteArray FFolder;
  bool FMounted = false;
};

// A copy keeps its presence whoever starts the next copy of its settings folder and whatever
// became of running.lock meanwhile: a second user sees the first user's copy though that user's
// umask is 077, a copy runs on after its running.lock was deleted or replaced, and copies whose
// user may not write the settings folder, or whose folder is full (no running.lock can be made
// there), see each other. The second copy, a print, is refused with status 1 and prints nothing.
TEST(StartupProcess, OneInstanceHoldsForEveryUserAndWhateverBecameOfTheLockFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as two users needs root";
  constexpr gid_t Group = 47200;
  const TestEnv::TUser strict{47201, 47201, Group, 077}, other{47202, 47202, Group};
  const auto replace = [](const QString& lock) {
    WriteAll(lock + ".new", "");
    return ::rename(QFile::encodeName(lock + ".new").constData(), QFile::encodeName(lock).constData()) == 0;
  };
  const struct {
    const char* Name;
    std::optional<TestEnv::TUser> First, Second;
    TFolder Folder;
    std::function<bool(const QString& lock)> Meanwhile;
  } cases[] = {
      {"a second user, the first's umask 077", strict, other, TFolder::Plain, nullptr},
      {"running.lock deleted while the first copy runs", std::nullopt, std::nullopt, TFolder::Plain,
       [](const QString& lock) { return QFile::remove(lock); }},
      {"running.lock replaced while the first copy runs", std::nullopt, std::nullopt, TFolder::Plain, replace},
      {"a settings folder its users may not write", other, other, TFolder::ReadOnly, nullptr},
      {"a full settings folder", std::nullopt, std::nullopt, TFolder::Full, nullptr},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TInstallation installation(QString("run-one-instance%1").arg(++n));
    const QString registry = installation.Root + "/registry";
    std::optional<TFullFolder> full;
    if (c.Folder == TFolder::Full) {
      full.emplace(registry);
      if (!full->Mounted()) {
        // A system that lets nobody mount (a container without the right) has no such folder.
        std::printf("case skipped, no file system of its own can be mounted: %s\n", std::strerror(errno));
        continue;
      }
    }
    installation.WriteRegistry(true);
    installation.WriteIni(installation.DebugIni());
    WriteAll(installation.ErrorLog(), "");
    installation.OpenToEveryUser();
    if (full) {
      full->Fill();
      ASSERT_FALSE(QFileInfo::exists(installation.PresenceFile()));
    }
    if (c.Folder == TFolder::ReadOnly) {
      ::chmod(QFile::encodeName(registry).constData(), 0755);
      ::chmod(QFile::encodeName(installation.MachineRegistry()).constData(), 0644);
    }
    auto first = installation.Start({}, c.First);
    ASSERT_TRUE(first->waitForStarted(10000));
    const bool started = WaitForText(installation.ErrorLog(), "Creating forms: ");
    if (!started) KillAndReap(*first);
    ASSERT_TRUE(started) << first->readAllStandardError().constData();
    ::chmod(QFile::encodeName(installation.ErrorLog()).constData(), 0666);
    if (c.First && c.Folder == TFolder::Plain) {
      EXPECT_EQ(QFileInfo(installation.PresenceFile()).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther)
          << "running.lock is the first user's alone";
    }
    if (c.Meanwhile) {
      EXPECT_TRUE(c.Meanwhile(installation.PresenceFile()));
    }

    const QString port = installation.Root + "/job.prn";
    installation.Port = port;
    auto second = installation.Start({installation.Root + "/label.vlx;D;1;x"}, c.Second);
    const bool secondEnded = second->waitForFinished(60000);
    if (!secondEnded) KillAndReap(*second);
    ::kill(pid_t(first->processId()), SIGTERM);
    if (!first->waitForFinished(30000)) KillAndReap(*first);
    ASSERT_TRUE(secondEnded);
    EXPECT_EQ(second->exitCode(), 1);
    const QString refusal = QString::fromLocal8Bit(second->readAllStandardError());
    EXPECT_TRUE(refusal.contains("Program is already running")) << refusal.toStdString();
    EXPECT_FALSE(QFileInfo::exists(port));
    EXPECT_EQ(ReadAll(installation.ErrorLog()).count("Creating forms: "), 1);
  }
}

// Where no copy can make itself seen nor look for another (its user may neither write nor list
// the settings folder, or may not even enter it, and then reads no switch there either), a start
// that may have one instance asked for says on the error stream that it cannot check, and goes on.
TEST(StartupProcess, AStartThatCannotLookForAnotherCopySaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  const TestEnv::TUser user{47211, 47211, 47211};
  const struct {
    const char* Name;
    mode_t Folder;
    uid_t Owner;
  } cases[] = {
      {"a folder its user may neither list nor write", 0711, 0},
      {"a folder of another user its user may not enter", 0700, 47212},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TInstallation installation(QString("run-one-instance-blind%1").arg(++n));
    installation.WriteRegistry(true);
    installation.OpenToEveryUser();
    const QByteArray registry = QFile::encodeName(installation.Root + "/registry");
    ::chmod(QFile::encodeName(installation.MachineRegistry()).constData(), 0644);
    ASSERT_EQ(::chown(registry.constData(), c.Owner, c.Owner), 0);
    ::chmod(registry.constData(), c.Folder);
    auto program = installation.Start({installation.Root + "/label.vlx;D;1;x"}, user);
    const bool ended = program->waitForFinished(60000);
    if (!ended) KillAndReap(*program);
    ASSERT_TRUE(ended);
    const QString errors = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(errors.contains("verolant: warning: whether another copy of the program runs cannot be checked"))
        << errors.toStdString();
    // The start went on to the print, which fails for its missing label.
    EXPECT_TRUE(errors.contains("printing from the command line failed")) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Program is already running")) << errors.toStdString();
  }
}

// Another program's lock on the settings folder or running.lock (a backup tool's flock, or a
// POSIX record lock: lockf, what flock becomes on NFS; shared or exclusive) is no copy of this
// program: a print with one instance asked for goes on and prints. Nor does it hide a copy that
// runs: a print beside a running copy is refused. Where such locks cover both places, no copy
// can look: the print says so and goes on.
TEST(StartupProcess, AnotherProgramsLockOnTheSettingsFolderRefusesNoStart) {
  using TestEnv::TForeignLock;
  int n = 0;
  for (const auto& c : TestEnv::ForeignLockCases) {
    SCOPED_TRACE(c.Name);
    TInstallation installation(QString("run-one-instance-foreign%1").arg(++n));
    installation.WriteRegistry(true);
    installation.WriteIni("[Parameters]\r\n1=Name\r\n" + installation.DebugIni());  // the first value fills Name
    WriteAll(installation.ErrorLog(), "");
    WriteAll(installation.Root + "/label.xml", LabelXml());
    WriteAll(installation.PresenceFile(), "");
    std::unique_ptr<TForeignLock> onFolder, onFile;
    if (c.OnFolder) onFolder = std::make_unique<TForeignLock>(installation.Root + "/registry", c.Call, c.Kind);
    if (c.OnFile) onFile = std::make_unique<TForeignLock>(installation.PresenceFile(), c.Call, c.Kind);
    ASSERT_TRUE((!onFolder || onFolder->Locked) && (!onFile || onFile->Locked));
    const bool hidden = c.OnFolder && c.OnFile;
    const auto print = [&](const QString& port) {
      installation.Port = port;
      auto program = installation.Start({installation.Root + "/label.xml;D;1;Hello"});
      const bool ended = program->waitForFinished(60000);
      if (!ended) KillAndReap(*program);
      EXPECT_TRUE(ended);
      installation.Port.clear();
      return std::make_pair(program->exitCode(), QString::fromLocal8Bit(program->readAllStandardError()));
    };
    const auto [alone, aloneErrors] = print(installation.Root + "/alone.prn");
    EXPECT_EQ(alone, 0) << aloneErrors.toStdString();
    EXPECT_FALSE(aloneErrors.contains("Program is already running")) << aloneErrors.toStdString();
    EXPECT_EQ(aloneErrors.contains("other programs' locks there hide the running copies"), hidden)
        << aloneErrors.toStdString();
    EXPECT_TRUE(ReadAll(installation.Root + "/alone.prn").contains("^FDHello^FS"));
    if (hidden) continue;

    WriteAll(installation.ErrorLog(), "");
    auto first = installation.Start();
    ASSERT_TRUE(first->waitForStarted(10000));
    const bool started = WaitForText(installation.ErrorLog(), "Creating forms: ");
    if (!started) KillAndReap(*first);
    ASSERT_TRUE(started) << first->readAllStandardError().constData();
    const auto [beside, besideErrors] = print(installation.Root + "/beside.prn");
    ::kill(pid_t(first->processId()), SIGTERM);
    if (!first->waitForFinished(30000)) KillAndReap(*first);
    EXPECT_EQ(beside, 1) << besideErrors.toStdString();
    EXPECT_TRUE(besideErrors.contains("Program is already running")) << besideErrors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(installation.Root + "/beside.prn"));
  }
}

// Two prints started at the same moment with one instance asked for: one of them prints; the
// other is refused with status 1 and prints nothing, unless the first had already ended.
TEST(StartupProcess, TwoPrintsStartedTogetherWithOneInstanceNeverBothRefuse) {
  TInstallation installation("run-one-instance-pair");
  installation.WriteRegistry(true);
  installation.WriteIni("[Parameters]\r\n1=Name\r\n");  // the first value fills the text Name
  WriteAll(installation.Root + "/label.xml", LabelXml());
  for (int pair = 0; pair < 10; ++pair) {
    SCOPED_TRACE(pair);
    // Held at a gate until both stand there, then let through together.
    TStartedCopy copies[2];
    ASSERT_TRUE(StartHeld(installation, copies, pair, "exec"));
    LetGo(copies);
    const int printed = PrintedOnceEnded(copies);
    ASSERT_NE(printed, -1) << "a copy did not end";
    EXPECT_GE(printed, 1) << "both copies were refused";
  }
}

// Two prints of one process id (each the first process of a process-id namespace of its own,
// as in two containers sharing the settings folder) brought to the step where they decide
// together and let go at once: exactly one prints, the other is refused with status 1, naming
// no account (the process id it knows of the other names an unrelated process here).
TEST(StartupProcess, CopiesOfOneProcessIdInTwoNamespacesStartedTogetherLetOneRun) {
  QProcess probe;
  probe.start("unshare", {"--pid", "--fork", "true"});
  if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no process-id namespace can be made here (unshare --pid --fork is not permitted): "
                 << probe.readAllStandardError().toStdString();
  TInstallation installation("run-one-instance-namespaces");
  installation.WriteRegistry(true);
  installation.WriteIni("[Parameters]\r\n1=Name\r\n");  // the first value fills the text Name
  WriteAll(installation.Root + "/label.xml", LabelXml());
  int forced = 0;
  for (int attempt = 0; attempt < 10 && forced < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    TestEnv::TPresenceGate gate(installation.PresenceFile());
    ASSERT_TRUE(gate.Closed);
    TStartedCopy copies[2];
    ASSERT_TRUE(StartHeld(installation, copies, attempt, "exec unshare --pid --fork"));
    LetGo(copies);
    // A copy waits for the gate a few seconds at most: one that came much later than the other
    // finds it running, and the attempt did not bring them together. Nor did one that gave up
    // waiting at the gate (a loaded machine starts the other slowly) and printed before the
    // other decided: the other may print after it.
    const auto ended = [](QProcess& process) {
      return process.state() == QProcess::NotRunning || process.waitForFinished(0);
    };
    const auto printedBeforeTheGateOpened = [&](TStartedCopy& copy) {
      return ended(*copy.Process) && copy.Process->exitStatus() == QProcess::NormalExit &&
             copy.Process->exitCode() == 0;
    };
    const bool together = gate.WaitForDeciding(2, [&] {
      return int(ended(*copies[0].Process)) + int(ended(*copies[1].Process));
    }) && std::none_of(std::begin(copies), std::end(copies), printedBeforeTheGateOpened);
    gate.Open();
    const int printed = PrintedOnceEnded(copies);
    ASSERT_NE(printed, -1) << "a copy did not end";
    if (!together) continue;
    ++forced;
    EXPECT_EQ(printed, 1) << "the two copies standing at the deciding step together did not let exactly one print";
  }
  EXPECT_EQ(forced, 3) << "the copies could not be brought to the deciding step together";
}

// A start that finds no other copy asks the kernel for no list of its locks (/proc/locks, whose
// reading waits for the kernel), with the switch off or on.
TEST(StartupProcess, AStartThatFindsNoOtherCopyReadsNoKernelLockList) {
  if (QStandardPaths::findExecutable("strace").isEmpty())
    GTEST_SKIP() << "strace is missing: scripts/deps.sh installs it";
  for (const bool onlyOne : {false, true}) {
    SCOPED_TRACE(onlyOne ? "one instance" : "any number of copies");
    TInstallation installation(QString("run-no-lock-list%1").arg(onlyOne));
    installation.WriteRegistry(onlyOne);
    installation.WriteIni("[Parameters]\r\n1=Name\r\n");  // the first value fills the text Name
    installation.WriteIni("[Parameters]\r\n1=Name\r\n");  // the first value fills the text Name
    WriteAll(installation.Root + "/label.xml", LabelXml());
    installation.Port = installation.Root + "/job.prn";
    const QString trace = installation.Root + "/opened.trace";
    QProcess program;
    program.setProcessEnvironment(installation.Environment());
    program.start("strace", {"-f", "-qq", "-e", "trace=open,openat,openat2", "-o", trace,
                             QStringLiteral(VEROLANT_BINARY_PATH), installation.Root + "/label.xml;D;1;Hello"});
    const bool ended = program.waitForFinished(60000);
    if (!ended) KillAndReap(program);
    ASSERT_TRUE(ended);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().constData();
    const QByteArray opened = ReadAll(trace);
    ASSERT_TRUE(opened.contains("/label.xml")) << "the trace saw no open";
    EXPECT_FALSE(opened.contains("/proc/locks"));
  }
}

TEST(StartupProcess, FirstStartTakesTheIniFoundInTheProgramFolderWithoutAUser) {
  TInstallation installation("run-choice");
  installation.WriteIni(installation.DebugIni());  // no registry key yet: the choice is asked
  auto program = installation.Start({"label.vlx;D"});
  ASSERT_TRUE(program->waitForFinished(30000));
  EXPECT_NE(program->exitCode(), 0);                                           // there is no label.vlx to print
  EXPECT_TRUE(ReadAll(installation.ErrorLog()).contains("Creating forms: "));  // the chosen INI was read

  const QByteArray oldRegistry = qgetenv("VEROLANT_REGISTRY_DIR");
  const QByteArray oldProgram = qgetenv("VEROLANT_PROGRAM_DIR");
  qputenv("VEROLANT_REGISTRY_DIR", (installation.Root + "/registry").toLocal8Bit());
  qputenv("VEROLANT_PROGRAM_DIR", (installation.Root + "/program").toLocal8Bit());
  TRegistryItems items;
  const bool found = GetCurrentAppRegistrySettings(items);
  qputenv("VEROLANT_REGISTRY_DIR", oldRegistry);
  qputenv("VEROLANT_PROGRAM_DIR", oldProgram);
  ASSERT_TRUE(found);
  EXPECT_EQ(items.IniPathType, iptProgramFolder);
}
