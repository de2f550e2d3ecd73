#pragma once
// The login dialog: a user of the program INI's user list logs in with the password. The checks
// are the core's (app/users/login.h); a growing wait after failed attempts comes from the
// throttle the caller keeps for the whole run.

#include <QString>
#include <optional>
#include <vector>

#include "app/ui/localized_form.h"
#include "app/users/login.h"
#include "app/users/user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TLoginThrottle;
class TMyIniFile;

class TLoginUserForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TLoginUserForm(TMyIniFile& ini, TLoginThrottle& throttle, QWidget* parent = nullptr);

  // Set before showing: shown by the log-out command, so no automatic login.
  bool AfterLogout = false;
  // After OK, the user who logged in; after Cancel the level is ulBlocked.
  TLoggedInUser Result;

  QLabel* Label1;
  QComboBox* UsersCombo;  // editable: a name may be typed
  QLabel* Label2;
  QLineEdit* PasswordEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QTimer* CloseTimer;  // the automatic login's delayed OK

  void LocalizeFromRes() override;
  // The active users, the last user selected, and the automatic login when allowed (on show).
  void FillUsers();
  // OK is refused (the dialog stays open) for an unknown name, a wrong password or while the
  // attempts must wait.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TMyIniFile& FIni;
  TLoginThrottle& FThrottle;
  std::vector<TUser> FUsers;
};

// The login as the main window runs it. Without any user the first administrator is made, and
// must set a password first. None when cancelled (or when nobody can answer).
std::optional<TLoggedInUser> RunLoginDialog(QWidget* owner, TMyIniFile& ini, TLoginThrottle& throttle,
                                            bool afterLogout);

// The first administrator when the file has no users yet: asks for the password and stores the
// user at once. False when cancelled; true at once when users exist.
bool EnsureFirstAdministrator(QWidget* owner, TMyIniFile& ini);
