/*
 * Checks the INI object from parsing to writing: which lines count, how typed reads convert and
 * fall back, which entries are refused, and what reaches the disk. Many tests work in two steps:
 * one object changes the file and writes it on release, then the raw bytes or a second object show
 * the result. Others use an object without a file, where only the memory matters. Warnings are
 * recorded by the fixture, while failures of direct calls arrive as EMyException. Cases that could
 * block, or that need other user rights, run in a child process and report through its exit code.
 */
#include "app/my_ini_file.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "app/user_messages.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Supplies a fresh folder and collects message boxes, so a test can tell a silent fallback from
// one with a warning.
class MyIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FFolder = TestEnv::FreshFolder(QStringLiteral("ini"));
    FPrevious = SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
      FBoxes.push_back(r);
      return mrOk;
    });
  }
  // The handler installed in SetUp refers to this fixture and must not outlive it.
  void TearDown() override { SetMessageBoxHandler(FPrevious); }

  QString Path(const QString& name) const { return FFolder + QLatin1Char('/') + name; }

  // A file-less object holding the given text.
  static std::unique_ptr<TMyIniFile> FromText(const QString& text) {
    // An empty name means no file behind the object. Auto-save is switched off because the tests
    // change the object, and its release would otherwise try to write without a place to write to.
    auto ini = std::make_unique<TMyIniFile>(QString());
    ini->SetStrings(text.split(QLatin1Char('\n')));
    ini->SetAutoSave(false);
    return ini;
  }

  QString FFolder;
  std::vector<TMessageBoxRequest> FBoxes;
  TMessageBoxHandler FPrevious;
};

}  // namespace

