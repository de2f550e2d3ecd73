// New panel names, and adding, copying and renaming panel files: the old panel is never lost.
// Files written here are read back by Python's configparser, which we did not write.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "app/language.h"
#include "base/my_exception.h"
#include "production/panels/panel_files.h"
#include "production/panels/panel_naming.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/python.h"

namespace {

// The messages are compared in English.
class EnglishTexts : public ::testing::Test {
 protected:
  void SetUp() override { LoadLanguage(QStringLiteral("EN")); }
};
class PanelNaming : public EnglishTexts {};

// CheckPanelName takes this as the reserved name, and letter case does not get round it: "dEFAULT"
// is refused like "Default".
const QString kDefault = QStringLiteral("Default");

// {section: {key: value}} of the file as configparser reads it (interpolation off, key case kept).
QJsonObject PythonIni(const QString& file) {
  // An empty object stands for a missing python3: the tests look for it in their first result and
  // skip.
  if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) return {};
  QProcess python;
  // Interpolation must be off because configparser would otherwise raise an error on a value such
  // as "100% ok", and without optionxform=str the key "Description" would come back as
  // "description". Latin-1 gives every byte a character, so decoding cannot fail. A repeated
  // section or key makes configparser raise, which shows up as a non-zero exit code below.
  python.start(TestEnv::Python(), {QStringLiteral("-c"),
                                   QStringLiteral("import configparser,json,sys\n"
                                                  "p=configparser.ConfigParser(interpolation=None)\n"
                                                  "p.optionxform=str\n"
                                                  "p.read(sys.argv[1],encoding='latin-1')\n"
                                                  "print(json.dumps({s:dict(p[s]) for s in p.sections()}))"),
                                   file});
  // The exit code and the output are complete only once the process has ended, so this wait comes
  // first.
  EXPECT_TRUE(python.waitForFinished(30'000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Gives bare file names in name order, so a test can compare the whole folder at once. QDir::Files
// leaves out folders, even one whose name ends in .ini.
QStringList PanelFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

TEST_F(PanelNaming, NameRules) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("names"));
  // The only panel on disk. The rows that expect Exists are measured against it, and "PACKING"
  // shows that another letter case does not make another name.
  WriteAll(PanelFileName(folder, QStringLiteral("Packing")), "[Panel]\nDescription=p\n");
  struct Case {
    const char* Name;
    const char* Previous;
    TPanelNameProblem Expected;
  };
  // "a" is below the shortest length and the 21 letters from a to u are above the longest. "../x"
  // also holds a slash, so "a..b" tests the two dots alone, while "Zone-2_b.c" shows that a single
  // dot, a hyphen and an underscore are accepted.
  const Case cases[] = {
      {"Default", "", TPanelNameProblem::Reserved},
      {"dEFAULT", "", TPanelNameProblem::Reserved},
      {"a", "", TPanelNameProblem::TooShort},
      {"../x", "", TPanelNameProblem::ReservedChars},
      {"a/b", "", TPanelNameProblem::ReservedChars},
      {"a\\b", "", TPanelNameProblem::ReservedChars},
      {"a..b", "", TPanelNameProblem::ReservedChars},
      {"a:b", "", TPanelNameProblem::ReservedChars},
      {"a*b", "", TPanelNameProblem::ReservedChars},
      {"a?b", "", TPanelNameProblem::ReservedChars},
      {"a\"b", "", TPanelNameProblem::ReservedChars},
      {"a<b>", "", TPanelNameProblem::ReservedChars},
      {"a|b", "", TPanelNameProblem::ReservedChars},
      {"a,b", "", TPanelNameProblem::ReservedChars},
      {"a=b", "", TPanelNameProblem::ReservedChars},
      {"a b", "", TPanelNameProblem::ReservedChars},
      {"a\tb", "", TPanelNameProblem::ReservedChars},
      {"abcdefghijklmnopqrstu", "", TPanelNameProblem::TooLong},
      {"PACKING", "", TPanelNameProblem::Exists},
      {"PACKING", "Packing", TPanelNameProblem::None},  // the panel keeps its own name
      {"Packing", "Other", TPanelNameProblem::Exists},
      {"Shipping", "", TPanelNameProblem::None},
      {"Zone-2_b.c", "", TPanelNameProblem::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPanelNameProblem problem =
        CheckPanelName(QString::fromUtf8(c.Name), QString::fromUtf8(c.Previous), folder, kDefault);
    EXPECT_EQ(int(problem), int(c.Expected));
    // Each row is checked twice: the problem found must be the expected one, and its text must be
    // empty exactly when there is no problem.
    EXPECT_EQ(PanelNameProblemText(problem, QString::fromUtf8(c.Name)).isEmpty(), problem == TPanelNameProblem::None);
  }
  EXPECT_TRUE(PanelNameProblemText(TPanelNameProblem::ReservedChars, "../x").contains(".."));
}

TEST_F(PanelNaming, CreateWithAndWithoutCopy) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("create"));
  // An empty panel name gives the file of the default panel.
  WriteAll(PanelFileName(folder, QString()),
           "[Panel]\nDescription=Main\nColumns=3\n[Button1x1]\nCaption=100% ok\nLabelName=a.vlx\n");
  // The last argument is the file to copy from. The description given here replaces the copied
  // "Main", and its own equals sign must survive, since configparser splits a line at the first
  // one.
  CreatePanelFile(folder, QStringLiteral("Copy"), QStringLiteral("Copied = one"), PanelFileName(folder, QString()));
  // Without a source file the new panel holds a [Panel] section with a Description and nothing
  // else.
  CreatePanelFile(folder, QStringLiteral("Empty"), QStringLiteral("Fresh"), QString());
  const QJsonObject copy = PythonIni(PanelFileName(folder, QStringLiteral("Copy")));
  if (copy.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(copy["Panel"].toObject()["Description"].toString(), "Copied = one");
  EXPECT_EQ(copy["Panel"].toObject()["Columns"].toString(), "3");
  EXPECT_EQ(copy["Button1x1"].toObject()["Caption"].toString(), "100% ok");
  const QJsonObject empty = PythonIni(PanelFileName(folder, QStringLiteral("Empty")));
  // Whole key lists are compared here and on the next line, so an extra section or key in the
  // fresh file fails the test too.
  EXPECT_EQ(empty.keys(), QStringList{"Panel"});
  EXPECT_EQ(empty["Panel"].toObject().keys(), QStringList{"Description"});
  // The default panel is untouched.
  EXPECT_EQ(PythonIni(PanelFileName(folder, QString()))["Panel"].toObject()["Description"].toString(), "Main");
  // A file of the name is never overwritten.
  EXPECT_THROW(CreatePanelFile(folder, QStringLiteral("Copy"), QString(), QString()), EMyException);
  // Columns came from the first copy. Had the refused call replaced the file with a fresh one,
  // this key would be gone and the text empty.
  EXPECT_EQ(PythonIni(PanelFileName(folder, QStringLiteral("Copy")))["Panel"].toObject()["Columns"].toString(), "3");
}

TEST_F(PanelNaming, RenameLeavesOneFileWithTheOldContent) {
  const QString folder = TestEnv::FreshFolder(QStringLiteral("rename"));
  WriteAll(PanelFileName(folder, QStringLiteral("Packing")),
           "[Panel]\nDescription=old\nLines=4\n[Button2x3]\nCaption=Box#13Small\n");
  RenamePanelFile(folder, QStringLiteral("Packing"), QStringLiteral("Shipping"), QStringLiteral("new"));
  // The exact list proves both halves of the rename: the new file is there and the old one is
  // gone.
  EXPECT_EQ(PanelFiles(folder), QStringList{"operatorShipping.ini"});
  const QJsonObject ini = PythonIni(PanelFileName(folder, QStringLiteral("Shipping")));
  if (ini.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(ini["Panel"].toObject()["Description"].toString(), "new");
  EXPECT_EQ(ini["Panel"].toObject()["Lines"].toString(), "4");
  // The text has to come through unchanged. Configparser does not treat a # inside a value as a
  // comment by default, so a cut here would be the rename's doing.
  EXPECT_EQ(ini["Button2x3"].toObject()["Caption"].toString(), "Box#13Small");

  // Only the letter case changes: still one file, with the content.
  RenamePanelFile(folder, QStringLiteral("Shipping"), QStringLiteral("SHIPPING"), QStringLiteral("upper"));
  // Where the file system ignores letter case, both names mean the same file, and deleting the old
  // name after writing the new one would lose the panel.
  EXPECT_EQ(PanelFiles(folder), QStringList{"operatorSHIPPING.ini"});
  EXPECT_EQ(PythonIni(PanelFileName(folder, QStringLiteral("SHIPPING")))["Button2x3"].toObject()["Caption"].toString(),
            "Box#13Small");
}

// The new file cannot be written: the old panel stays whole and the reason is reported.
TEST_F(PanelNaming, RenameBlockedByAFolderKeepsTheOldPanel) {
  const QByteArray content = "[Panel]\nDescription=old\n[Button1x1]\nCaption=keep me\n";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("rename_blocked"));
  WriteAll(PanelFileName(folder, QStringLiteral("Packing")), content);
  // A folder already has the new file's name, so that name cannot be opened for writing, not even
  // by root.
  ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("operatorShipping.ini")));
  try {
    RenamePanelFile(folder, QStringLiteral("Packing"), QStringLiteral("Shipping"), QStringLiteral("new"));
    ADD_FAILURE() << "the rename should have failed";
  } catch (const EMyException& error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("operatorShipping.ini"))) << error.Message().toStdString();
  }
  // Compared byte for byte, so a changed description in the old file would fail as well.
  EXPECT_EQ(ReadAll(PanelFileName(folder, QStringLiteral("Packing"))), content);
}

