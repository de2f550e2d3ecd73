// Users and their storage, stored passwords, and the checks of a login.
#include <sodium.h>

#include <QFile>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "app/user_messages.h"
#include "app/users/login.h"
#include "app/users/login_throttle.h"
#include "app/users/password_hash.h"
#include "app/users/user.h"
#include "app/users/user_levels.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Records the warning boxes instead of showing them.
struct TBoxRecorder {
  QStringList Texts;
  TMessageBoxHandler Previous;
  TBoxRecorder() {
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Texts.append(request.Text);
      return request.DefaultResult;
    });
  }
  ~TBoxRecorder() { SetMessageBoxHandler(Previous); }
};

// A clock the test moves.
struct TFakeClock {
  qint64 Now = 1'000'000;
  TMillisecondClock Clock() {
    return [this] { return Now; };
  }
};

QString OldCode(const QString& plain) { return PasswordEncode(plain, DefaultPasswordCodeKey); }

TUser MakeUser(const QString& name, TUserLevel level, const QString& stored, int position) {
  TUser user;
  user.FName = name;
  user.FUserLevel = level;
  user.FPassword = stored;
  user.Position = position;
  return user;
}

TEST(PasswordHash, NewPasswordsAreSaltedHashesThatOnlyTheirPasswordOpens) {
  const QString first = HashPassword("Tajne-20");
  const QString second = HashPassword("Tajne-20");
  EXPECT_TRUE(first.startsWith(crypto_pwhash_STRPREFIX)) << first.toStdString();
  EXPECT_NE(first, second);  // each hash has its own salt
  EXPECT_FALSE(first.contains("Tajne"));
  // Checked by the library itself, not only by our wrapper.
  EXPECT_EQ(crypto_pwhash_str_verify(first.toLatin1().constData(), "Tajne-20", 8), 0);
  EXPECT_EQ(CheckPassword(first, "Tajne-20", DefaultPasswordCodeKey), TPasswordCheck::Right);
  EXPECT_EQ(CheckPassword(first, "tajne-20", DefaultPasswordCodeKey), TPasswordCheck::Wrong);
  EXPECT_EQ(CheckPassword(first, "", DefaultPasswordCodeKey), TPasswordCheck::Wrong);
  // A password outside Latin-1 survives (it is hashed as UTF-8).
  EXPECT_EQ(CheckPassword(HashPassword("Żółć"), "Żółć", DefaultPasswordCodeKey), TPasswordCheck::Right);
}

TEST(PasswordHash, OlderCodesStillCheckAndAskToBeReplaced) {
  EXPECT_FALSE(IsPasswordHash(OldCode("abc")));
  EXPECT_EQ(CheckPassword(OldCode("abc"), "abc", DefaultPasswordCodeKey), TPasswordCheck::RightButOldCode);
  EXPECT_EQ(CheckPassword(OldCode("abc"), "abd", DefaultPasswordCodeKey), TPasswordCheck::Wrong);
  // The code's key is the installation's setting.
  EXPECT_EQ(CheckPassword(PasswordEncode(QString("abc"), 0x42), "abc", 0x42), TPasswordCheck::RightButOldCode);
  // An empty stored value is the empty password of older files.
  EXPECT_EQ(CheckPassword("", "", DefaultPasswordCodeKey), TPasswordCheck::RightButOldCode);
  EXPECT_EQ(CheckPassword("", "x", DefaultPasswordCodeKey), TPasswordCheck::Wrong);
}