TEST_F(MyIniFileTest, ParsesSectionsKeysCommentsAndCorruptLinesCaseInsensitively) {
  // Mixes valid lines with ones to be skipped: text before any section, a comment containing an
  // equals sign, a line without one, a line without a key, and a header lacking its bracket. The
  // second [SETTINGS] tests repeated headers.
  WriteAll(Path("a.ini"),
           "stray=before any section\n"
           "[Settings]\n"
           "; a comment = not a key\n"
           "  Name  =  Label one  \n"
           "no equals sign here\n"
           "=no key\n"
           "[broken header\n"
           "Empty=\n"
           "\n"
           "[Other]\n"
           "b=2\n"
           "a=1\n"
           "[SETTINGS]\n"
           "Late=yes\n");
  TMyIniFile ini(Path("a.ini"));
  EXPECT_EQ(ini.ReadString("settings", "NAME", "x"), "Label one");
  // A key with nothing after the equals sign exists and reads as empty. The default is for missing
  // keys only.
  EXPECT_EQ(ini.ReadString("Settings", "Empty", "x"), "");
  EXPECT_TRUE(ini.ValueExists("Settings", "Empty"));
  EXPECT_EQ(ini.ReadString("Settings", "late", "x"), "yes");
  EXPECT_EQ(ini.ReadString("Settings", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Name", "dflt"), "dflt");
  EXPECT_FALSE(ini.ValueExists("Settings", "; a comment"));
  // Without the closing bracket the line opens no section, so "Empty=" after it still belongs to
  // Settings.
  EXPECT_FALSE(ini.SectionExists("broken header"));
  EXPECT_TRUE(ini.SectionExists("OTHER"));
  EXPECT_FALSE(ini.SectionExists(""));
  // The repeated header joins the first section, whose spelling is kept, and so Late appears under
  // Settings. Sections and keys come in file order, not sorted, as b before a shows.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Settings", "Other"}));
  EXPECT_EQ(ini.ReadSection("Settings"), QStringList({"Name", "Empty", "Late"}));
  EXPECT_EQ(ini.ReadSection("Other"), QStringList({"b", "a"}));
  EXPECT_EQ(ini.ReadSectionValues("other"), QStringList({"b=2", "a=1"}));
  EXPECT_TRUE(ini.ReadSection("Nowhere").isEmpty());
  EXPECT_FALSE(ini.Modified());
}

// The fallback -555 matches none of the valid results, so a refused text cannot be mistaken for a
// converted one.
TEST_F(MyIniFileTest, ReadIntegerAcceptsDecimalAndHexOnly) {
  // Hex is read as 32 bits, so $FFFFFFFF becomes -1, while nine digits are too many. Decimal must
  // fit a signed int: 2147483647 passes and 2147483648 gives the fallback. A sign may precede the
  // hex mark, so -$10 is -16.
  struct Case {
    const char* Text;
    int Expected;
  } cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {"$1F", 31},
      {"0x1F", 31},
      {"0X1f", 31},
      {"x1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", -555},
      {"$100000000", -555},
      {"12abc", -555},
      {"1.5", -555},
      {"", -555},
      {"$", -555},
      {"0x", -555},
      {"-", -555},
      {"True", -555},
  };
  auto ini = FromText("[S]");
  for (const Case& c : cases) {
    ini->WriteString("S", "K", c.Text);
    EXPECT_EQ(ini->ReadInteger("S", "K", -555), c.Expected) << c.Text;
  }
  EXPECT_EQ(ini->ReadInteger("S", "Missing", 12), 12);
}

// A bool is an integer that differs from 0, therefore -1 is true and the word True is no valid
// value. That word is read with both defaults to show that the default decides.
TEST_F(MyIniFileTest, BoolsAndFloatsFollowTheIntegerAndDecimalRules) {
  auto ini = FromText("[S]\nOne=1\nZero=0\nMinus=-1\nWord=True\nDot=1.5\nComma=2,25\nBad=1.2.3");
  EXPECT_TRUE(ini->ReadBool("S", "One", false));
  EXPECT_FALSE(ini->ReadBool("S", "Zero", true));
  EXPECT_TRUE(ini->ReadBool("S", "Minus", false));
  EXPECT_FALSE(ini->ReadBool("S", "Word", false));  // not a number: the default
  EXPECT_TRUE(ini->ReadBool("S", "Word", true));
  EXPECT_TRUE(ini->ReadBool("S", "Missing", true));
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "Dot", 0), 1.5);
  // Point and comma both serve as the decimal sign, so "2,25" is 2.25 whatever the locale.
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "Comma", 0), 2.25);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "Bad", 7.5), 7.5);
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "Missing", 7.5), 7.5);

  ini->WriteBool("S", "B1", true);
  ini->WriteBool("S", "B0", false);
  ini->WriteInteger("S", "I", -12);
  // The text must be the short "0.1" and not the long expansion of the nearest double, yet read
  // back as the same number.
  ini->WriteFloat("S", "F", 0.1);
  ini->WriteFloat("S", "G", 1234.5);
  EXPECT_EQ(ini->ReadString("S", "B1", ""), "1");
  EXPECT_EQ(ini->ReadString("S", "B0", ""), "0");
  EXPECT_EQ(ini->ReadString("S", "I", ""), "-12");
  EXPECT_EQ(ini->ReadString("S", "F", ""), "0.1");
  EXPECT_EQ(ini->ReadString("S", "G", ""), "1234.5");
  EXPECT_DOUBLE_EQ(ini->ReadFloat("S", "F", 0), 0.1);
}

// Saving rewrites the whole file, so everything the object does not understand has to be carried
// along from the original lines.
TEST_F(MyIniFileTest, AutoSaveRoundTripKeepsOrderAndComments) {
  WriteAll(Path("r.ini"), "; header comment\n[B]\n; keep me\nx=1\n\ny=2\n[A]\nz=3\n");
  {
    TMyIniFile ini(Path("r.ini"));
    // Section and key are found without regard to case. The value changes in its old line under
    // [B], and the stored spelling y stays.
    ini.WriteString("b", "Y", "20");
    ini.WriteString("New", "k", "Zażółć");
    ini.WriteInteger("A", "w", 4);
  }  // auto-save on release
  // Each section ends with one blank line after a rewrite, while the blank line between x and y
  // remains where it was. The new section goes to the end, the new key w to the end of [A].
  EXPECT_EQ(ReadAll(Path("r.ini")), QString("; header comment\n[B]\n; keep me\nx=1\n\ny=20\n\n[A]\nz=3\nw=4\n\n"
                                            "[New]\nk=Zażółć\n\n")
                                        .toUtf8());
  TMyIniFile again(Path("r.ini"));
  EXPECT_EQ(again.ReadString("new", "K", ""), QString("Zażółć"));
  EXPECT_EQ(again.ReadSections(), QStringList({"B", "A", "New"}));
}

