/*
 * Exercises the file helpers against real files and in-memory buffers: appending text,
 * length-prefixed strings, file names and times, version strings, the program associated with an
 * extension, and the test for a writable folder. The string tests write records and read them back
 * in the same order, then feed in damaged bytes to fix which faults raise EMyException. Tests that
 * need files work in a folder of their own, and the association test points the XDG variables at a
 * made-up desktop setup.
 */
#include "app/file_routines.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <unistd.h>

#include "base/my_exception.h"
#include "app/wall_clock.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

// A path may arrive wrapped in double or single quotes, and both forms must reach the same file,
// which the joined content proves. The third argument replaces the content instead of adding to
// it. Missing folders aren't created, so the last call reports false.
TEST(FileRoutines, AppendTextToFileAppendsOverwritesAndUnquotes) {
  const QString folder = TestEnv::FreshFolder("append");
  const QString path = folder + "/log.txt";
  EXPECT_TRUE(AppendTextToFile("\"" + path + "\"", "one\r\n"));
  EXPECT_TRUE(AppendTextToFile("'" + path + "'", "dwa ł\r\n"));  // the ANSI code page: 1250
  EXPECT_EQ(ReadAll(path), QByteArray("one\r\ndwa \xB3\r\n"));
  EXPECT_TRUE(AppendTextToFile(path, "new", true));
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_TRUE(AppendTextToFile(path, ""));
  EXPECT_FALSE(AppendTextToFile(folder + "/no/such/folder/x.txt", "x"));
}

// A record is a four-byte little-endian byte count followed by the text. The writers return the
// size of the text without that prefix: the wide string has 6 letters, a space and 2 units for the
// emoji, so 9 units or 18 bytes.
TEST(FileRoutines, RecordStringsRoundTrip) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  EXPECT_EQ(WriteAnsiStrToFile(buffer, "Zażółć"), 6);
  EXPECT_EQ(WriteWideStrToFile(buffer, "Zażółć \U0001F600"), 18);  // a surrogate pair is two units
  EXPECT_EQ(WriteAnsiStrToFile(buffer, ""), 0);
  EXPECT_EQ(buffer.data().left(10), QByteArray("\x06\0\0\0Za\xBF\xF3\xB3\xE6", 10));
  // Each read moves past one record, so the reads below must follow the order of the writes.
  buffer.seek(0);
  EXPECT_EQ(ReadAnsiStrFromFile(buffer), "Zażółć");
  EXPECT_EQ(ReadWideStrFromFile(buffer), "Zażółć \U0001F600");
  // This is the stored record of length zero; the identical result on the next line comes from the
  // end of the data, so a caller can't tell the two apart by the text alone.
  EXPECT_EQ(ReadAnsiStrFromFile(buffer), "");
  EXPECT_EQ(ReadAnsiStrFromFile(buffer), "");  // at the end: empty, no error
  EXPECT_EQ(ReadWideStrFromFile(buffer), "");
  EXPECT_EQ(ReadShortStrFromFile(buffer), "");

  // The older form has a single length byte. The literal is split because a hex escape takes every
  // hex digit after it and would swallow "abc"; the explicit size of 5 keeps the final zero byte,
  // which is a second, empty record.
  QByteArray shortRecord(
      "\x03"
      "abc"
      "\x00",
      5);
  QBuffer old(&shortRecord);
  old.open(QIODevice::ReadOnly);
  EXPECT_EQ(ReadShortStrFromFile(old), "abc");
  EXPECT_EQ(ReadShortStrFromFile(old), "");
}

// Reading at the very end gives an empty string, but a record that has begun must be complete. Two
// bytes of a prefix, a length of -1, and a length of 5 with 2 bytes left all raise, as does a huge
// length with almost nothing behind it.
TEST(FileRoutines, DamagedRecordStringsRaise) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool wide;
  } cases[] = {
      {"partial length", QByteArray("\x05\x00", 2), false},
      {"negative length", QByteArray("\xFF\xFF\xFF\xFF", 4), false},
      {"text cut short",
       QByteArray("\x05\x00\x00\x00"
                  "ab",
                  6),
       false},
      {"huge length",
       QByteArray("\xFF\xFF\xFF\x7F"
                  "ab",
                  6),
       true},
  };
  for (Case& c : cases) {
    // The buffer works directly on the array it is given and takes a non-const pointer, so the
    // cases can't be const.
    QBuffer buffer(&c.bytes);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(c.wide ? ReadWideStrFromFile(buffer) : ReadAnsiStrFromFile(buffer), EMyException) << c.name;
  }
  // Of the three bytes, the first two form "a" and the third is half a character. It is dropped
  // from the text but still consumed, so a following record would be read from the right place.
  QByteArray odd(
      "\x03\x00\x00\x00"
      "a\0b",
      7);  // an odd byte count: whole characters only
  QBuffer buffer(&odd);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(ReadWideStrFromFile(buffer), "a");
  EXPECT_TRUE(buffer.atEnd());
}

// Both slash styles separate folders whatever the platform, only the last extension is cut, and a
// dot in a folder name doesn't count.
TEST(FileRoutines, ExtractFileNameNoExt) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\labels\\box.old.txt", "box.old"},
      {"C:\\labels\\README", "README"},
      {"/home/u/a.vlx", "a"},
      {"rel/dir.d/file", "file"},
      {"noext", "noext"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ExtractFileNameNoExt(path), expected) << path;
}