TEST(Users, StoredInListOrderAndReadBackWithTheirDefaults) {
  LoadLanguage("EN");
  const QString file = TestEnv::FreshFolder("users_store") + "/Verolant.ini";
  {
    TMyIniFile ini(file);
    std::vector<TUser> users = {MakeUser("Anna", ulAdmin, HashPassword("a1"), 0),
                                MakeUser("Bert", ulDesigner, HashPassword("b2"), 0),
                                MakeUser("Cyd", ulPrinter, OldCode("c3"), 0)};
    users[2].FAutoLogin = true;
    users[1].FActive = false;
    SaveUsers(ini, users);
    ini.WriteString("Users", "User4Name", "left over");  // a missing number means no such user
  }
  TMyIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("Users", "Number", 0), 3);
  const std::vector<TUser> all = LoadUsers(ini, false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].FName, "Anna");
  EXPECT_EQ(all[0].FUserLevel, ulAdmin);
  EXPECT_EQ(all[1].Position, 2);
  EXPECT_FALSE(all[1].FActive);
  EXPECT_TRUE(all[2].FAutoLogin);
  EXPECT_TRUE(IsPasswordHash(all[0].FPassword));
  EXPECT_EQ(CheckPassword(all[1].FPassword, "b2", DefaultPasswordCodeKey), TPasswordCheck::Right);
  // Only active users are offered at login.
  const std::vector<TUser> active = LoadUsers(ini, true);
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[1].FName, "Cyd");
  EXPECT_EQ(active[1].Position, 3);  // its place in the file, for storing its password
}

TEST(Users, MissingKeysAndABadLevelGiveTheDefaults) {
  TBoxRecorder boxes;
  TMyIniFile ini(TestEnv::FreshFolder("users_defaults") + "/Verolant.ini");
  ini.WriteInteger("Users", "Number", 2);
  ini.WriteInteger("Users", "User2Level", 9);
  const std::vector<TUser> users = LoadUsers(ini, false);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].FName, "User1");
  EXPECT_FALSE(users[0].FActive);
  EXPECT_EQ(users[0].FUserLevel, ulPrinter);
  EXPECT_FALSE(users[0].FAllowedToPrint);
  EXPECT_EQ(users[1].FUserLevel, ulPrinter);
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_TRUE(boxes.Texts.first().contains("TUserLevel"));
}

TEST(Users, SavingFewerUsersLeavesNoPasswordOfADeletedUser) {
  TMyIniFile ini(TestEnv::FreshFolder("users_fewer") + "/Verolant.ini");
  SaveUsers(ini, {MakeUser("A", ulAdmin, HashPassword("1"), 0), MakeUser("B", ulPrinter, HashPassword("2"), 0)});
  SaveUsers(ini, {MakeUser("A", ulAdmin, HashPassword("1"), 0)});
  EXPECT_EQ(ini.ReadInteger("Users", "Number", 0), 1);
  EXPECT_FALSE(ini.ValueExists("Users", "User2Password"));
  EXPECT_FALSE(ini.ValueExists("Users", "User2Name"));
  EXPECT_TRUE(ini.ValueExists("Users", "User1Password"));
}

TEST(Users, TheFirstAdministratorIsWrittenAtOnceWithItsHash) {
  LoadLanguage("EN");
  TMyIniFile ini(TestEnv::FreshFolder("users_first_admin") + "/Verolant.ini");
  const QString hash = HashPassword("Start-123");
  const TUser admin = CreateDefaultAdminUser(ini, hash);
  EXPECT_EQ(admin.FName, GetLangText("strAdmin"));
  EXPECT_EQ(ini.ReadInteger("Users", "Number", 0), 1);
  EXPECT_EQ(ini.ReadString("Users", "User1Password", ""), hash);
  EXPECT_EQ(ini.ReadInteger("Users", "User1Level", -1), int(ulAdmin));
  EXPECT_TRUE(ini.ReadBool("Users", "User1Active", false));
}

TEST(Users, AfterPrintingActionFromTheNewKeyOrTheOlderOne) {
  struct TCase {
    const char* Action;      // null: key missing
    const char* AutoLogout;  // null: key missing
    int Expected;
    bool WrittenBack;
  } cases[] = {
      {nullptr, "1", 2, true}, {nullptr, nullptr, 0, true}, {"5", nullptr, 0, false},
      {"1", "1", 1, false},    {"2", nullptr, 2, false},    {"-1", nullptr, 0, false},
  };
  for (const TCase& c : cases) {
    TMyIniFile ini(TestEnv::FreshFolder("users_after_print") + "/Verolant.ini");
    if (c.Action) ini.WriteString("Users", "AfterPrintingUserAction", c.Action);
    if (c.AutoLogout) ini.WriteString("Users", "PrintingUserAutoLogout", c.AutoLogout);
    EXPECT_EQ(GetAfterPrintingUserAction(ini), c.Expected) << (c.Action ? c.Action : "-");
    if (c.WrittenBack) {
      EXPECT_EQ(ini.ReadInteger("Users", "AfterPrintingUserAction", -9), c.Expected);
    }
  }
}