// A value of blanks alone (a tab as a dividing character) reads as nothing where a value is
// trimmed, is kept by the read that asks for it, and survives a rewrite of the file.
TEST_F(MyIniFileTest, AValueOfBlanksAloneIsKeptWhereAskedAndWrittenBack) {
  WriteAll(Path("t.ini"), "[Log]\nDividing=\t\nSpace= \nPlain= ; \nEmpty=\n");
  {
    TMyIniFile ini(Path("t.ini"));
    EXPECT_EQ(ini.ReadString("Log", "Dividing", "x"), "");
    const struct {
      const char* Key;
      // Blanks are kept only when the value consists of nothing else: " ; " still comes back as
      // ";". A missing key gives the default, an empty one the empty text.
      QString Kept;
    } cases[] = {{"Dividing", "\t"}, {"Space", " "}, {"Plain", ";"}, {"Empty", ""}, {"Missing", "x"}};
    for (const auto& c : cases) EXPECT_EQ(ini.ReadStringKeepingBlanks("Log", c.Key, "x"), c.Kept) << c.Key;
    ini.WriteString("Log", "Other", "1");  // the file is written anew on release
  }
  TMyIniFile again(Path("t.ini"));
  EXPECT_EQ(again.ReadStringKeepingBlanks("Log", "Dividing", "x"), "\t") << ReadAll(Path("t.ini")).constData();
  // A later write has to replace the kept blanks too, or this read would go on returning the tab.
  again.WriteString("Log", "Dividing", ";");
  EXPECT_EQ(again.ReadStringKeepingBlanks("Log", "Dividing", "x"), ";");
}

