// The locks of the files that keep shared counters (a label file, the program INI, the
// counters file), met as stations meet them: the real program printing one label from several
// processes, through a link, beside a lock name that is a link or too long, as users of one
// group, stopped while it waits, and beside a slow printer sharing a global counter with
// another line. The jobs go to files or to a loopback TCP printer and are read back.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/counter_label.h"
#include "support/lock_holder.h"
#include "support/loopback_listener.h"
#include "support/other_user.h"
#include "support/private_installation.h"
#include "support/program_run.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace SharedFileLockTest {
namespace {

using CounterLabel::EachNumberOnce;
using CounterLabel::Number;
using CounterLabel::Serials;

// Where the counter Serial keeps its value.
struct TKeeper {
  const char* Name;
  bool Global;       // a global counter named Box (else kept in the label file)
  bool CounterFile;  // in GlobalCounters.val of the numbering folder (else in the program INI)
};
constexpr TKeeper LabelKeeper{"label file", false, false};
constexpr TKeeper IniKeeper{"program INI", true, false};
constexpr TKeeper FileKeeper{"counters file", true, true};

using TestEnv::TUser;

// Whether some process holds a lock on the byte of the lock file (the lock itself is byte 0,
// a waiting run marks byte 2).
bool ByteLocked(const QString& lockFile, off_t byte) {
  const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  const bool locked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  ::close(fd);
  return locked;
}

using TestEnv::TLockHolder;

// Waits for the program within the guard, a limit only a hang reaches (it is killed then).
bool Await(QProcess& program, const QDeadlineTimer& guard) {
  const bool finished = program.waitForFinished(int(std::max<qint64>(guard.remainingTime(), 1)));
  if (!finished) {
    program.kill();
    program.waitForFinished(5000);
  }
  return finished;
}

QString ExitOf(QProcess& program) {
  return QStringLiteral("status %1: %2")
      .arg(program.exitCode())
      .arg(QString::fromLocal8Bit(program.readAllStandardError()));
}

class SharedFileLockOutcome : public ::testing::Test {
 protected:
  void SetUp() override { Root = Station("station"); }

