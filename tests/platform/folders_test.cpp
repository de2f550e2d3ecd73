#include "platform/folders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/test_env.h"

using namespace Folders;

namespace {
// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const QByteArray& value) : Name(name), Had(qEnvironmentVariableIsSet(name)) {
    Old = qgetenv(name);
    if (value.isNull()) qunsetenv(name);
    else qputenv(name, value);
  }
  ~TScopedEnv() {
    if (Had) qputenv(Name, Old);
    else qunsetenv(Name);
  }

 private:
  const char* Name;
  bool Had;
  QByteArray Old;
};
}  // namespace

TEST(Folders, VariablesRedirectEveryFolderWithATrailingDelimiter) {
  TScopedEnv program("VEROLANT_PROGRAM_DIR", "/opt/verolant");
  TScopedEnv common("VEROLANT_COMMON_DATA_DIR", "/srv/common/");
  TScopedEnv user("VEROLANT_USER_DATA_DIR", "/home/u/cfg");
  EXPECT_EQ(ProgramFolder(), "/opt/verolant/");
  EXPECT_EQ(CommonAppData(), "/srv/common/");
  EXPECT_EQ(UserAppData(), "/home/u/cfg/");
}

TEST(Folders, DefaultsFollowXdgThenHome) {
  TScopedEnv program("VEROLANT_PROGRAM_DIR", QByteArray());
  TScopedEnv common("VEROLANT_COMMON_DATA_DIR", QByteArray());
  TScopedEnv user("VEROLANT_USER_DATA_DIR", QByteArray());
  {
    TScopedEnv data("XDG_DATA_HOME", "/x/data");
    TScopedEnv config("XDG_CONFIG_HOME", "/x/config");
    EXPECT_EQ(CommonAppData(), "/x/data/");
    EXPECT_EQ(UserAppData(), "/x/config/");
  }
  TScopedEnv data("XDG_DATA_HOME", QByteArray());
  TScopedEnv config("XDG_CONFIG_HOME", QByteArray());
  TScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(CommonAppData(), "/home/someone/.local/share/");
  EXPECT_EQ(UserAppData(), "/home/someone/.config/");
  // Without the variable, the folder of the running test program.
  EXPECT_EQ(QDir(ProgramFolder()).canonicalPath(), QFileInfo("/proc/self/exe").canonicalFilePath().section('/', 0, -2));
}

TEST(Folders, WritableProgramFolderFallsBackToUserData) {
  const QString root = TestEnv::FreshFolder("folders_writable");
  TScopedEnv user("VEROLANT_USER_DATA_DIR", (root + "/user").toLocal8Bit());
  {
    TScopedEnv program("VEROLANT_PROGRAM_DIR", (root + "/program").toLocal8Bit());
    QDir().mkpath(root + "/program");
    EXPECT_EQ(WritableProgramFolder(), root + "/program/");
  }
  // A program folder nobody can write to (it sits below a plain file, even root fails).
  QFile blocker(root + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TScopedEnv program("VEROLANT_PROGRAM_DIR", (root + "/blocker/program").toLocal8Bit());
  EXPECT_EQ(WritableProgramFolder(), root + "/user/Molvera/Verolant/");
  EXPECT_TRUE(QFileInfo(root + "/user/Molvera/Verolant").isDir());
}

TEST(Folders, FileNameHelpersFollowThePascalRules) {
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
  EXPECT_EQ(ChangeFileExt("a/label.vlx", ""), "a/label");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}