// An object that was only read, or given values it already had, must leave its file byte for byte
// as it was.
TEST_F(MyIniFileTest, UnchangedObjectDoesNotRewriteItsFile) {
  const QByteArray original = "[S]\r\nk = v\r\n";  // spacing a rewrite would normalise
  WriteAll(Path("u.ini"), original);
  {
    TMyIniFile ini(Path("u.ini"));
    // Writing v over v is compared with the trimmed value. If it counted as a change, the release
    // would turn "k = v" into "k=v" and add a blank line.
    ini.WriteString("S", "k", "v");  // same value: no change
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
  }
  EXPECT_EQ(ReadAll(Path("u.ini")), original);
  {
    // A file that does not exist is an empty INI, not an error, and looking into it must not
    // create one.
    TMyIniFile missing(Path("never.ini"));
    EXPECT_TRUE(missing.ReadSections().isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(Path("never.ini")));
}

TEST_F(MyIniFileTest, KeepsWindowsLineBreaks) {
  WriteAll(Path("crlf.ini"), "[S]\r\na=1\r\n");
  {
    TMyIniFile ini(Path("crlf.ini"));
    ini.WriteString("S", "b", "2");
  }
  // The added line and the blank line after the section use the same breaks as the rest; mixed
  // endings would be the sign of a fixed line feed.
  EXPECT_EQ(ReadAll(Path("crlf.ini")), QByteArray("[S]\r\na=1\r\nb=2\r\n\r\n"));
}

// Text that is valid UTF-8 is taken as such, with or without the mark. The third case starts with
// A3, which cannot begin a UTF-8 character, so the bytes are read in the ANSI code page instead.
TEST_F(MyIniFileTest, DecodesUtf8WithOrWithoutMarkAndAnsiOtherwise) {
  const QString expected = QString::fromUtf8("Łódź");
  struct Case {
    const char* Name;
    // In the ANSI case the letter d is written as \x64 because a plain d after \xF3 would be read
    // as another hex digit of the same escape.
    QByteArray Bytes;
  } cases[] = {
      {"utf8-bom", QByteArray("\xEF\xBB\xBF[S]\nk=") + expected.toUtf8() + "\n"},
      {"utf8", QByteArray("[S]\nk=") + expected.toUtf8() + "\n"},
      // Windows-1250, the default ANSI code page: L-stroke A3, o-acute F3, z-acute 9F.
      {"ansi", QByteArray("[S]\nk=\xA3\xF3\x64\x9F\n")},
  };
  for (const Case& c : cases) {
    const QString path = Path(QString::fromLatin1(c.Name) + ".ini");
    WriteAll(path, c.Bytes);
    {
      TMyIniFile ini(path);
      EXPECT_EQ(ini.ReadString("S", "k", ""), expected) << c.Name;
      // Without a change nothing would be written, and the encoding of the output could not be
      // checked.
      ini.WriteString("S", "k2", "x");
    }
    // Written back as UTF-8 without a byte-order mark.
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\nk=") + expected.toUtf8() + "\nk2=x\n\n") << c.Name;
  }
}

TEST_F(MyIniFileTest, LineBreaksInWrittenTextCannotForgeLines) {
  const QString path = Path("forge.ini");
  {
    TMyIniFile ini(path);
    // Each line break becomes one space, the pair \r\n counting as one, which gives "a [Evil]
    // x=1". Written as they are, the breaks would create a section on the next load.
    ini.WriteString("S", "k", "a\r\n[Evil]\nx=1");
  }
  TMyIniFile again(path);
  EXPECT_FALSE(again.SectionExists("Evil"));
  EXPECT_EQ(again.ReadString("S", "k", ""), "a [Evil] x=1");
}

// An entry whose line the file would read back as something else (a section header, a comment,
// another key or no key) is refused and nothing is written; a line that only looks odd is kept,
// "[abc=d" among them: it is no header, so the key "[abc" comes back as itself.
TEST_F(MyIniFileTest, EntriesTheFileCouldNotGiveBackAreRefusedAndOnlyThose) {
  LoadLanguage("EN");
  const QString path = Path("keys.ini");
  // Half of a surrogate pair has no UTF-8 form, so the key would come back under a different name.
  const QString loneSurrogate = QStringLiteral("k") + QChar(0xD800);  // written as "k?"
  // A trimmed line that starts with [ and ends with ] is a header, so key "[x" with value "y]"
  // would turn into the section "x=y". The surrounding spaces in the second entry do not help, as
  // they are trimmed on reading.
  const struct {
    QString Key, Value, Line;  // Line: as the message shows it
  } refused[] = {
      {"[x", "y]", "[x=y]"}, {" [x", "y] ", "[x=y] "},
      {"[x]", "]", "[x]=]"}, {";note", "1", ";note=1"},
      {"", "1", "=1"},       {"  ", "1", "=1"},
      {"a=b", "1", "a=b=1"}, {loneSurrogate, "1", loneSurrogate + "=1"},
  };
  // Near misses that must pass: "[abc]=d" does not end with a bracket, "[e]=" ends with the equals
  // sign, and "x[=y]" does not start with one.
  const QStringList stored{"[abc=d", "[abc]=d", "[e]=", "x[=y]", "x;=y]", "x]=y]"};
  {
    TMyIniFile ini(path);
    for (const auto& entry : refused) {
      try {
        ini.WriteString("S", entry.Key, entry.Value);
        ADD_FAILURE() << "written: " << entry.Line.toStdString();
      } catch (const EMyException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("\"%1\"").arg(entry.Line)))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QStringLiteral("\"%1\"").arg(entry.Key))) << error.Message().toStdString();
      }
    }
    // All refusals came before anything was stored, so the object must still count as unchanged.
    EXPECT_FALSE(ini.Modified());
    for (const QString& line : stored) {
      // The split is at the first equals sign, as in reading; "[e]=" gives the key "[e]" and an
      // empty value.
      const qsizetype eq = line.indexOf(u'=');
      ini.WriteString("S", line.left(eq), line.mid(eq + 1));
    }
  }
  TMyIniFile again(path);
  EXPECT_EQ(again.ReadSections(), QStringList{"S"});
  EXPECT_EQ(again.ReadSectionValues("S"), stored);
  EXPECT_EQ(again.ReadString("S", "[abc", ""), "d");
}

TEST_F(MyIniFileTest, EraseDeleteAndStringsRoundTrip) {
  auto ini = FromText("[A]\nk=1\nj=2\n[B]\nm=3");
  ini->DeleteKey("a", "K");
  // Deleting a missing key, or one in a missing section, does nothing and raises nothing.
  ini->DeleteKey("A", "missing");
  ini->DeleteKey("Nowhere", "k");
  ini->EraseSection("b");
  EXPECT_FALSE(ini->ValueExists("A", "k"));
  EXPECT_TRUE(ini->ValueExists("A", "j"));
  EXPECT_FALSE(ini->SectionExists("B"));
  // The empty string at the end is the blank line that closes each section, the same layout as in
  // a written file.
  EXPECT_EQ(ini->GetStrings(), QStringList({"[A]", "j=2", ""}));

  auto copy = FromText(ini->GetStrings().join('\n'));
  // Feeding the lines back must not add another blank line, otherwise a text would grow with every
  // round.
  EXPECT_EQ(copy->GetStrings(), ini->GetStrings());
}

