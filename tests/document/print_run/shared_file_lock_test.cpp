// The lock of a shared file as the file system meets it: one lock whatever path reaches the
// file (hard links included, and a file replaced while a run waits), a name within the file system's limit, nothing
// written through what stands in a lock file's place, the guarded file's group and write permission, and a stop that
// ends the wait.
#include "print_run_support.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "document/print_run/shared_file_lock.h"
#include "support/python.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <utility>

namespace PrintRunTest {
namespace {

const TSharedFileLockTexts SharedLockTexts{"in use:", "no lock:", QString()};

// A python process holding the first byte of a lock file (the lock itself) until it is killed.
class TFirstByteHolder {
 public:
  explicit TFirstByteHolder(const QString& lockFile) {
    Process.start(TestEnv::Python(), {QStringLiteral("-c"),
                                      QStringLiteral("import fcntl, os, sys, time\n"
                                                     "fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT)\n"
                                                     "fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0)\n"
                                                     "print('locked', flush=True)\n"
                                                     "time.sleep(600)\n"),
                                      lockFile});
    Locked = Process.waitForReadyRead(TestEnv::HangGuardMs);
  }
  ~TFirstByteHolder() {
    Process.kill();
    Process.waitForFinished(TestEnv::HangGuardMs);
  }
  QProcess Process;
  bool Locked = false;
};

// The same file reached through a link to it, through a link to its folder and with "..":
// one lock file beside the real file, and a lock taken by one path holds against another.
TEST_F(PrintRunFixture, OneFileHasOneLockWhateverPathReachesIt) {
  const QString real = Folder + "/real/label.xml";
  ASSERT_TRUE(QDir().mkpath(Folder + "/real"));
  WriteText(real, "x");
  ASSERT_TRUE(QFile::link(real, Folder + "/link.xml"));
  ASSERT_TRUE(QFile::link(Folder + "/real", Folder + "/linked folder"));
  const QString realLock = QFileInfo(Folder + "/real").canonicalFilePath() + "/label.xml.lock";
  for (const QString& path :
       {real, Folder + "/link.xml", Folder + "/linked folder/label.xml", Folder + "/real/../real/label.xml"}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(SharedFileLockName(path), realLock);
    const std::unique_ptr<TSharedFileLock> lock = LockSharedFile(path, SharedLockTexts, 0);
    EXPECT_TRUE(QFileInfo::exists(realLock));
    EXPECT_TRUE(SharedFileLockedHere(real) && SharedFileLockedHere(Folder + "/link.xml"));
    EXPECT_THROW(LockSharedFile(real, SharedLockTexts, 0), EMyException);
  }
  EXPECT_FALSE(SharedFileLockedHere(Folder + "/link.xml"));
}

// A second name of a file (a hard link in another folder): the names' lock files are two, but
// a lock taken through one name holds against the other, and SharedFileLockedHere knows the
// file by either name.
TEST_F(PrintRunFixture, OneFileReachedByTwoHardLinksHasOneLock) {
  ASSERT_TRUE(QDir().mkpath(Folder + "/one") && QDir().mkpath(Folder + "/two"));
  const QString one = Folder + "/one/label.xml", two = Folder + "/two/label.xml";
  WriteText(one, "x");
  ASSERT_EQ(::link(QFile::encodeName(one).constData(), QFile::encodeName(two).constData()), 0);
  for (const auto& [name, other] : {std::pair{one, two}, std::pair{two, one}}) {
    SCOPED_TRACE(name.toStdString());
    const std::unique_ptr<TSharedFileLock> lock = LockSharedFile(name, SharedLockTexts, 0);
    EXPECT_TRUE(SharedFileLockedHere(other));
    try {
      LockSharedFile(other, SharedLockTexts, 0);
      ADD_FAILURE() << "the other name of the file was locked as well";
    } catch (const EMyException& e) {
      EXPECT_TRUE(e.Message().startsWith("in use: " + other)) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(other + ".lock")) << "the wait that ran out left its lock file";
  }
  EXPECT_FALSE(SharedFileLockedHere(one) || SharedFileLockedHere(two));
}

// A run waits for the file its name leads to; meanwhile a new file is put in that name's place
// (a program that takes no lock saved it). The run then locks the new file, not the one no
// name of it leads to any more: a second name of the new file is kept out, one of the old file
// is not.
TEST_F(PrintRunFixture, ARunWhoseFileWasReplacedWhileItWaitedLocksTheNewFile) {
  ASSERT_TRUE(QDir().mkpath(Folder + "/one") && QDir().mkpath(Folder + "/two") && QDir().mkpath(Folder + "/three"));
  const QString name = Folder + "/one/label.xml", oldName = Folder + "/two/label.xml";
  const QString newName = Folder + "/three/label.xml";
  const auto hardLink = [](const QString& file, const QString& link) {
    return ::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()) == 0;
  };
  WriteText(name, "old");
  ASSERT_TRUE(hardLink(name, oldName));
  auto held = LockSharedFile(oldName, SharedLockTexts, 0);
  std::unique_ptr<TSharedFileLock> taken;
  QString failed;
  std::thread waiter([&] {
    try {
      taken = LockSharedFile(name, SharedLockTexts, 120000);
    } catch (const EMyException& e) {
      failed = e.Message();
    }
  });
  // The waiter opened the file its name leads to (this process's descriptors name it by the
  // name they were opened with), so it waits for that file's lock.
  const QString real = QFileInfo(name).canonicalFilePath();
  const auto opened = [&] {
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::AllEntries | QDir::System))
      if (fd.symLinkTarget() == real) return true;
    return false;
  };
  for (QDeadlineTimer guard(30000); !opened() && !guard.hasExpired();) QThread::msleep(1);
  EXPECT_TRUE(opened()) << "the waiter never opened the file";
  WriteText(Folder + "/one/new.xml", "new");
  ASSERT_EQ(::rename(QFile::encodeName(Folder + "/one/new.xml").constData(), QFile::encodeName(name).constData()), 0);
  ASSERT_TRUE(hardLink(name, newName));
  held.reset();
  waiter.join();
  ASSERT_TRUE(taken) << failed.toStdString();
  EXPECT_THROW(LockSharedFile(newName, SharedLockTexts, 0), EMyException);
  EXPECT_NO_THROW(LockSharedFile(oldName, SharedLockTexts, 0));
}

