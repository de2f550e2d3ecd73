/*
 * Decides whether a command-line print may go on, logging a user in first when users are in use.
 * Each refusal goes through Refuse, which writes the reason to err and gives exit status 1.
 */
#include "startup/command_line_login.h"

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "app/users/user_levels.h"
#include "startup/command_line_print.h"

namespace {

int Refuse(std::FILE* err, const QString& text) {
  WriteCommandLinePrintFailure(err, text);
  return 1;
}

}  // namespace

std::optional<int> LoginForCommandLinePrint(TMyApplication& settings, TLoginScreen screen,
                                            const TCommandLineLoginDialog& login, std::FILE* err) {
  const TMyIniFile* ini = settings.GetIniFile();
  if (!ini || !UsersInUse(*ini)) return std::nullopt;
  if (screen == TLoginScreen::NoScreen) return Refuse(err, GetLangText(QStringLiteral("strPrintLoginNeedsScreen")));
  if (screen == TLoginScreen::NotAsked) return Refuse(err, GetLangText(QStringLiteral("strPrintLoginNotAsked")));
  // An empty login callback counts as a cancelled login.
  const std::optional<TLoggedInUser> user = login ? login() : std::nullopt;
  if (!user) return Refuse(err, GetLangText(QStringLiteral("strPrintLoginCancelled")));
  // Filled in before the level is checked, so settings holds the user even when the print is then
  // refused.
  settings.UserLevel = user->UserLevel;
  settings.UserName = user->UserName;
  settings.DesignerMayPrint = user->DesignerMayPrint;
  settings.DontShowAskBeforePrintWindow = user->DontShowAskBeforePrintWindow;
  if (!UserLevelMayPrint(user->UserLevel, user->DesignerMayPrint))
    return Refuse(err, FillPlaceholders(GetLangText(QStringLiteral("strUserMayNotPrint")), {user->UserName}));
  return std::nullopt;
}