// A copy is a working object in memory: it may be changed freely because neither its release nor
// an explicit save can reach the source's file.
TEST_F(MyIniFileTest, CopyHasNoFileAndLeavesTheSourceUntouched) {
  const QByteArray original = "[S]\nk=1\n";
  WriteAll(Path("src.ini"), original);
  TMyIniFile source(Path("src.ini"));
  {
    std::unique_ptr<TMyIniFile> copy = TMyIniFile::CopyIniFile(source);
    EXPECT_TRUE(copy->FileName().isEmpty());
    EXPECT_FALSE(copy->AutoSave());
    EXPECT_EQ(copy->ReadString("S", "k", ""), "1");
    copy->WriteString("S", "k", "changed");
    copy->WriteString("T", "new", "1");
    // With no file name there is nowhere to save, and that has to be reported rather than passed
    // over.
    EXPECT_THROW(copy->UpdateFile(), EMyException);
  }
  EXPECT_EQ(source.ReadString("S", "k", ""), "1");
  EXPECT_FALSE(source.SectionExists("T"));
  EXPECT_FALSE(source.Modified());
  EXPECT_EQ(ReadAll(Path("src.ini")), original);
  // Also catches a file that the copy might have written under some other name.
  EXPECT_TRUE(QDir(FFolder).entryList({"*"}, QDir::Files) == QStringList{"src.ini"});
}

TEST_F(MyIniFileTest, FailedSaveRaisesAndKeepsTheOldFile) {
  // A folder and file nobody but their owner may write. Permission checks do not apply to
  // root, so then the save is attempted by a child process running as "nobody".
  QTemporaryDir dir(QDir::tempPath() + "/verolant-ro-XXXXXX");
  ASSERT_TRUE(dir.isValid());
  // Others may read and enter the folder, since the child, once it is "nobody", still has to reach
  // the file.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOther | QFileDevice::ExeOther);
  const QString path = dir.path() + "/locked.ini";
  const QByteArray original = "[S]\nk=old\n";
  WriteAll(path, original);
  const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther);
  // Closing the folder comes last, as creating the file in it needs write permission.
  QFile::setPermissions(dir.path(), readOnly);

  auto ini = std::make_unique<TMyIniFile>(path);
  ini->WriteString("S", "k", "new");
  // 0: UpdateFile raised and the auto-save on release did not crash; 1: it "succeeded".
  const std::function<int()> attempt = [&ini]() {
    try {
      ini->UpdateFile();
      return 1;
    } catch (const EMyException&) {
    }
    ini.reset();
    return 0;
  };
  int result = -1;
  if (geteuid() == 0) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group is given up before the user, because after setuid the process no longer has the
      // right to change its group. Exit code 2 marks a failure here, distinct from both results of
      // attempt.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      // _exit ends the child at once, so it neither runs the remaining tests nor the parent's exit
      // handlers and buffered output.
      _exit(attempt());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal has no exit code; -1 then fails the comparison with 0 below.
    result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child released only its own copy of the object. The one here still holds the change, and
    // as root its release would overwrite the file.
    ini->SetAutoSave(false);  // this process may write there
  } else {
    result = attempt();
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadAll(path), original);
  // Hidden files are listed too, so a temporary file left by the failed save would be noticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"locked.ini"});
  // Without write permission the temporary folder could not delete its content.
  QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner);
}

