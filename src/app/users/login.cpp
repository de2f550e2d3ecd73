/*
 * Decides a login attempt from the user list and the throttle, then derives the session's rights
 * and stores what the login changes. CheckLogin writes nothing to the INI: the caller passes its
 * OldPasswordCode on to StoreLogin.
 */
#include "app/users/login.h"

#include "app/my_ini_file.h"
#include "app/users/login_throttle.h"
#include "app/users/password_hash.h"

int FindUserByName(const std::vector<TUser>& users, const QString& name) {
  for (size_t i = 0; i < users.size(); ++i)
    if (users[i].FName.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TLoginAttempt CheckLogin(const std::vector<TUser>& users, const QString& typedName, const QString& password,
                         TLoginThrottle& throttle, uint8_t codeKey) {
  TLoginAttempt attempt;
  // Returns before the name is looked up, so tries made during the wait neither reveal anything
  // nor lengthen it.
  if (throttle.RemainingWaitMs() > 0) {
    attempt.Outcome = TLoginOutcome::MustWait;
    attempt.WaitSeconds = throttle.RemainingWaitSeconds();
    return attempt;
  }
  attempt.UserIndex = FindUserByName(users, typedName);
  if (attempt.UserIndex < 0) {
    throttle.RecordFailure();
    attempt.Outcome = TLoginOutcome::UnknownUser;
    return attempt;
  }
  const TUser& user = users[static_cast<size_t>(attempt.UserIndex)];
  const TPasswordCheck checked = CheckPassword(user.FPassword, password, codeKey);
  if (checked == TPasswordCheck::Wrong) {
    throttle.RecordFailure();
    attempt.Outcome = TLoginOutcome::WrongPassword;
    return attempt;
  }
  // Also reached by an administrator with an empty password: it matched, so the failures are
  // cleared although the outcome is MustSetPassword.
  throttle.RecordSuccess();
  attempt.OldPasswordCode = checked == TPasswordCheck::RightButOldCode;
  attempt.Outcome =
      user.FUserLevel == ulAdmin && password.isEmpty() ? TLoginOutcome::MustSetPassword : TLoginOutcome::LoggedIn;
  return attempt;
}

bool AutoLoginAllowed(const TUser& user) { return user.FAutoLogin && user.FUserLevel == ulPrinter; }

TLoggedInUser LoggedInUserOf(const TUser& user) {
  TLoggedInUser result;
  result.UserLevel = user.FUserLevel;
  result.UserName = user.FName;
  // A flag left over from another level gives no right: a printing user with FAllowedToPrint set
  // still gets false here.
  result.DesignerMayPrint = user.FUserLevel == ulDesigner && user.FAllowedToPrint;
  result.DontShowAskBeforePrintWindow = user.FUserLevel == ulPrinter && user.FDontShowAskBeforePrintWindow;
  return result;
}

void StoreUserPassword(TMyIniFile& ini, const TUser& user, const QString& passwordHash) {
  // The position forms the key prefix, so a user without one above 0 has no entry to write and is
  // skipped.
  if (user.Position > 0)
    ini.WriteString(QString::fromLatin1(UsersSection), UserKeyPrefix(user.Position) + "Password", passwordHash);
}

void StoreLogin(TMyIniFile& ini, const TUser& user, const QString& password, bool oldPasswordCode) {
  ini.WriteString(QString::fromLatin1(UsersSection), "LastUserName", user.FName);
  if (oldPasswordCode) StoreUserPassword(ini, user, HashPassword(password));
}