  // An installation of its own (English texts, the INI in its program folder, parameter 1
  // fills Name), as a station has one.
  static QString Station(const QString& name) {
    const QString root = TestEnv::FreshInstallation(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + u'-' + name);
    EXPECT_TRUE(TestEnv::WriteInstallationKey(root));
    WriteAll(root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    return root;
  }
  // The label whose counter Serial starts at 000001, kept by keeper; for a counters file the
  // station's numbering.ini names its folder (the program folder unless told).
  static void WriteLabel(const TKeeper& keeper, const QString& label, const QString& station,
                         const QString& countersFolder = {}) {
    QString extra = QStringLiteral("<SaveValue>1</SaveValue>");
    if (keeper.Global)
      extra += QStringLiteral("<GlobalCounter>1</GlobalCounter><GlobalCounterName>Box</GlobalCounterName>");
    WriteAll(label, CounterLabel::LabelXml({}, CounterLabel::Counter(extra)));
    if (keeper.Global && !keeper.CounterFile)
      WriteAll(station + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n[GlobalCounters]\r\nBox=000001\r\n");
    if (!keeper.CounterFile) return;
    const QString folder = countersFolder.isEmpty() ? station + "/program" : countersFolder;
    WriteAll(station + "/program/numbering.ini", "[Settings]\r\nRemotePath=" + folder.toUtf8() + "\r\n");
    if (!QFileInfo(folder + "/GlobalCounters.val").isSymLink())
      WriteAll(folder + "/GlobalCounters.val", "Box=000001\r\n");
  }
  // The file that keeps the counter.
  static QString KeeperFile(const TKeeper& keeper, const QString& label, const QString& station,
                            const QString& countersFolder = {}) {
    if (keeper.CounterFile)
      return (countersFolder.isEmpty() ? station + "/program" : countersFolder) + "/GlobalCounters.val";
    return keeper.Global ? station + "/program/Verolant.ini" : label;
  }
  // The value the next print of Serial starts from, as its keeper holds it.
  static QString Stored(const TKeeper& keeper, const QString& label, const QString& station,
                        const QString& countersFolder = {}) {
    static const QRegularExpression box(QStringLiteral(R"(Box=([0-9]+))"));
    static const QRegularExpression text(QStringLiteral(R"(<ObjectName>Serial</ObjectName>.*?<Text>([0-9]+)</Text>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString kept = QString::fromUtf8(ReadAll(KeeperFile(keeper, label, station, countersFolder)));
    return (keeper.Global ? box : text).match(kept).captured(1);
  }
  static QByteArray ParameterLines(int lines) {
    QByteArray parameters;
    for (int line = 0; line < lines; ++line) parameters += "D;1;x\r\n";
    return parameters;
  }

  // The program of the station started on the arguments as its scripts start it (VLOPORTNAME
  // port), as the user when one is given; not awaited.
  static std::unique_ptr<QProcess> Start(const QString& station, const QStringList& arguments, const QString& port,
                                         const std::optional<TUser>& user = std::nullopt) {
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(TestEnv::CommandLineEnvironment(station, port));
    program->setWorkingDirectory(station);
    if (!user) {
      program->start(QStringLiteral(VEROLANT_BINARY_PATH), arguments);
      return program;
    }
    TestEnv::StartAsUser(*program, *user, QStringLiteral(VEROLANT_BINARY_PATH), arguments);
    return program;
  }

  // Several prints at once, each a station's program on its label's parameter file writing to
  // its own file; each must end with status 0. What each printed.
  static std::vector<QStringList> PrintAtOnce(const std::vector<std::pair<QString, QString>>& stationsAndLabels) {
    std::vector<std::unique_ptr<QProcess>> programs;
    for (size_t i = 0; i < stationsAndLabels.size(); ++i) {
      const auto& [station, label] = stationsAndLabels[i];
      QFile::remove(station + QStringLiteral("/job%1.prn").arg(i));
      programs.push_back(Start(station, {label}, station + QStringLiteral("/job%1.prn").arg(i)));
    }
    const QDeadlineTimer hangGuard(240000);
    std::vector<QStringList> printed;
    for (size_t i = 0; i < programs.size(); ++i) {
      EXPECT_TRUE(Await(*programs[i], hangGuard)) << "hung";
      EXPECT_EQ(programs[i]->exitCode(), 0) << ExitOf(*programs[i]).toStdString();
      printed.push_back(Serials(ReadAll(stationsAndLabels[i].first + QStringLiteral("/job%1.prn").arg(i))));
    }
    return printed;
  }

  QString Root;
};

// One file has one lock whatever path reaches it: two stations print 300 labels each from
// one counter, one through a symbolic link to the file that keeps it, the other through its
// real path, and every number goes out once.
TEST_F(SharedFileLockOutcome, TwoStationsReachingOneFileThroughALinkTakeEachNumberOnce) {
  constexpr int Lines = 300;
  {
    SCOPED_TRACE("the counters file, linked into the other station's numbering folder");
    const QString shared = Root + "/shared", alias = Root + "/alias", other = Station("other");
    WriteLabel(FileKeeper, Root + "/label.xml", Root, shared);
    ASSERT_TRUE(QDir().mkpath(alias));
    ASSERT_TRUE(QFile::link(shared + "/GlobalCounters.val", alias + "/GlobalCounters.val"));
    WriteLabel(FileKeeper, other + "/label.xml", other, alias);
    WriteAll(Root + "/label.par", ParameterLines(Lines));
    WriteAll(other + "/label.par", ParameterLines(Lines));
    const std::vector<QStringList> printed = PrintAtOnce({{Root, Root + "/label.xml"}, {other, other + "/label.xml"}});
    EXPECT_EQ(EachNumberOnce(printed[0] + printed[1], 2 * Lines), QString());
    EXPECT_TRUE(QFileInfo(alias + "/GlobalCounters.val").isSymLink());
    EXPECT_EQ(Stored(FileKeeper, {}, Root, shared), Number(2 * Lines + 1));
  }
  SCOPED_TRACE("the label file, named by a link beside it");
  WriteLabel(LabelKeeper, Root + "/label.xml", Root);
  ASSERT_TRUE(QFile::link("label.xml", Root + "/link.xml"));
  // Each name finds its parameter file beside it.
  WriteAll(Root + "/label.par", ParameterLines(Lines));
  WriteAll(Root + "/link.par", ParameterLines(Lines));
  const std::vector<QStringList> printed = PrintAtOnce({{Root, Root + "/label.xml"}, {Root, Root + "/link.xml"}});
  ASSERT_TRUE(QFileInfo(Root + "/link.xml").isSymLink())
      << "the label's save replaced the link with a file of its own: the two names no longer share a counter";
  EXPECT_EQ(EachNumberOnce(printed[0] + printed[1], 2 * Lines), QString());
  EXPECT_EQ(Stored(LabelKeeper, Root + "/label.xml", Root), Number(2 * Lines + 1));
}

// One file reached by two hard links in two folders (as `cp -al` or a syncing tool leaves it):
// two stations print 300 labels each through one name each, at once. The names share one lock
// (the file's), so every number goes out once, and both names still lead to one file that
// holds the next number.
TEST_F(SharedFileLockOutcome, TwoStationsReachingOneFileThroughTwoHardLinksTakeEachNumberOnce) {
  constexpr int Lines = 300;
  const auto hardLink = [](const QString& file, const QString& name) {
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(name).constData()) == 0;
  };
  const auto sameFile = [](const QString& one, const QString& two) {
    struct stat a {
    }, b{};
    return ::stat(QFile::encodeName(one).constData(), &a) == 0 && ::stat(QFile::encodeName(two).constData(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  };
  const QString one = Root + "/one", two = Root + "/two";
  ASSERT_TRUE(QDir().mkpath(one) && QDir().mkpath(two));
  {
    SCOPED_TRACE("the label file");
    WriteLabel(LabelKeeper, one + "/label.xml", Root);
    ASSERT_TRUE(hardLink(one + "/label.xml", two + "/label.xml"));
    // Each name finds its parameter file beside it.
    WriteAll(one + "/label.par", ParameterLines(Lines));
    WriteAll(two + "/label.par", ParameterLines(Lines));
    const std::vector<QStringList> printed = PrintAtOnce({{Root, one + "/label.xml"}, {Root, two + "/label.xml"}});
    EXPECT_EQ(EachNumberOnce(printed[0] + printed[1], 2 * Lines), QString());
    EXPECT_TRUE(sameFile(one + "/label.xml", two + "/label.xml")) << "the two names are no longer one file";
    EXPECT_EQ(Stored(LabelKeeper, one + "/label.xml", Root), Number(2 * Lines + 1));
    EXPECT_EQ(Stored(LabelKeeper, two + "/label.xml", Root), Number(2 * Lines + 1));
  }
  SCOPED_TRACE("the counters file, a second name of it in the other station's numbering folder");
  const QString other = Station("other");
  WriteLabel(FileKeeper, Root + "/label.xml", Root, one);
  WriteLabel(FileKeeper, other + "/label.xml", other, two);
  ASSERT_TRUE(QFile::remove(two + "/GlobalCounters.val"));
  ASSERT_TRUE(hardLink(one + "/GlobalCounters.val", two + "/GlobalCounters.val"));
  WriteAll(Root + "/label.par", ParameterLines(Lines));
  WriteAll(other + "/label.par", ParameterLines(Lines));
  const std::vector<QStringList> printed = PrintAtOnce({{Root, Root + "/label.xml"}, {other, other + "/label.xml"}});
  EXPECT_EQ(EachNumberOnce(printed[0] + printed[1], 2 * Lines), QString());
  EXPECT_TRUE(sameFile(one + "/GlobalCounters.val", two + "/GlobalCounters.val"))
      << "the two names are no longer one file";
  EXPECT_EQ(Stored(FileKeeper, {}, Root, one), Number(2 * Lines + 1));
  EXPECT_EQ(Stored(FileKeeper, {}, other, two), Number(2 * Lines + 1));
}

// Where a lock file belongs stands something else: a link to a file of the user's, a link to
// no file, a folder. The print never writes through a link (the linked file stays byte for
// byte, the missing one is not made) and takes a lock file of its own in its place; a folder,
// which it does not remove, stops the print with a message naming it before anything goes out.
TEST_F(SharedFileLockOutcome, WhatStandsWhereALockFileBelongsIsNeverWrittenThrough) {
  enum TInPlace { LinkToAFile, LinkToNoFile, Folder };
  struct {
    const char* Name;
    TKeeper Keeper;
    TInPlace InPlace;
  } const cases[] = {
      {"label file, a link to a file", LabelKeeper, LinkToAFile},
      {"label file, a link to no file", LabelKeeper, LinkToNoFile},
      {"label file, a folder", LabelKeeper, Folder},
      {"program INI, a link to a file", IniKeeper, LinkToAFile},
      {"counters file, a link to a file", FileKeeper, LinkToAFile},
  };
  const QString label = Root + "/label.xml", victim = Root + "/victim.txt", ghost = Root + "/ghost.txt";
  const QString port = Root + "/job.prn";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(port);
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    QFile::remove(Root + "/program/numbering.ini");
    WriteLabel(c.Keeper, label, Root);
    WriteAll(victim, "the user's own file\n");
    const QString lockFile = KeeperFile(c.Keeper, label, Root) + ".lock";
    if (c.InPlace == Folder)
      ASSERT_TRUE(QDir().mkdir(lockFile));
    else
      ASSERT_TRUE(QFile::link(c.InPlace == LinkToAFile ? victim : ghost, lockFile));

    const TestEnv::TProgramRun run =
        TestEnv::RunProgram({label + ";D;2;x"}, TestEnv::CommandLineEnvironment(Root, port), Root);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(ReadAll(victim), "the user's own file\n");
    EXPECT_FALSE(QFileInfo(ghost).exists() || QFileInfo(ghost).isSymLink());
    if (c.InPlace == Folder) {
      EXPECT_EQ(run.ExitCode, 1) << run.Errors.toStdString();
      EXPECT_TRUE(run.Errors.contains(lockFile) && run.Errors.contains("no lock file")) << run.Errors.toStdString();
      EXPECT_TRUE(Serials(ReadAll(port)).isEmpty());
      EXPECT_EQ(Stored(c.Keeper, label, Root), Number(1));
      QDir().rmdir(lockFile);
      continue;
    }
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(port)), (QStringList{Number(1), Number(2)}));
    EXPECT_EQ(Stored(c.Keeper, label, Root), Number(3));
    // The lock file made in the link's place went with the print.
    EXPECT_FALSE(QFileInfo(lockFile).exists() || QFileInfo(lockFile).isSymLink());
  }
}

// A file of the stations' shared folder: the group's, group-writable.
void Share(const QString& file, gid_t group) {
  ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 0, group), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
}

// The process is stopped (SIGSTOP took effect).
bool Stopped(pid_t pid) {
  const QByteArray status = ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
  return status.contains("\nState:\tT") || status.contains("\nState:\tt");
}

// Stops the program at a moment it holds the lock of lockFile and kills it there, as a print
// killed in the middle of a counter's save; true when the lock file stayed behind.
bool KillWhileItHoldsTheLock(QProcess& program, const QString& lockFile, const QDeadlineTimer& guard) {
  if (!program.waitForStarted(30000)) return false;
  const pid_t pid = pid_t(program.processId());
  while (!guard.hasExpired() && program.state() == QProcess::Running) {
    if (QFileInfo::exists(lockFile) && ::kill(pid, SIGSTOP) == 0) {
      for (QDeadlineTimer stop(5000); !Stopped(pid) && !stop.hasExpired();)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      if (ByteLocked(lockFile, 0)) {
        ::kill(pid, SIGKILL);
        program.waitForFinished(30000);
        return QFileInfo::exists(lockFile);
      }
      ::kill(pid, SIGCONT);
    }
    program.waitForFinished(1);
  }
  return false;
}

// Stations run as users of one group on the group's folder, each with the umask 022. A lock
// file one of them left (a print killed while it held the lock, or a lock file made without the
// group's write permission, as before lock files took the guarded file's) does not stop the
// other's print: a lock file the program makes gets the group and the group's write permission
// of the file it guards, and one the other user may not open is made anew.
TEST_F(SharedFileLockOutcome, StationsOfOneGroupTakeTheLocksEachOtherLeft) {
  if (::geteuid() != 0) GTEST_SKIP() << "printing as two users needs root";
  constexpr gid_t Group = 47100;
  const TUser first{47101, 47103, Group}, second{47102, 47104, Group};
  // The test folders let the users through to their own.
  for (QString folder = Root; folder.startsWith(TestEnv::Root()); folder = QFileInfo(folder).path())
    ::chmod(QFile::encodeName(folder).constData(), 0711);
  struct {
    const char* Name;
    TKeeper Keeper;
    bool KilledPrint;  // else a lock file the first user made without group write
    mode_t FolderMode;
  } const cases[] = {
      {"a print killed while it held the label's lock, plain folder", LabelKeeper, true, 0775},
      {"a print killed while it held the counters file's lock, plain folder", FileKeeper, true, 0775},
      {"a lock file without group write beside the label, set-group folder", LabelKeeper, false, 02775},
      {"a lock file without group write beside the counters file, set-group folder", FileKeeper, false, 02775},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString shared = Root + QStringLiteral("/shared%1").arg(++n);
    const QString one = Station(QStringLiteral("first%1").arg(n)), two = Station(QStringLiteral("second%1").arg(n));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 0, Group), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), c.FolderMode), 0);
    const QString label = shared + "/label.xml";
    WriteLabel(c.Keeper, label, one, shared);
    WriteLabel(c.Keeper, label, two, shared);
    WriteAll(shared + "/label.par", ParameterLines(3000));
    for (const QString& file : {label, shared + "/label.par", shared + "/GlobalCounters.val"})
      if (QFileInfo::exists(file)) Share(file, Group);
    TestEnv::GiveTo(one, first.Uid, first.Gid);
    TestEnv::GiveTo(two, second.Uid, second.Gid);
    const QString lockFile = KeeperFile(c.Keeper, label, one, shared) + ".lock";

    if (c.KilledPrint) {
      const auto program = Start(one, {label}, one + "/job.prn", first);
      ASSERT_TRUE(KillWhileItHoldsTheLock(*program, lockFile, QDeadlineTimer(120000)))
          << ExitOf(*program).toStdString();
      struct stat left {};
      ASSERT_EQ(::stat(QFile::encodeName(lockFile).constData(), &left), 0);
      EXPECT_EQ(left.st_uid, first.Uid);
      EXPECT_EQ(left.st_gid, Group) << "the lock file has the group of the file it guards";
      EXPECT_TRUE(left.st_mode & S_IWGRP) << "the lock file is writable by the group, as the file it guards";
    } else {
      QProcess maker;
      maker.start(TestEnv::Python(),
                  TestEnv::AsUserArguments(first,
                                           "fd = os.open(sys.argv[5], os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o666)\n"
                                           "os.write(fd, b'1\\nverolant\\nfirst\\n')\n",
                                           {lockFile}));
      ASSERT_TRUE(maker.waitForFinished(TestEnv::HangGuardMs));
      ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().constData();
      ASSERT_EQ(QFileInfo(lockFile).permissions() & QFileDevice::WriteGroup, 0);
    }

    const qsizetype before = Stored(c.Keeper, label, one, shared).toInt();
    const auto program = Start(two, {label + ";D;2;x"}, two + "/job.prn", second);
    ASSERT_TRUE(Await(*program, QDeadlineTimer(60000)));
    EXPECT_EQ(program->exitCode(), 0) << ExitOf(*program).toStdString();
    EXPECT_EQ(Serials(ReadAll(two + "/job.prn")), (QStringList{Number(before), Number(before + 1)}));
    EXPECT_EQ(Stored(c.Keeper, label, one, shared), Number(before + 2));
  }
}