// An object that writes its changes as it is released cannot raise: a file it cannot write
// (made read-only, or larger than a full disk lets it grow) is told in a warning that names it,
// and the file stays as it was.
TEST_F(MyIniFileTest, AnAutoSaveThatFailsIsToldNamingTheFile) {
  // Padding takes the file beyond 8192 bytes, so a limit of 4096 stops the write halfway. The key
  // names use the growing size and therefore never repeat.
  QByteArray original = "[Settings]\nk=old\n[Padding]\n";
  while (original.size() < 8192) original += "Line" + QByteArray::number(original.size()) + "=kept\n";
  for (const bool fullDisk : {false, true}) {
    SCOPED_TRACE(fullDisk ? "full disk" : "read-only file");
    const QString path = Path(fullDisk ? "full.ini" : "readonly.ini");
    WriteAll(path, original);
    if (!fullDisk) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    FBoxes.clear();
    {
      std::optional<TestEnv::TFileSizeLimit> disk;  // released after the object
      TMyIniFile ini(path);
      ini.WriteString("Settings", "k", "new");
      // The limit starts only after the file has been loaded and changed, so the write made on
      // release is the one that meets it.
      if (fullDisk) disk.emplace(4096);
    }
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
    EXPECT_TRUE(FBoxes[0].Text.contains(GetLangText("strFileWasNotSaved")) && FBoxes[0].Text.contains(path))
        << FBoxes[0].Text.toStdString();
    EXPECT_EQ(ReadAll(path), original);
  }
  // Both files remain and nothing else, so no partly written companion stays behind.
  EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden), (QStringList{"full.ini", "readonly.ini"}));
}

// The type of the default selects which range a value is checked against. Only the low byte
// counts: 257 is 1 and 256 is 0, both accepted as cutting modes, while -1 becomes 255 and is
// refused.
TEST_F(MyIniFileTest, TypedReadsValidateTheLowByteAndWarnOncePerFallback) {
  auto ini = FromText(
      "[S]\nCut3=3\nCut257=257\nCut256=256\nCutMinus=-1\nCutWord=abc\n"
      "Paper255=255\nPaper3=3\nPaperMinus9=-9\nPaperMinus10=-10\n"
      "Format0=0\nFormat2=2\nRfid6=6\nPrinter206=206\nPrinter207=207");
  // Paper kinds take the byte as signed, so 255 reads as -1, and -9 is accepted where -10 is not.
  // A text that is no number, like CutWord, gives the default without a warning; the box is for
  // numbers out of range.
  struct Case {
    const char* Key;
    std::function<int()> Read;
    int Expected;
    const char* Warning;  // nullptr: no box
  } cases[] = {
      {"Missing", [&] { return int(ini->ReadInteger("S", "Missing", cutAfterJob)); }, 1, nullptr},
      {"Cut3", [&] { return int(ini->ReadInteger("S", "Cut3", cutAfterLabels)); }, 2, " TCutting"},
      {"Cut257", [&] { return int(ini->ReadInteger("S", "Cut257", cutOff)); }, 1, nullptr},
      {"Cut256", [&] { return int(ini->ReadInteger("S", "Cut256", cutAfterJob)); }, 0, nullptr},
      {"CutMinus", [&] { return int(ini->ReadInteger("S", "CutMinus", cutOff)); }, 0, " TCutting"},
      {"CutWord", [&] { return int(ini->ReadInteger("S", "CutWord", cutAfterJob)); }, 1, nullptr},
      {"Paper255", [&] { return int(ini->ReadInteger("S", "Paper255", TPaperKind(0))); }, -1, nullptr},
      {"Paper3", [&] { return int(ini->ReadInteger("S", "Paper3", TPaperKind(1))); }, 1, " TPaperKind"},
      {"PaperMinus9", [&] { return int(ini->ReadInteger("S", "PaperMinus9", TPaperKind(0))); }, -9, nullptr},
      {"PaperMinus10", [&] { return int(ini->ReadInteger("S", "PaperMinus10", TPaperKind(2))); }, 2, " TPaperKind"},
      {"Format0", [&] { return int(ini->ReadInteger("S", "Format0", lffVlxOnly)); }, 3, " TLabelFileFormat"},
      {"Format2", [&] { return int(ini->ReadInteger("S", "Format2", lffVlxOnly)); }, 2, nullptr},
      {"Rfid6", [&] { return int(ini->ReadInteger("S", "Rfid6", rdcToHex)); }, 2, " RFIDDataConversion"},
      {"Printer206", [&] { return int(ini->ReadInteger("S", "Printer206", TPrinters(0))); }, 206, nullptr},
      {"Printer207", [&] { return int(ini->ReadInteger("S", "Printer207", TPrinters(5))); }, 5, " TPrinters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    // Cleared for each case, so the count below belongs to a single read.
    FBoxes.clear();
    EXPECT_EQ(c.Read(), c.Expected);
    if (!c.Warning) {
      EXPECT_TRUE(FBoxes.empty());
      continue;
    }
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, GetLangText("strWarning"));
    EXPECT_EQ(FBoxes[0].Text, GetLangText("strChangedToDefaultValue") + c.Warning);
    EXPECT_EQ(FBoxes[0].Icon, TMsgIcon::Warning);
  }
  // The stored text is corrected only by a later write.
  EXPECT_EQ(ini->ReadString("S", "Cut3", ""), "3");
}