// A name that leaves no room for ".lock" within 255 bytes keeps its beginning, whole
// characters only, and ends in a hash of the whole name: the same every time, apart for names
// that differ only at their end, always in the file's folder.
TEST_F(PrintRunFixture, ALockNameFitsTheNameLimitAndTellsLongNamesApart) {
  const auto nameOf = [](const QString& lockFile) { return QFile::encodeName(QFileInfo(lockFile).fileName()); };
  EXPECT_EQ(nameOf(SharedFileLockName(Folder + u'/' + QString(250, u'a'))), QByteArray(250, 'a') + ".lock");
  const QString longNames[] = {QString(251, u'a'), QString(250, u'a') + u'b', QString(127, QChar(0x017C)) + u'c'};
  QStringList lockFiles;
  for (const QString& name : longNames) {
    const QString lockFile = SharedFileLockName(Folder + u'/' + name);
    SCOPED_TRACE(lockFile.toStdString());
    EXPECT_LE(nameOf(lockFile).size(), 255);
    EXPECT_EQ(QString::fromUtf8(nameOf(lockFile)), QFileInfo(lockFile).fileName()) << "a character was cut";
    EXPECT_EQ(QFileInfo(lockFile).path(), Folder);
    EXPECT_EQ(SharedFileLockName(Folder + u'/' + name), lockFile);
    lockFiles << lockFile;
  }
  lockFiles.removeDuplicates();
  EXPECT_EQ(lockFiles.size(), 3);
}