// A label in a folder its user may not write: no lock file can be made beside it. The print sends
// nothing, the counter stays, status 1, and the one line on the error stream says why, then once
// that nothing was printed and how to go on, each sentence ended; in English and in German, for a
// record on the command line and for a line of the label's parameter file.
TEST_F(SharedFileLockOutcome, AFolderWhereNoLockCanBeMadeSaysOnceThatNothingWasPrinted) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder its user may not write needs another user than root";
  const TUser user{47301, 47301, 47300};
  for (QString folder = Root; folder.startsWith(TestEnv::Root()); folder = QFileInfo(folder).path())
    ::chmod(QFile::encodeName(folder).constData(), 0711);
  const QString english =
      "Nothing was printed and the label's counters were not changed. Allow writing in the label's folder (or save "
      "the label into a folder where you may write) and print again.";
  const QString german =
      "Es wurde nichts gedruckt, und die Zähler des Etiketts wurden nicht geändert. Erlauben Sie das Schreiben im "
      "Ordner des Etiketts (oder speichern Sie das Etikett in einem Ordner, in dem Sie schreiben dürfen) und drucken "
      "Sie erneut.";
  struct {
    const char* Language;
    bool ParameterFile;
    QString Failed, NotMade, Line, NothingPrinted;
  } const cases[] = {
      {"EN", false, "printing from the command line failed: ", "No lock file can be made beside the label file: ", "",
       english},
      {"EN", true, "printing from the command line failed: ", "No lock file can be made beside the label file: ",
       "line 1 of %1: ", english},
      {"DE", false, "Drucken von der Befehlszeile fehlgeschlagen: ",
       "Neben der Etikettendatei kann keine Sperrdatei angelegt werden: ", "", german},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1%2").arg(c.Language, c.ParameterFile ? ", parameter file" : "").toStdString());
    const QString station = Station(QStringLiteral("station%1").arg(++n));
    ASSERT_TRUE(TestEnv::WriteInstallationKey(station, false, c.Language));
    const QString folder = Root + QStringLiteral("/readonly%1").arg(n), label = folder + "/label.xml";
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteLabel(LabelKeeper, label, station);
    WriteAll(folder + "/label.par", ParameterLines(1));
    ASSERT_EQ(::chmod(QFile::encodeName(label).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    TestEnv::GiveTo(station, user.Uid, user.Gid);

    const auto program = Start(station, {c.ParameterFile ? label : label + ";D;2;x"}, station + "/job.prn", user);
    ASSERT_TRUE(Await(*program, QDeadlineTimer(60000)));
    EXPECT_EQ(program->exitCode(), 1);
    // The program's own lines: Qt warns of its runtime folder for a user without one.
    QString errors;
    for (const QString& said : QString::fromLocal8Bit(program->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts))
      if (!said.startsWith(QLatin1String("QStandardPaths:"))) errors += said + u'\n';
    const QString line = c.Line.isEmpty() ? QString() : c.Line.arg(folder + "/label.par");
    EXPECT_EQ(errors, "verolant: " + c.Failed + line + c.NotMade + label + ".lock: Permission denied. " +
                          c.NothingPrinted + "\n");
    EXPECT_TRUE(Serials(ReadAll(station + "/job.prn")).isEmpty());
    EXPECT_EQ(Stored(LabelKeeper, label, station), Number(1));
  }
}

// A label whose name leaves no room for ".lock" within the 255 bytes a file name may have
// keeps its counter in its file like any other: its lock has a shortened name.
TEST_F(SharedFileLockOutcome, ALabelWhoseNameFillsTheNameLimitKeepsItsCounter) {
  const QString names[] = {QString(247, u'a') + ".xml", QString(250, u'b') + ".xml",
                           QString(124, QChar(0x017C)) + ".xml"};  // 251, 254 and 252 bytes
  for (const QString& name : names) {
    SCOPED_TRACE(QFile::encodeName(name).size());
    const QString label = Root + u'/' + name, port = Root + "/job.prn";
    QFile::remove(port);
    WriteLabel(LabelKeeper, label, Root);
    const TestEnv::TProgramRun run =
        TestEnv::RunProgram({label + ";D;2;x"}, TestEnv::CommandLineEnvironment(Root, port), Root);
    ASSERT_TRUE(run.Finished);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString();
    EXPECT_EQ(Serials(ReadAll(port)), (QStringList{Number(1), Number(2)}));
    EXPECT_EQ(Stored(LabelKeeper, label, Root), Number(3));
    EXPECT_TRUE(QDir(Root).entryList({"*.lock"}, QDir::Files).isEmpty());
    QFile::remove(label);
  }
}

// SIGTERM while the print waits for the lock another print holds ends the wait at once: the
// print stops with status 1 naming the signal, sends nothing and leaves the counter.
TEST_F(SharedFileLockOutcome, ASignalEndsAWaitForTheCountersLock) {
  const QString label = Root + "/label.xml", port = Root + "/job.prn";
  for (const TKeeper& keeper : {LabelKeeper, IniKeeper, FileKeeper}) {
    SCOPED_TRACE(keeper.Name);
    QFile::remove(port);
    QFile::remove(Root + "/program/numbering.ini");
    WriteLabel(keeper, label, Root);
    const QString lockFile = KeeperFile(keeper, label, Root) + ".lock";
    TLockHolder holder(lockFile);
    ASSERT_TRUE(holder.Locked);
    const auto program = Start(Root, {label + ";D;1;x"}, port);
    // The print waits once it marks itself waiting on the lock file.
    for (QDeadlineTimer guard(60000); !ByteLocked(lockFile, 2) && !guard.hasExpired();) program->waitForFinished(20);
    ASSERT_EQ(program->state(), QProcess::Running) << ExitOf(*program).toStdString();
    ASSERT_TRUE(ByteLocked(lockFile, 2)) << "the print never waited for the lock";
    ::kill(pid_t(program->processId()), SIGTERM);
    // Far below the two minutes the wait would otherwise last.
    ASSERT_TRUE(Await(*program, QDeadlineTimer(30000))) << "the signal did not end the wait";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 1);
    const QByteArray errors = program->readAllStandardError();
    EXPECT_TRUE(errors.contains("stopped by SIGTERM")) << errors.constData();
    EXPECT_TRUE(Serials(ReadAll(port)).isEmpty());
    EXPECT_EQ(Stored(keeper, label, Root), Number(1));
  }
}