TEST_F(MyIniFileTest, ColorsAreReadUncheckedAndNeverWarn) {
  // Colours use the full integer, unlike the enum reads: -16777211 is FF000005 as a signed number
  // and must keep its high byte. "red" is no number and gives the default passed in.
  auto ini = FromText("[S]\nA=-16777211\nB=$00FF0000\nC=red");
  EXPECT_EQ(ini->ReadTColor("S", "A", 0), -16777211);
  EXPECT_EQ(ini->ReadTColor("S", "B", 0), 0x00FF0000);
  EXPECT_EQ(ini->ReadTColor("S", "C", 0x123456), 0x123456);
  EXPECT_TRUE(FBoxes.empty());
}

namespace {
// Runs fn in a child process; the exit code, or -1 when it had not ended after the given time
// (a hang guard: the child is killed, so a blocking open cannot hang the tests).
int IniRunWithHangGuard(const std::function<int()>& fn, int seconds) {
  // The function works on the child's copy of memory, so nothing it changes is seen here and the
  // exit code is its only answer. A child ended by a signal yields -2, apart from the -1 for a
  // timeout.
  const pid_t child = fork();
  if (child == 0) _exit(fn());
  // Each round waits 100000 microseconds, so ten rounds make a second; 20 seconds are 200 rounds.
  for (int waited = 0; waited < seconds * 10; ++waited) {
    int status = 0;
    // With WNOHANG the call returns 0 while the child is still running, and the loop goes on.
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(100000);
  }
  kill(child, SIGKILL);
  // Collects the killed child, which would otherwise remain as a zombie.
  waitpid(child, nullptr, 0);
  return -1;
}
}  // namespace

// A FIFO named as a settings or panel file is refused at once, naming it, instead of blocking
// the open for ever.
TEST_F(MyIniFileTest, AFifoIsRefusedNamingItInsteadOfBlocking) {
  const QString fifo = Path("panel.ini");
  // Nobody opens the other end, so an ordinary open for reading would wait without end.
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  LoadLanguage("EN");
  const int result = IniRunWithHangGuard(
      [&] {
        try {
          TMyIniFile ini(fifo);
        } catch (const EMyException& e) {
          // The codes separate the outcomes: 0 for a refusal naming the path, 3 for one that does
          // not, 4 when the object accepted the FIFO.
          return e.Message().contains(fifo) ? 0 : 3;
        }
        return 4;
      },
      20);
  EXPECT_EQ(result, 0);
}

// A file of a hundred thousands sections (a panel file of megabytes) reads in linear time:
// the section of a repeated header is found by its name, not by walking the others.
TEST_F(MyIniFileTest, AFileOfManySectionsIsReadWithEveryValue) {
  QByteArray text;
  // Comparing each new header with all earlier ones would take about 20 thousand million
  // comparisons for 200000 sections, far more than a lookup by name.
  constexpr int sections = 200000;
  for (int i = 0; i < sections; ++i)
    text += "[Button" + QByteArray::number(i) + "]\r\nCaption=" + QByteArray::number(i) + "\r\n";
  // Repeats the header of an early section in other letter case, at the far end of the file.
  text += "[button7]\r\nLabel=seven.xml\r\n";
  WriteAll(Path("big.ini"), text);
  const int result = IniRunWithHangGuard(
      [&] {
        TMyIniFile ini(Path("big.ini"));
        // Checks the last section, the key added by the repeated header, and that the first
        // Caption of that section survived the joining.
        const bool read = ini.ReadString("Button199999", "Caption", {}) == "199999" &&
                          ini.ReadString("BUTTON7", "Label", {}) == "seven.xml" &&
                          ini.ReadString("Button7", "Caption", {}) == "7";
        return read ? 0 : 3;
      },
      120);
  // A parse that is not done within 120 seconds is killed and gives -1, so slow reading fails here
  // just as a wrong value does.
  EXPECT_EQ(result, 0);
}
