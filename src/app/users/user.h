#pragma once
// One user of the optional login and the [Users] section of the program INI file that keeps
// them: users 1 to Number, each as the keys "User" + position + field name (User1Name,
// User1Password...), in list order.
//
// The stored password is never the plain password: new and changed passwords are salted slow
// hashes (password_hash.h); files of older versions hold a reversible code that still logs in
// once and is replaced by a hash at that login.

#include <QString>
#include <vector>

#include "base/shared_types.h"

class TMyIniFile;

inline constexpr char UsersSection[] = "Users";

class TUser {
 public:
  QString FName;
  QString FIniEntryName;  // kept empty; files of older versions carry no such key
  TUserLevel FUserLevel = ulPrinter;
  bool FActive = true;
  QString FPassword;  // the stored form: a hash, or an older reversible code
  bool FAllowedToPrint = true;
  bool FDontShowAskBeforePrintWindow = false;
  bool FAutoLogin = false;
  // The position the user was read from (1-based); 0 for a user not stored yet.
  int Position = 0;

  // Reads the seven keys under keyPrefix ("User" + position); the name defaults to
  // defaultName. A stored level outside TUserLevel becomes ulPrinter with the typed read's
  // warning.
  void LoadFromIni(const TMyIniFile& ini, const QString& section, const QString& defaultName, const QString& keyPrefix);
  void SaveToIni(TMyIniFile& ini, const QString& section, const QString& keyPrefix) const;
};

// "User" + n.
QString UserKeyPrefix(int position);

// Users 1 to [Users] Number in stored order; with activeOnly the inactive ones are left out.
std::vector<TUser> LoadUsers(const TMyIniFile& ini, bool activeOnly);
// Writes Number and every user under User1 to User n in list order. The keys of users past the
// new count that an earlier save left behind are removed, so a deleted user's password does not
// stay in the file.
void SaveUsers(TMyIniFile& ini, const std::vector<TUser>& users);

// The first administrator of a program without users: named with the text of "strAdmin",
// active, ulAdmin, with the given stored password (a hash: the first run sets one), written at
// once as User1 with Number = 1.
TUser CreateDefaultAdminUser(TMyIniFile& ini, const QString& passwordHash);

// [Users] DontAskAboutUsers (default true) is false: a user logs in at start.
bool UsersInUse(const TMyIniFile& ini);

// What happens after a printing user's print: 0 nothing, 1 log out, 2 close the program.
// The stored AfterPrintingUserAction, 0 when outside 0..2; without it the older
// PrintingUserAutoLogout decides (true: 2), and that result is written back.
int GetAfterPrintingUserAction(TMyIniFile& ini);