// Permissions refuse nothing to root: the folder is then made immutable, where the file system
// allows it.
TEST_F(PanelNaming, RenameInAFolderThatCannotBeWrittenKeepsTheOldPanel) {
  const QByteArray content = "[Panel]\nDescription=old\n[Button1x1]\nCaption=keep me\n";
  const QString folder = TestEnv::FreshFolder(QStringLiteral("rename_readonly"));
  WriteAll(PanelFileName(folder, QStringLiteral("Packing")), content);
  // Without the write permission no entry can be created or removed in the folder. The execute
  // permission stays so that the panel file inside can still be opened and read.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
  const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
  // Creating a real file is the test, because permission bits say nothing about what root may do.
  // The probe is removed at once and so never appears beside the panel.
  const auto writable = [&] {
    QFile file(probe);
    const bool opened = file.open(QIODevice::WriteOnly);
    file.remove();
    return opened;
  };
  // Set only when chattr succeeded, so the flag is taken off again only where it was put on.
  bool immutable = false;
  if (writable() && !QStandardPaths::findExecutable(QStringLiteral("chattr")).isEmpty())
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0;
  const bool refused = !writable();
  if (refused) {
    try {
      RenamePanelFile(folder, QStringLiteral("Packing"), QStringLiteral("Shipping"), QStringLiteral("new"));
      ADD_FAILURE() << "the rename should have failed";
    } catch (const EMyException& error) {
      EXPECT_TRUE(error.Message().contains(QStringLiteral("operatorShipping.ini"))) << error.Message().toStdString();
    }
    EXPECT_EQ(ReadAll(PanelFileName(folder, QStringLiteral("Packing"))), content);
    // No operatorShipping.ini, not even a partial one, may be left behind.
    EXPECT_EQ(PanelFiles(folder), QStringList{"operatorPacking.ini"});
  }
  // The immutable flag goes first, because permissions cannot be changed while it is set. Both are
  // undone before GTEST_SKIP, which leaves the function, so that the folder can be cleared later.
  if (immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!refused) GTEST_SKIP() << "neither permissions nor chattr can refuse writes here";
}

}  // namespace
