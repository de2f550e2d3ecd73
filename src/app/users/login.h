#pragma once
// The checks of a login, without the dialog: which listed user a typed name means, whether the
// password is right, whether the attempt must wait, and what the login stores afterwards.

#include <QString>
#include <cstdint>
#include <vector>

#include "app/users/user.h"

class TLoginThrottle;

// What a login hands to the settings object.
struct TLoggedInUser {
  TUserLevel UserLevel = ulBlocked;
  QString UserName;
  bool DesignerMayPrint = false;              // a designer-level user may print
  bool DontShowAskBeforePrintWindow = false;  // a printing user prints without the ask window
};

enum class TLoginOutcome {
  LoggedIn,
  MustWait,     // too many failures: nothing was checked
  UnknownUser,  // no listed user has that name
  WrongPassword,
  MustSetPassword,  // right, but an administrator without a password must set one first
};

struct TLoginAttempt {
  TLoginOutcome Outcome = TLoginOutcome::UnknownUser;
  int UserIndex = -1;            // into the listed users
  bool OldPasswordCode = false;  // the stored password is an older code, to be replaced
  int WaitSeconds = 0;           // for MustWait
};

// The listed user of that name, compared without regard to case; -1 when none.
int FindUserByName(const std::vector<TUser>& users, const QString& name);

// Checks one attempt and records it in the throttle. A failure while waiting is not counted.
TLoginAttempt CheckLogin(const std::vector<TUser>& users, const QString& typedName, const QString& password,
                         TLoginThrottle& throttle, uint8_t codeKey);

// Automatic login is for printing users only: anyone else must type a password.
bool AutoLoginAllowed(const TUser& user);

TLoggedInUser LoggedInUserOf(const TUser& user);

// After a successful login: [Users] LastUserName, and a password stored in an older code is
// stored again as a hash of the password just typed.
void StoreLogin(TMyIniFile& ini, const TUser& user, const QString& password, bool oldPasswordCode);

// Stores a new hash for a user read from the file (its Position).
void StoreUserPassword(TMyIniFile& ini, const TUser& user, const QString& passwordHash);