TEST(UserLevels, WhoMayPrint) {
  struct TCase {
    TUserLevel Level;
    bool DesignerMayPrint;
    bool Expected;
  } cases[] = {
      {ulAdmin, false, true},   {ulDesigner, true, true},  {ulDesigner, false, false},  {ulPrinter, false, true},
      {ulBlocked, true, false}, {ulReadOnly, false, true}, {ulFullAccess, false, true},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(UserLevelMayPrint(c.Level, c.DesignerMayPrint), c.Expected) << c.Level << " " << c.DesignerMayPrint;
}

TEST(LoginThrottle, ThreeWrongPasswordsMakeTheNextAttemptWaitLongerEachTime) {
  TFakeClock clock;
  TLoginThrottle throttle(clock.Clock());
  const std::vector<TUser> users = {MakeUser("Anna", ulAdmin, HashPassword("right"), 1)};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(CheckLogin(users, "Anna", "wrong", throttle, DefaultPasswordCodeKey).Outcome,
              TLoginOutcome::WrongPassword);
  // Even the right password is not checked while the wait lasts.
  TLoginAttempt attempt = CheckLogin(users, "Anna", "right", throttle, DefaultPasswordCodeKey);
  EXPECT_EQ(attempt.Outcome, TLoginOutcome::MustWait);
  EXPECT_EQ(attempt.WaitSeconds, 2);
  clock.Now += 1999;
  EXPECT_EQ(CheckLogin(users, "Anna", "right", throttle, DefaultPasswordCodeKey).Outcome, TLoginOutcome::MustWait);
  EXPECT_EQ(throttle.Failures(), 3);  // waiting attempts are not counted
  clock.Now += 1;
  // A fourth failure doubles the wait; an unknown name counts as a failure too.
  EXPECT_EQ(CheckLogin(users, "Nobody", "x", throttle, DefaultPasswordCodeKey).Outcome, TLoginOutcome::UnknownUser);
  attempt = CheckLogin(users, "Anna", "right", throttle, DefaultPasswordCodeKey);
  EXPECT_EQ(attempt.Outcome, TLoginOutcome::MustWait);
  EXPECT_EQ(attempt.WaitSeconds, 4);
  clock.Now += 4000;
  EXPECT_EQ(CheckLogin(users, "Anna", "right", throttle, DefaultPasswordCodeKey).Outcome, TLoginOutcome::LoggedIn);
  // A success starts the count again.
  EXPECT_EQ(throttle.Failures(), 0);
  EXPECT_EQ(CheckLogin(users, "Anna", "wrong", throttle, DefaultPasswordCodeKey).Outcome, TLoginOutcome::WrongPassword);
  EXPECT_EQ(throttle.RemainingWaitMs(), 0);
}

TEST(LoginThrottle, TheWaitStopsGrowingAtFiveMinutes) {
  TFakeClock clock;
  TLoginThrottle throttle(clock.Clock());
  for (int i = 0; i < 40; ++i) throttle.RecordFailure();
  EXPECT_EQ(throttle.RemainingWaitMs(), TLoginThrottle::LongestWaitMs);
}

TEST(Login, NamesPasswordsAndLevels) {
  const std::vector<TUser> users = {
      MakeUser("Anna", ulAdmin, HashPassword("a-pass"), 1), MakeUser("Bert", ulDesigner, OldCode("b-pass"), 2),
      MakeUser("Olaf", ulAdmin, OldCode(""), 3),  // an administrator of an older file, without a password
      MakeUser("Piet", ulPrinter, "", 4)};
  struct TCase {
    const char* Name;
    const char* Password;
    TLoginOutcome Outcome;
    int Index;
    bool OldCode;
  } cases[] = {
      {"Anna", "a-pass", TLoginOutcome::LoggedIn, 0, false},
      {"aNNA", "a-pass", TLoginOutcome::LoggedIn, 0, false},  // the name in any letter case
      {"Anna", "A-pass", TLoginOutcome::WrongPassword, 0, false},
      {"Ann", "a-pass", TLoginOutcome::UnknownUser, -1, false},
      {"Bert", "b-pass", TLoginOutcome::LoggedIn, 1, true},
      {"Olaf", "", TLoginOutcome::MustSetPassword, 2, true},
      {"Piet", "", TLoginOutcome::LoggedIn, 3, true},
  };
  for (const TCase& c : cases) {
    TLoginThrottle throttle;  // a fresh one per case: no waits here
    const TLoginAttempt attempt = CheckLogin(users, c.Name, c.Password, throttle, DefaultPasswordCodeKey);
    EXPECT_EQ(attempt.Outcome, c.Outcome) << c.Name << " " << c.Password;
    if (c.Index >= 0) {
      EXPECT_EQ(attempt.UserIndex, c.Index) << c.Name;
    }
    EXPECT_EQ(attempt.OldPasswordCode, c.OldCode) << c.Name;
  }
}

TEST(Login, WhatTheSettingsReceiveAndWhoMayLogInByItself) {
  TUser designer = MakeUser("D", ulDesigner, "", 1);
  designer.FAllowedToPrint = true;
  designer.FDontShowAskBeforePrintWindow = true;
  TLoggedInUser result = LoggedInUserOf(designer);
  EXPECT_EQ(result.UserLevel, ulDesigner);
  EXPECT_TRUE(result.DesignerMayPrint);
  EXPECT_FALSE(result.DontShowAskBeforePrintWindow);  // only a printing user's flag counts
  TUser printer = MakeUser("P", ulPrinter, "", 2);
  printer.FAllowedToPrint = true;
  printer.FDontShowAskBeforePrintWindow = true;
  result = LoggedInUserOf(printer);
  EXPECT_FALSE(result.DesignerMayPrint);
  EXPECT_TRUE(result.DontShowAskBeforePrintWindow);

  for (TUserLevel level : {ulAdmin, ulDesigner, ulPrinter, ulBlocked}) {
    TUser user = MakeUser("U", level, "", 1);
    user.FAutoLogin = true;
    EXPECT_EQ(AutoLoginAllowed(user), level == ulPrinter) << level;
    user.FAutoLogin = false;
    EXPECT_FALSE(AutoLoginAllowed(user)) << level;
  }
}

TEST(Login, AnOlderCodedPasswordIsStoredHashedAfterItsLogin) {
  const QString file = TestEnv::FreshFolder("users_rehash") + "/Verolant.ini";
  {
    TMyIniFile ini(file);
    SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a"), 0), MakeUser("Bert", ulPrinter, OldCode("b-7"), 0)});
  }
  {
    TMyIniFile ini(file);
    const std::vector<TUser> users = LoadUsers(ini, true);
    TLoginThrottle throttle;
    const TLoginAttempt attempt = CheckLogin(users, "bert", "b-7", throttle, ReadPasswordCodeKey(ini));
    ASSERT_EQ(attempt.Outcome, TLoginOutcome::LoggedIn);
    ASSERT_TRUE(attempt.OldPasswordCode);
    StoreLogin(ini, users[1], "b-7", attempt.OldPasswordCode);
  }  // the INI object writes its file when it goes
  const QString text = QString::fromUtf8(ReadAll(file));
  EXPECT_FALSE(text.contains(OldCode("b-7")));
  TMyIniFile ini(file);
  const QString stored = ini.ReadString("Users", "User2Password", "");
  EXPECT_TRUE(stored.startsWith(crypto_pwhash_STRPREFIX)) << stored.toStdString();
  EXPECT_EQ(crypto_pwhash_str_verify(stored.toLatin1().constData(), "b-7", 3), 0);
  EXPECT_EQ(ini.ReadString("Users", "LastUserName", ""), "Bert");
  // Anna's hash is untouched.
  EXPECT_EQ(CheckPassword(ini.ReadString("Users", "User1Password", ""), "a", 0), TPasswordCheck::Right);
}

}  // namespace
