#include "platform/whole_file_write.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::lstat(Encoded(path).constData(), &st);
  return st;
}

// The names in the folder besides the ones a test made on purpose.
QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The moment another program (an editor's save) takes a file from its name, forced at one of
// the writer's looks at that name: the look-th call of stat, lstat or access on the path
// renames the file to "<path>~" just before the call.
struct TTakenAtLook {
  std::string Path;
  int Look = 1;
  int Seen = 0;
  bool Taken = false;
};
std::atomic<TTakenAtLook*> TakenAtLook{nullptr};

void BeforeLookAt(const char* path) {
  TTakenAtLook* moment = TakenAtLook.load();
  if (!moment || moment->Taken || moment->Path != path || ++moment->Seen != moment->Look) return;
  moment->Taken = ::rename(path, (moment->Path + "~").c_str()) == 0;
}

template <typename TFunction>
TFunction* Next(const char* name) {
  return reinterpret_cast<TFunction*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

// This test program's own stat, lstat and access: the system's, after the moment above.
extern "C" int stat(const char* path, struct stat* buf) noexcept {
  static auto* const next = Next<int(const char*, struct stat*)>("stat");
  BeforeLookAt(path);
  return next(path, buf);
}
extern "C" int lstat(const char* path, struct stat* buf) noexcept {
  static auto* const next = Next<int(const char*, struct stat*)>("lstat");
  BeforeLookAt(path);
  return next(path, buf);
}
extern "C" int access(const char* path, int mode) noexcept {
  static auto* const next = Next<int(const char*, int)>("access");
  BeforeLookAt(path);
  return next(path, mode);
}

// A file another program takes from its name while it is written (an editor renames the label
// away and saves it anew), at any of the writer's looks at the name: the write is never
// refused for permission. A write that expected the file as read writes nothing and says the
// file changed or is gone, so the caller reads it again; one that expected nothing writes a
// new file or says the name is empty. The file taken away is never touched.
TEST(WholeFileWrite, AFileTakenFromItsNameAtAnyLookIsGoneOrChangedNeverRefused) {
  for (const bool expectingTheFileRead : {true, false}) {
    SCOPED_TRACE(expectingTheFileRead ? "expecting the file read" : "expecting nothing");
    int forced = 0;
    for (int look = 1;; ++look) {
      SCOPED_TRACE(look);
      const QString root =
          TestEnv::FreshFolder(QStringLiteral("whole-file-taken-%1-%2").arg(expectingTheFileRead).arg(look));
      const QString label = root + "/label.xml";
      WriteAll(label, "old");
      const TFileStamp read = StampOfFile(label);
      TTakenAtLook moment;
      moment.Path = Encoded(RealFilePath(label)).toStdString();
      moment.Look = look;
      TakenAtLook = &moment;
      const TFileWriteOutcome written = WriteFileWhole(label, "new", expectingTheFileRead ? &read : nullptr);
      TakenAtLook = nullptr;
      if (!moment.Taken) break;
      ++forced;
      EXPECT_NE(written.Error, EACCES) << written.Describe().toStdString();
      EXPECT_EQ(ReadAll(label + "~"), "old");
      if (expectingTheFileRead) {
        EXPECT_TRUE(written.Changed || written.Error == ENOENT) << written.Describe().toStdString();
        EXPECT_FALSE(QFileInfo::exists(label)) << "written over the name the file left";
      } else if (written.Ok()) {
        EXPECT_EQ(ReadAll(label), "new");
      } else {
        EXPECT_EQ(written.Error, ENOENT) << written.Describe().toStdString();
      }
      EXPECT_EQ(Names(root).size(), written.Ok() ? 2 : 1) << Names(root).join(u' ').toStdString();
    }
    EXPECT_GE(forced, 1) << "the writer never looked at the name";
  }
}

// A file shared between stations stays what it is to the others: a link to it keeps pointing at
// it and the file it names gets the bytes; its mode and group stay; a hard link sees the new
// content; nothing else is left in either folder.
TEST(WholeFileWrite, KeepsLinksModeGroupAndHardLinks) {
  const QString root = TestEnv::FreshFolder("whole-file-links");
  const QString real = root + "/shared/label.xml";
  WriteAll(real, "old");
  ASSERT_EQ(::chmod(Encoded(real).constData(), 0640), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Encoded(real).constData(), 0, 1), 0);
  }
  ASSERT_EQ(::symlink(Encoded(real).constData(), Encoded(root + "/label.xml").constData()), 0);

  const TFileWriteOutcome written = WriteFileWhole(root + "/label.xml", "new content");
  ASSERT_TRUE(written.Ok()) << written.Describe().toStdString();
  EXPECT_TRUE(S_ISLNK(StatOf(root + "/label.xml").st_mode)) << "the link became a copy";
  EXPECT_EQ(ReadAll(real), "new content");
  EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
  if (::geteuid() == 0) {
    EXPECT_EQ(StatOf(real).st_gid, 1u);
  }
  EXPECT_EQ(Names(root), QStringList{"label.xml"});
  EXPECT_EQ(Names(root + "/shared"), QStringList{"label.xml"});

  ASSERT_EQ(::link(Encoded(real).constData(), Encoded(root + "/shared/other.xml").constData()), 0);
  ASSERT_TRUE(WriteFileWhole(real, "third").Ok());
  EXPECT_EQ(ReadAll(root + "/shared/other.xml"), "third") << "the hard link was cut";
  EXPECT_EQ(StatOf(real).st_nlink, 2u);
  EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
}

