// The on-screen keyboard: started once when the setting is on, stopped again without touching
// a keyboard of the same name that this program did not start, and no error without one.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "app/my_ini_file.h"
#include "app/ui/on_screen_keyboard.h"
#include "support/test_env.h"

namespace {

bool Alive(qint64 pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0; }

// A stand-in keyboard: a copy of sleep under a name no other process has.
class OnScreenKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QStringLiteral("osk-%1").arg(::getpid()));
    Program = Folder + QStringLiteral("/vlkbd%1").arg(::getpid());
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), Program));
    QFile::setPermissions(Program, QFile::permissions(Program) | QFileDevice::ExeOwner);
    Ini = std::make_unique<TMyIniFile>(Folder + "/Verolant.ini");
    Ini->WriteBool("Settings", "OnScreenKeyboard", true);
    Ini->WriteString("Settings", "OnScreenKeyboardProgram", Program + " 60");
  }
  void TearDown() override {
    HideOnScreenKeyboard(Ini.get());
    Ini->SetAutoSave(false);
  }
  QString Folder, Program;
  std::unique_ptr<TMyIniFile> Ini;
};

TEST_F(OnScreenKeyboard, StartsOnceAndStopsOnlyTheOneItStarted) {
  ASSERT_TRUE(ShowOnScreenKeyboard(Ini.get()));
  const qint64 own = OwnOnScreenKeyboardId();
  EXPECT_TRUE(Alive(own));
  EXPECT_FALSE(ShowOnScreenKeyboard(Ini.get()));  // one is running
  EXPECT_EQ(OwnOnScreenKeyboardId(), own);

  // Another process of the same name, not started by the keyboard module.
  QProcess other;
  other.start(Program, {"60"});
  ASSERT_TRUE(other.waitForStarted(5000));
  HideOnScreenKeyboard(Ini.get());
  EXPECT_FALSE(OwnOnScreenKeyboardRunning());
  EXPECT_FALSE(Alive(own));
  EXPECT_TRUE(Alive(other.processId()));
  // While the user's own keyboard runs, no second one is started.
  EXPECT_FALSE(ShowOnScreenKeyboard(Ini.get()));
  other.kill();
  other.waitForFinished(5000);
}

TEST_F(OnScreenKeyboard, NothingStartsWhenTheSettingIsOffOrNoKeyboardIsInstalled) {
  Ini->WriteBool("Settings", "OnScreenKeyboard", false);
  EXPECT_FALSE(ShowOnScreenKeyboard(Ini.get()));
  EXPECT_FALSE(ShowOnScreenKeyboard(nullptr));
  Ini->WriteBool("Settings", "OnScreenKeyboard", true);
  Ini->WriteString("Settings", "OnScreenKeyboardProgram", Folder + "/missing-keyboard");
  EXPECT_FALSE(ShowOnScreenKeyboard(Ini.get()));
  // No program named and none of the known keyboards on an empty search path.
  Ini->WriteString("Settings", "OnScreenKeyboardProgram", "");
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", Folder.toLocal8Bit() + "/nothing");
  EXPECT_FALSE(ShowOnScreenKeyboard(Ini.get()));
  qputenv("PATH", path);
  EXPECT_FALSE(OwnOnScreenKeyboardRunning());
  HideOnScreenKeyboard(Ini.get());  // nothing to stop: no error
}

}  // namespace
