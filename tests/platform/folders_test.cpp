/*
 * Tests where the program looks for its folders and how file names are taken apart. Each folder
 * comes from its own environment variable if that is set, then from the XDG variables or HOME, and
 * the program folder from the running executable. WritableProgramFolder builds on these and turns
 * to the user's folder when the program folder cannot be used. Each folder test works through a
 * ScopedEnv, because the environment belongs to the whole process.
 */
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/scoped_env.h"
#include "support/test_env.h"

using namespace Folders;

TEST(Folders, VariablesRedirectEveryFolderWithATrailingDelimiter) {
  ScopedEnv env;
  env.Set("VEROLANT_PROGRAM_DIR", "/opt/verolant");
  env.Set("VEROLANT_COMMON_DATA_DIR", "/srv/common/");
  env.Set("VEROLANT_USER_DATA_DIR", "/home/u/cfg");
  EXPECT_EQ(ProgramFolder(), "/opt/verolant/");
  // This value already ends in a delimiter and must not get a second one; the other two gain
  // theirs.
  EXPECT_EQ(CommonAppData(), "/srv/common/");
  EXPECT_EQ(UserAppData(), "/home/u/cfg/");
}

TEST(Folders, DefaultsFollowXdgThenHome) {
  ScopedEnv env;
  env.Unset("VEROLANT_PROGRAM_DIR");
  env.Unset("VEROLANT_COMMON_DATA_DIR");
  env.Unset("VEROLANT_USER_DATA_DIR");
  {
    ScopedEnv xdg;
    xdg.Set("XDG_DATA_HOME", "/x/data");
    xdg.Set("XDG_CONFIG_HOME", "/x/config");
    EXPECT_EQ(CommonAppData(), "/x/data/");
    EXPECT_EQ(UserAppData(), "/x/config/");
  }
  env.Unset("XDG_DATA_HOME");
  env.Unset("XDG_CONFIG_HOME");
  env.Set("HOME", "/home/someone");
  // With both XDG variables unset, the standard places below HOME apply, one for data and one for
  // configuration.
  EXPECT_EQ(CommonAppData(), "/home/someone/.local/share/");
  EXPECT_EQ(UserAppData(), "/home/someone/.config/");
  // Without the variable, the folder of the running test program.
  EXPECT_EQ(QDir(ProgramFolder()).canonicalPath(), QFileInfo("/proc/self/exe").canonicalFilePath().section('/', 0, -2));
}

TEST(Folders, WritableProgramFolderFallsBackToUserData) {
  const QString root = TestEnv::FreshFolder("folders_writable");
  ScopedEnv env;
  env.Set("VEROLANT_USER_DATA_DIR", root + "/user");
  {
    ScopedEnv program;
    program.Set("VEROLANT_PROGRAM_DIR", root + "/program");
    QDir().mkpath(root + "/program");
    EXPECT_EQ(WritableProgramFolder(), root + "/program/");
  }
  // A program folder nobody can write to (it sits below a plain file, even root fails).
  QFile blocker(root + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  env.Set("VEROLANT_PROGRAM_DIR", root + "/blocker/program");
  // The fallback is a subfolder of the user's data folder. Nothing created it beforehand, so the
  // call has to make it, as the next line checks.
  EXPECT_EQ(WritableProgramFolder(), root + "/user/Molvera/Verolant/");
  EXPECT_TRUE(QFileInfo(root + "/user/Molvera/Verolant").isDir());
}

TEST(Folders, FileNameHelpersFollowThePascalRules) {
  // Both slash and backslash end a folder, and the last of either counts. The extension runs from
  // the last dot after it, dot included: "a.b/c" has none, ".bashrc" is all extension, and
  // "trailing." has just ".". Path and file name together give back the whole name.
  const struct {
    const char* name;
    const char* path;
    const char* file;
    const char* ext;
    const char* changed;  // ChangeFileExt(name, ".bak")
  } cases[] = {
      {"/a/b/label.vlx", "/a/b/", "label.vlx", ".vlx", "/a/b/label.bak"},
      {"C:\\Labels\\old.vlt", "C:\\Labels\\", "old.vlt", ".vlt", "C:\\Labels\\old.bak"},
      {"mixed\\dir/x.tar.gz", "mixed\\dir/", "x.tar.gz", ".gz", "mixed\\dir/x.tar.bak"},
      {"a.b/c", "a.b/", "c", "", "a.b/c.bak"},
      {"noext", "", "noext", "", "noext.bak"},
      {".bashrc", "", ".bashrc", ".bashrc", ".bak"},
      {"dir/", "dir/", "", "", "dir/.bak"},
      {"trailing.", "", "trailing.", ".", "trailing.bak"},
      {"", "", "", "", ".bak"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(ExtractFilePath(name), QString::fromLatin1(c.path)) << c.name;
    EXPECT_EQ(ExtractFileName(name), QString::fromLatin1(c.file)) << c.name;
    EXPECT_EQ(ExtractFileExt(name), QString::fromLatin1(c.ext)) << c.name;
    EXPECT_EQ(ChangeFileExt(name, ".bak"), QString::fromLatin1(c.changed)) << c.name;
  }
  // An empty new extension takes the dot away too.
  EXPECT_EQ(ChangeFileExt("a/label.vlx", ""), "a/label");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  // Adding the delimiter twice changes nothing, so callers need not check for it first.
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}