// A write that cannot finish (a full disk: the kernel's EFBIG of a file size limit, as ENOSPC)
// leaves the old file whole and no copy beside it, whether the file is replaced or, having a
// second link, written in place.
TEST(WholeFileWrite, AFullDiskLeavesTheOldFileWhole) {
  const QString root = TestEnv::FreshFolder("whole-file-full");
  for (const bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "written in place" : "replaced");
    const QString file = root + (hardLinked ? "/linked.ini" : "/program.ini");
    const QByteArray old = "[Settings]\nKept=1\n";
    WriteAll(file, old);
    if (hardLinked) {
      ASSERT_EQ(::link(Encoded(file).constData(), Encoded(file + ".2").constData()), 0);
    }
    TFileWriteOutcome written;
    {
      TestEnv::TFileSizeLimit fullDisk(64);
      written = WriteFileWhole(file, QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(written.Ok());
    EXPECT_NE(written.Error, 0);
    EXPECT_TRUE(written.Describe().contains(QFileInfo(file).fileName())) << written.Describe().toStdString();
    EXPECT_EQ(ReadAll(file), old);
    for (const QString& name : Names(root)) EXPECT_FALSE(name.contains(".~")) << name.toStdString();
  }
}

// What the write must refuse, with the file left as it was: a file made read-only (also for the
// super-user), a file another program replaced or changed since it was read, and a link that
// leads nowhere (its target is not made).
TEST(WholeFileWrite, RefusesReadOnlyChangedAndDanglingTargets) {
  const QString root = TestEnv::FreshFolder("whole-file-refused");
  const QString readOnly = root + "/read-only.xml";
  WriteAll(readOnly, "kept");
  ASSERT_EQ(::chmod(Encoded(readOnly).constData(), 0444), 0);
  TFileWriteOutcome written = WriteFileWhole(readOnly, "changed");
  EXPECT_EQ(written.Error, EACCES);
  EXPECT_EQ(ReadAll(readOnly), "kept");
  EXPECT_EQ(StatOf(readOnly).st_mode & 07777, 0444u);

  const QString label = root + "/label.xml";
  WriteAll(label, "as read");
  const TFileStamp read = StampOfFile(label);
  EXPECT_TRUE(WriteFileWhole(label, "ours", &read).Ok()) << "an unchanged file is written";
  const TFileStamp ours = StampOfFile(label);
  WriteAll(label + ".new", "another label");
  ASSERT_TRUE(QFile::rename(label + ".new", label) || (QFile::remove(label) && QFile::rename(label + ".new", label)));
  written = WriteFileWhole(label, "counters", &ours);
  EXPECT_TRUE(written.Changed);
  EXPECT_EQ(ReadAll(label), "another label");

  const QString dangling = root + "/dangling.xml";
  ASSERT_EQ(::symlink(Encoded(root + "/nowhere/target.xml").constData(), Encoded(dangling).constData()), 0);
  ASSERT_EQ(::symlink(Encoded(root + "/made.xml").constData(), Encoded(root + "/dangling2.xml").constData()), 0);
  EXPECT_FALSE(WriteFileWhole(dangling, "x").Ok());
  EXPECT_FALSE(WriteFileWhole(root + "/dangling2.xml", "x").Ok());
  EXPECT_FALSE(QFileInfo::exists(root + "/made.xml")) << "a link's target was made";
}

// The copy of a run that was killed before it replaced the file goes with the next write, also
// a moment after the kill; the copy of a run still writing (its lock held) stays, and so does
// one of a live run a moment old and not locked yet. A planted link where this run's copy would
// go is never written through.
TEST(WholeFileWrite, CopiesOfDeadRunsGoAndPlantedLinksAreNotFollowed) {
  const QString root = TestEnv::FreshFolder("whole-file-copies");
  const QString label = root + "/label.xml";
  WriteAll(label, "label");
  WriteAll(root + "/label.~4242xml", "copy of a killed run");
  WriteAll(root + "/label.~xml", "copy of an older program");
  WriteAll(root + "/label.~77xml", "copy of a run still writing");
  for (const char* name : {"/label.~4242xml", "/label.~xml", "/label.~77xml"}) {
    const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, Encoded(root + name).constData(), old, 0);
  }
  QProcess writer;
  writer.start(TestEnv::Python(), {"-c",
                                   "import fcntl, os, struct, sys, time\n"
                                   "fd = os.open(sys.argv[1], os.O_RDWR)\n"
                                   "fcntl.fcntl(fd, 37, struct.pack('hhqqi', fcntl.F_WRLCK, 0, 0, 1, 0))\n"
                                   "print('locked', flush=True)\n"
                                   "time.sleep(600)\n",
                                   root + "/label.~77xml"});
  ASSERT_TRUE(writer.waitForReadyRead(TestEnv::HangGuardMs)) << writer.readAllStandardError().constData();
  QProcess ended;
  ended.start("sleep", {"0.1"});
  ASSERT_TRUE(ended.waitForStarted(30000));
  const qint64 endedPid = ended.processId();
  ASSERT_TRUE(ended.waitForFinished(30000));
  const QString justKilled = root + QStringLiteral("/label.~%1xml").arg(endedPid);
  WriteAll(justKilled, "copy of a run killed a moment ago");
  const QString justMade = root + QStringLiteral("/label.~%1-1xml").arg(writer.processId());
  WriteAll(justMade, "copy a live run made a moment ago");
  const QString victim = root + "/victim.txt";
  WriteAll(victim, "not ours");
  ::symlink(Encoded(victim).constData(), Encoded(TemporaryCopyName(label)).constData());

  const TFileWriteOutcome written = WriteFileWhole(label, "new");
  writer.kill();
  writer.waitForFinished(TestEnv::HangGuardMs);
  ASSERT_TRUE(written.Ok()) << written.Describe().toStdString();
  EXPECT_EQ(ReadAll(label), "new");
  EXPECT_EQ(ReadAll(victim), "not ours");
  EXPECT_FALSE(QFileInfo::exists(root + "/label.~4242xml"));
  EXPECT_FALSE(QFileInfo::exists(root + "/label.~xml"));
  EXPECT_TRUE(QFileInfo::exists(root + "/label.~77xml")) << "a live run's copy was removed";
  EXPECT_FALSE(QFileInfo::exists(justKilled));
  EXPECT_TRUE(QFileInfo::exists(justMade)) << "a live run's new copy was removed before it could lock it";
}

// A name near the file system's limit still gets a copy beside it.
TEST(WholeFileWrite, ALongNameIsWritten) {
  const QString root = TestEnv::FreshFolder("whole-file-long");
  const QString label = root + u'/' + QString(251, u'n') + ".xml";
  WriteAll(label, "old");
  const TFileWriteOutcome written = WriteFileWhole(label, "new");
  ASSERT_TRUE(written.Ok()) << written.Describe().toStdString();
  EXPECT_EQ(ReadAll(label), "new");
  EXPECT_EQ(Names(root).size(), 1);
}
