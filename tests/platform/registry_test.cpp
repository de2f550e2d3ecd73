/*
 * Exercises TRegistry against text files, HKLM.ini for the machine root and HKCU.ini for the user
 * root, in the folder named by VEROLANT_REGISTRY_DIR. The fixture points that variable at a fresh
 * folder before a test body creates its TRegistry objects. The tests then go through the class,
 * read the files directly or plant bytes in them, so that both the stored format and the behaviour
 * of open keys are pinned down. Refusals, damaged input, outside changes and concurrent access
 * have tests of their own.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace {

// The leading backslash makes the path absolute, so it names the same key whatever key is open;
// without it the path would continue from the open key.
const QString kProduct = QStringLiteral("\\SOFTWARE\\Molvera\\Verolant");

// Each test gets its own registry folder.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(
        QStringLiteral("registry_%1").arg(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Old = qgetenv("VEROLANT_REGISTRY_DIR");
    qputenv("VEROLANT_REGISTRY_DIR", Folder.toLocal8Bit());
  }
  void TearDown() override { qputenv("VEROLANT_REGISTRY_DIR", Old); }

  // A file that cannot be opened gives an empty array, just as an empty file does, so a check on
  // the contents simply fails.
  QByteArray FileText(const QString& name) const {
    QFile f(Folder + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile f(Folder + "/" + name);
    // Inside a helper, ASSERT_TRUE leaves only the helper: the failure is recorded, but the
    // calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QString Folder;
  QByteArray Old;
};

}  // namespace

TEST_F(Registry, TypedValuesPersistInTheRootsFile) {
  {
    // The scope ends the writing object first; the reads further down go through a second one.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\20261214101500_001", true));
    reg.WriteString("Language", "PL");
    // Quotes, a backslash and a line break would each upset a quoted one-line entry if stored raw,
    // so the read further down checks that they survive storage.
    reg.WriteString("CurrAppPath", "/opt/Verolant \"x\"\\y\nz");
    // As a 32-bit dword, -2 is fffffffe, so getting -2 back shows that the sign is kept.
    reg.WriteInteger("IniPathType", -2);
    reg.WriteBool("OnlyOneInstance", true);
  }
  EXPECT_TRUE(QFileInfo::exists(Folder + "/HKLM.ini"));
  EXPECT_FALSE(QFileInfo::exists(Folder + "/HKCU.ini"));
  const QByteArray text = FileText("HKLM.ini");
  EXPECT_TRUE(text.contains("[SOFTWARE\\Molvera\\Verolant\\20261214101500_001]\n")) << text.constData();
  EXPECT_TRUE(text.contains("\"Language\"=\"PL\"\n"));
  EXPECT_TRUE(text.contains("\"OnlyOneInstance\"=dword:00000001\n"));

  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Key and value names compare without regard to case.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\MOLVERA\\verolant\\20261214101500_001"));
  EXPECT_EQ(reg.ReadString("language"), "PL");
  EXPECT_EQ(reg.ReadString("CurrAppPath"), "/opt/Verolant \"x\"\\y\nz");
  EXPECT_EQ(reg.ReadInteger("INIPATHTYPE"), -2);
  EXPECT_TRUE(reg.ReadBool("OnlyOneInstance"));
  EXPECT_EQ(reg.GetDataType("Language"), rdString);
  // A bool has no type of its own: true is stored as dword:00000001 and so reports rdInteger.
  EXPECT_EQ(reg.GetDataType("OnlyOneInstance"), rdInteger);
  EXPECT_EQ(reg.GetDataType("Nothing"), rdUnknown);
  // The other root is another file.
  TRegistry user;
  // A new object starts at the user root, which is why tests that never call SetRootKey work on
  // HKCU.ini.
  EXPECT_EQ(user.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(user.KeyExists(kProduct));
}

TEST_F(Registry, MissingAndMistypedValues) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop\\WindowMetrics", true));
  reg.WriteString("AppliedDPI", "120");
  reg.WriteInteger("Number", 7);
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_EQ(reg.ReadString("Missing"), "");  // strings read empty, as the registry class does
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(reg.ReadBool("Missing"), ERegistryException);
  // The text 120 looks like a number, yet it is not converted: the stored type must match the
  // reading method, in both directions.
  EXPECT_THROW(reg.ReadInteger("AppliedDPI"), ERegistryException);
  EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
  EXPECT_TRUE(reg.DeleteValue("number"));
  EXPECT_FALSE(reg.ValueExists("Number"));
  // Overwriting changes the type.
  reg.WriteInteger("AppliedDPI", 144);
  EXPECT_EQ(reg.ReadInteger("AppliedDPI"), 144);
  QStringList names;
  reg.GetValueNames(names);
  // One name is left: deleting "number" removed Number despite the letter case, and the overwrite
  // replaced AppliedDPI instead of adding a second entry.
  EXPECT_EQ(names, QStringList{"AppliedDPI"});
}

TEST_F(Registry, KeysListDeleteAndOpenRelative) {
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  // Opening with false must not create the key, which the next check confirms.
  EXPECT_FALSE(reg.OpenKey(kProduct, false));
  EXPECT_FALSE(reg.KeyExists(kProduct));
  // The keys are made out of order, and c_install only as the parent of deeper, so the listing
  // below has to sort them and stop at the first level.
  for (const char* sub : {"b_install", "A_install", "c_install\\deeper"})
    ASSERT_TRUE(reg.CreateKey(kProduct + "\\" + sub));
  EXPECT_TRUE(reg.KeyExists(kProduct));  // parents exist while keys below them do
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE"));
  EXPECT_TRUE(reg.KeyExists(kProduct + "\\C_INSTALL"));

  ASSERT_TRUE(reg.OpenKeyReadOnly(kProduct));
  QStringList names;
  reg.GetKeyNames(names);
  EXPECT_EQ(names, (QStringList{"A_install", "b_install", "c_install"}));
  // Relative paths start at the open key.
  EXPECT_TRUE(reg.KeyExists("c_install\\deeper"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("c_install"));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Molvera\\Verolant\\c_install");

  // The open key is c_install itself, so the absolute path goes back to its parent before the
  // relative delete.
  ASSERT_TRUE(reg.OpenKey(kProduct, false));
  EXPECT_TRUE(reg.DeleteKey("c_install"));  // with everything below it
  EXPECT_FALSE(reg.KeyExists(kProduct + "\\c_install\\deeper"));
  EXPECT_FALSE(reg.DeleteKey("c_install"));
  // The list still holds the three names from before; expecting two shows that GetKeyNames
  // replaces the contents rather than appending.
  reg.GetKeyNames(names);
  EXPECT_EQ(names, (QStringList{"A_install", "b_install"}));

  reg.CloseKey();
  EXPECT_FALSE(reg.HasCurrentKey());
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
}

TEST_F(Registry, ReadOnlyKeysRefuseWrites) {
  TRegistry reg;
  ASSERT_TRUE(reg.CreateKey("\\Keys\\One"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Keys\\One"));
  EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
  EXPECT_FALSE(reg.DeleteValue("x"));
  // The write above threw, and nothing of it may be left in the key.
  EXPECT_FALSE(reg.ValueExists("x"));
}

TEST_F(Registry, AFolderThatCannotBeWrittenRefusesOpeningForWriting) {
  WriteFile("plain-file", "x");
  qputenv("VEROLANT_REGISTRY_DIR", (Folder + "/plain-file/registry").toLocal8Bit());  // even root cannot create it
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("\\SOFTWARE\\New", true));
  EXPECT_FALSE(reg.CreateKey("\\SOFTWARE\\New"));
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\New"));  // nothing half-made stays behind
  EXPECT_TRUE(reg.OpenKeyReadOnly("\\"));          // the root always opens for reading
}

TEST_F(Registry, AReadOnlyFileRefusesOpeningForWriting) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
  {
    // This makes HKCU.ini, which must exist before its permissions can be changed.
    TRegistry reg;
    ASSERT_TRUE(reg.CreateKey("\\Keys\\One"));
  }
  QFile::setPermissions(Folder + "/HKCU.ini", QFile::ReadOwner);
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("\\Keys\\One", false));
  EXPECT_TRUE(reg.OpenKeyReadOnly("\\Keys\\One"));
  QFile::setPermissions(Folder + "/HKCU.ini", QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Registry, DamagedFilesReadWhatTheyCanAndKeepACopy) {
  // The NUL is joined on separately because a plain C string would end at it. Broken lacks its
  // closing quote and Num has no hexadecimal digits, so just those entries are dropped; the @
  // entry after them, read back under the empty name, shows that parsing goes on.
  WriteFile("HKCU.ini", QByteArray(1, '\0') +
                            "\xFF\xFEgarbage\n[Good\\Key]\n\"Name\"=\"value\"\n\"Broken\"=\"no end\n"
                            "\"Num\"=dword:zz\n@=\"default\"\n");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Good\\Key", false));
  EXPECT_EQ(reg.ReadString("Name"), "value");
  EXPECT_EQ(reg.ReadString(""), "default");
  EXPECT_FALSE(reg.ValueExists("Broken"));
  EXPECT_FALSE(reg.ValueExists("Num"));
  reg.WriteString("Name", "new");
  EXPECT_TRUE(QFileInfo::exists(Folder + "/HKCU.ini.corrupt"));
  EXPECT_TRUE(FileText("HKCU.ini.corrupt").contains("garbage"));
  // Only Name was written, so the default value must be carried over into the rewritten file.
  EXPECT_TRUE(FileText("HKCU.ini").contains("@=\"default\""));

  // A file that is nothing but garbage reads as empty.
  WriteFile("HKLM.ini", QByteArray("\x01\x02\x03\xFF\n\xFE", 6));
  TRegistry machine;
  machine.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(machine.OpenKeyReadOnly("\\"));
  QStringList names;
  machine.GetKeyNames(names);
  EXPECT_TRUE(names.isEmpty());
}

TEST_F(Registry, ChangesByAnotherProgramAreSeen) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Shared", true));
  reg.WriteString("Value", "mine");
  // This bypasses reg while it keeps the key open, so the reads below must notice the new
  // contents. The dword is hexadecimal: 2a is 2 * 16 + 10 = 42.
  WriteFile("HKCU.ini", "[Shared]\n\"Value\"=\"theirs\"\n\"Extra\"=dword:0000002a\n");
  EXPECT_EQ(reg.ReadString("Value"), "theirs");
  EXPECT_EQ(reg.ReadInteger("Extra"), 42);
}

TEST_F(Registry, ThreadsReadWhileOneWrites) {
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Counter", true));
    // N must exist before the threads start: ReadInteger throws on a missing value, and an
    // exception leaving a thread ends the whole program.
    reg.WriteInteger("N", 0);
  }
  std::atomic<bool> failed{false};
  std::thread writer([&] {
    TRegistry reg;
    if (!reg.OpenKey("\\Counter", false)) failed = true;
    for (int i = 1; i <= 100; ++i) reg.WriteInteger("N", i);
  });
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r)
    readers.emplace_back([&] {
      // Each reader has its own object and reopens the key every round, while the writer keeps one
      // key open through its 100 writes.
      TRegistry reg;
      int last = 0;
      for (int i = 0; i < 200; ++i) {
        if (!reg.OpenKeyReadOnly("\\Counter")) {
          failed = true;
          return;
        }
        const int n = reg.ReadInteger("N");
        if (n < last) failed = true;  // values only go up
        last = n;
      }
    });
  // The threads hold a reference to the flag, so all are joined before it is checked and before it
  // goes out of scope.
  writer.join();
  for (auto& t : readers) t.join();
  EXPECT_FALSE(failed);
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Counter"));
  EXPECT_EQ(reg.ReadInteger("N"), 100);
}