TEST(FileRoutines, FileTimes) {
  const QString path = TestEnv::FreshFolder("times") + "/f.txt";
  WriteAll(path, "x");
  // This is local time, yet the same digits come back below marked with Z: the helpers carry the
  // local clock reading in a UTC value, so the expectations hold in any time zone.
  const QDateTime stamp(QDate(2021, 5, 6), QTime(7, 8, 9));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    // A day apart from the modification time, so a getter that reads the wrong stamp is noticed.
    ASSERT_TRUE(file.setFileTime(stamp.addDays(1), QFileDevice::FileAccessTime));
  }
  EXPECT_EQ(WallClock::FromDouble(GetFileModificationTime(path)).toString(Qt::ISODate), "2021-05-06T07:08:09Z");
  EXPECT_EQ(WallClock::FromDouble(GetFileLastAccessTime(path)).toString(Qt::ISODate), "2021-05-07T07:08:09Z");
  const double created = GetFileCreationTime(path);
  // The creation time isn't set here, so only a lower bound can be tested; the small margin
  // absorbs rounding in the double.
  EXPECT_GT(created, WallClock::ToDouble(stamp) - 1e-6);

  try {
    GetFileModificationTime(path + ".missing");
    FAIL() << "no error for a missing file";
  } catch (const EMyException& e) {
    // Code 2 is ENOENT; the wording after it is left open.
    EXPECT_TRUE(e.Message().startsWith("System Error.  Code: 2.")) << e.Message().toStdString();
  }
}

// A file without a version of its own, even a missing one, gives the fixed "2.9" and no error; the
// running program gives its real version.
TEST(FileRoutines, VersionStrings) {
  EXPECT_EQ(GetFileVersionString(TestEnv::Fixture("app/date_table.tsv")), "2.9");
  EXPECT_EQ(GetFileVersionString("/no/such/file"), "2.9");
  EXPECT_EQ(GetFileVersionString("/proc/self/exe"), ProgramVersionString());
  EXPECT_FALSE(ProgramVersionString().isEmpty());
}

TEST(FileRoutines, AssociatedProgramFromTheDesktopDefaults) {
  const QString root = TestEnv::FreshFolder("xdg");
  ScopedEnv env;
  env.Set("XDG_CONFIG_HOME", root + "/config");
  env.Set("XDG_CONFIG_DIRS", root + "/etc");
  env.Set("XDG_DATA_HOME", root + "/data");
  // The MIME database itself is found through XDG_DATA_DIRS as well.
  env.Set("XDG_DATA_DIRS", root + "/share:/usr/share");
  // The first default has no desktop file, so the search must move on to the second one in the
  // list.
  WriteAll(root + "/config/mimeapps.list",
           "[Added Associations]\napplication/pdf=other.desktop;\n"
           "[Default Applications]\napplication/pdf=gone.desktop;reader.desktop;\n");
  // The quotes keep the path with a space together, the arguments and %U are dropped, and the Exec
  // of a later group must not win.
  WriteAll(root + "/data/applications/reader.desktop",
           "[Desktop Entry]\nName=Reader\nExec=\"/opt/pdf reader/bin/reader\" --view %U\n"
           "[Desktop Action New]\nExec=wrong\n");
  // Which of the two type names pcx gets depends on the installed MIME database, so both lead to
  // the same editor.
  WriteAll(root + "/share/applications/mimeinfo.cache",
           "[MIME Cache]\nimage/vnd.zbrush.pcx=editor.desktop;\nimage/x-pcx=editor.desktop;\n");
  WriteAll(root + "/share/applications/editor.desktop", "[Desktop Entry]\nExec=edit %f\n");

  EXPECT_EQ(GetAssociatedProgram("pdf"), "/opt/pdf reader/bin/reader");
  EXPECT_EQ(GetAssociatedProgram(".pdf"), "/opt/pdf reader/bin/reader");
  EXPECT_EQ(GetAssociatedProgram("pcx"), "edit");  // from the system cache
  EXPECT_EQ(GetAssociatedProgram("vlx-none"), "");
  EXPECT_EQ(GetAssociatedProgram(""), "");
}

TEST(FileRoutines, IsDirectoryWritable) {
  const QString folder = TestEnv::FreshFolder("writable");
  EXPECT_TRUE(IsDirectoryWritable(folder));
  EXPECT_TRUE(QDir(folder).isEmpty());  // the probe is gone
  // An existing file of this name must not make the folder look unwritable.
  WriteAll(folder + "/chk.tmp", "left behind");
  EXPECT_TRUE(IsDirectoryWritable(folder));
  EXPECT_FALSE(IsDirectoryWritable(folder + "/missing"));
  if (geteuid() != 0) {  // root writes anywhere
    const QString locked = TestEnv::FreshFolder("locked");
    // The execute bit stays so that the folder can still be entered and only the missing write bit
    // decides the answer.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(IsDirectoryWritable(locked));
    // Restores the write bit so the folder can be emptied later. The check above is an EXPECT, so
    // this runs even when it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}