// Two lines share a global counter. Line A prints 1,000 labels one by one (a barcode of each
// shows the number behind "P-") to a printer that reads slowly; line B prints three labels to a file
// meanwhile and ends while A is still printing: the counters' lock is not held while labels
// print. Together they print every number once.
TEST_F(SharedFileLockOutcome, ALineOnASlowPrinterLeavesAnotherSharingItsGlobalCounterFree) {
  constexpr int SlowLabels = 1000, QuickLabels = 3;
  const QRegularExpression tag(QStringLiteral("P-([0-9]{6})"));
  const auto numbers = [&](const QByteArray& job) {
    QStringList found;
    for (auto it = tag.globalMatch(QString::fromLatin1(job)); it.hasNext();) found << it.next().captured(1);
    return found;
  };
  const QString label = Root + "/label.xml", port = Root + "/job.prn";
  for (const TKeeper& keeper : {IniKeeper, FileKeeper}) {
    SCOPED_TRACE(keeper.Name);
    QFile::remove(port);
    QFile::remove(Root + "/program/numbering.ini");
    WriteAll(Root + "/program/Verolant.ini", "[Parameters]\r\n1=Name\r\n");
    WriteLabel(keeper, label, Root);
    // A Code 39 barcode of the counter behind "P-": the labels go one by one.
    QByteArray xml = ReadAll(label);
    xml.replace("</Components>",
                "<Component><Type>5</Type><ID>2</ID><LeftMM>20</LeftMM><TopMM>160</TopMM><WidthMM>400</WidthMM>"
                "<HeightMM>100</HeightMM><ObjectName>Tag</ObjectName><Kind>0</Kind><Text>x</Text>"
                "<ThinBar>2</ThinBar><Link>1</Link>"
                "<Sources><Count>1</Count><Component Index=\"0\"><Name>Serial</Name></Component></Sources>"
                "<Separators><Count>1</Count><Separator Index=\"0\"><Value>P-</Value></Separator></Separators>"
                "</Component></Components>");
    WriteAll(label, xml);

    std::atomic<bool> slow{true};
    std::atomic<int> arrivals{0};
    TestEnv::TLoopbackListener printer({.ReceiveBuffer = 4096, .Answer = [&](const QByteArray&) {
                                          ++arrivals;
                                          if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                                          return QByteArray();
                                        }});
    ASSERT_TRUE(printer.Listening());
    const auto lineA = Start(Root, {label + QStringLiteral(";D;%1;x").arg(SlowLabels)}, printer.PortName());
    for (QDeadlineTimer guard(60000); arrivals == 0 && !guard.hasExpired();) lineA->waitForFinished(20);
    ASSERT_GT(arrivals, 0) << ExitOf(*lineA).toStdString();

    const auto lineB = Start(Root, {label + QStringLiteral(";D;%1;x").arg(QuickLabels)}, port);
    const bool quickEnded = Await(*lineB, QDeadlineTimer(60000));
    const bool slowRunning = lineA->state() == QProcess::Running;
    slow = false;
    EXPECT_TRUE(quickEnded) << "line B waited for line A";
    EXPECT_TRUE(slowRunning) << "line A ended before line B: the printer was not slow enough to tell";
    EXPECT_EQ(lineB->exitCode(), 0) << ExitOf(*lineB).toStdString();
    ASSERT_TRUE(Await(*lineA, QDeadlineTimer(240000)));
    EXPECT_EQ(lineA->exitCode(), 0) << ExitOf(*lineA).toStdString();

    const QStringList slowNumbers = numbers(printer.Received()), quickNumbers = numbers(ReadAll(port));
    EXPECT_EQ(slowNumbers.size(), SlowLabels);
    EXPECT_EQ(quickNumbers.size(), QuickLabels) << ReadAll(port).left(1500).constData();
    EXPECT_EQ(EachNumberOnce(slowNumbers + quickNumbers, SlowLabels + QuickLabels), QString());
    EXPECT_EQ(Stored(keeper, label, Root), Number(SlowLabels + QuickLabels + 1));
  }
}

}  // namespace
}  // namespace SharedFileLockTest