// What stands where the lock file belongs is never written: a link's target, a file with
// another name and a pipe keep what they hold, a link to no file makes none; the name is
// taken by a lock file of its own. A folder, which is not removed, is refused naming it.
TEST_F(PrintRunFixture, WhatStandsInALockFilesPlaceIsNeverWrittenThrough) {
  const QString file = Folder + "/label.xml", lockFile = file + ".lock";
  const QString victim = Folder + "/victim.txt", ghost = Folder + "/ghost.txt";
  WriteText(file, "x");
  struct {
    const char* Name;
    std::function<bool()> Place;
  } const cases[] = {
      {"a link to a file", [&] { return QFile::link(victim, lockFile); }},
      {"a link to no file", [&] { return QFile::link(ghost, lockFile); }},
      {"another name of a file", [&] { return ::link(QFile::encodeName(victim), QFile::encodeName(lockFile)) == 0; }},
      {"a pipe", [&] { return ::mkfifo(QFile::encodeName(lockFile), 0666) == 0; }},
      {"a folder", [&] { return QDir().mkdir(lockFile); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText(victim, "the user's own file\n");
    ASSERT_TRUE(c.Place());
    try {
      const std::unique_ptr<TSharedFileLock> lock = LockSharedFile(file, SharedLockTexts, 0);
      struct stat made {};
      ASSERT_EQ(::lstat(QFile::encodeName(lockFile).constData(), &made), 0);
      EXPECT_TRUE(S_ISREG(made.st_mode) && made.st_nlink == 1);
      EXPECT_NE(QString::fromLatin1(c.Name), "a folder") << "a folder was taken for a lock file";
    } catch (const EMyException& e) {
      EXPECT_EQ(QString::fromLatin1(c.Name), "a folder") << e.Message().toStdString();
      EXPECT_TRUE(e.Message().startsWith("no lock: " + lockFile) && e.Message().contains("no lock file"))
          << e.Message().toStdString();
      QDir().rmdir(lockFile);
    }
    EXPECT_EQ(ReadBytes(victim), "the user's own file\n");
    EXPECT_FALSE(QFileInfo(ghost).exists());
    EXPECT_FALSE(QFileInfo(lockFile).exists() || QFileInfo(lockFile).isSymLink());
  }
}

// A new lock file may be written by whoever may write the file it guards: it takes that file's
// group (the folder's for a file not made yet) and its write permissions, whatever the umask.
TEST_F(PrintRunFixture, ANewLockFileTakesTheGroupAndWritePermissionOfItsFile) {
  const bool root = ::geteuid() == 0;
  const gid_t group = root ? 47100 : ::getegid();
  const QString file = Folder + "/label.xml";
  struct {
    const char* Name;
    bool Exists;
    mode_t Mode;  // of the file, or of the folder when it does not exist
    mode_t Lock;
  } const cases[] = {{"group-writable", true, 0664, 0664},
                     {"writable by its owner alone", true, 0644, 0644},
                     {"writable by all", true, 0666, 0666},
                     {"not made yet, in a group-writable folder", false, 0775, 0664}};
  const mode_t umask = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(file);
    if (c.Exists) WriteText(file, "x");
    const QByteArray guarded = QFile::encodeName(c.Exists ? file : Folder);
    ASSERT_EQ(::chown(guarded.constData(), uid_t(-1), group), 0);
    ASSERT_EQ(::chmod(guarded.constData(), c.Mode), 0);
    const std::unique_ptr<TSharedFileLock> lock = LockSharedFile(file, SharedLockTexts, 0);
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(file + ".lock").constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, c.Lock);
    EXPECT_EQ(made.st_gid, group);
  }
  ::umask(umask);
  ::chmod(QFile::encodeName(Folder).constData(), 0755);
}

// A stop asked for while another process holds the lock ends the wait at its next look, with
// the print's stop text instead of the two minutes' wait.
TEST_F(PrintRunFixture, AStopEndsTheWaitForALockAnotherProcessHolds) {
  const QString file = Folder + "/label.xml";
  WriteText(file, "x");
  TFirstByteHolder holder(file + ".lock");
  ASSERT_TRUE(holder.Locked);
  int asked = 0;
  try {
    LockSharedFile(file, SharedLockTexts, 120000, [&] { return ++asked >= 3; });
    FAIL() << "the lock of a live process was taken";
  } catch (const EMyException& e) {
    EXPECT_EQ(e.Message(), GetLangText("strParPrintStopped"));
  }
  EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace PrintRunTest
