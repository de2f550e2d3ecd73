#pragma once
// The login step of a print from the command line. With users in use a print runs for a user
// who logged in and whose level may print, as a print from the designer does: where a screen
// can show the login it is asked (boxes are allowed for that dialog alone); where none can, the
// print is refused, since nobody could answer.

#include <cstdio>
#include <functional>
#include <optional>

#include "app/users/login.h"

class TMyApplication;

// The login dialog as the program runs it; none when cancelled.
using TCommandLineLoginDialog = std::function<std::optional<TLoggedInUser>()>;

// Whether the login can be shown: a screen shows it, the platform shows nothing, or a screen
// is there but the run may show no window (VEROLANT_NONINTERACTIVE).
enum class TLoginScreen { Shown, NoScreen, NotAsked };

// Nothing when the print may go on (users not in use, or a user logged in who may print: the
// settings object then holds that user); else the exit status, after one line on err saying why.
std::optional<int> LoginForCommandLinePrint(TMyApplication& settings, TLoginScreen screen,
                                            const TCommandLineLoginDialog& login, std::FILE* err);
