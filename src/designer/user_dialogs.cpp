#include "designer/user_dialogs.h"

#include <memory>

#include "app/ui/login_dialog.h"
#include "app/ui/users_dialog.h"
#include "app/users/login_throttle.h"
#include "designer/main_form.h"

void InstallUserDialogs(TMainForm& mainForm) {
  // Failed attempts count across logins of the run, so logging out does not reset the wait.
  auto throttle = std::make_shared<TLoginThrottle>();
  TMainForm* form = &mainForm;
  mainForm.SetLoginRunner([form, throttle](QWidget* owner, bool afterLogout) -> std::optional<TLoggedInUser> {
    TMyIniFile* ini = form->GetIniFile();
    if (!ini) return std::nullopt;
    return RunLoginDialog(owner, *ini, *throttle, afterLogout);
  });
  mainForm.Dialogs().Register(TDesignerDialog::Users, [form](const TDesignerDialogContext& context) {
    TMyIniFile* ini = form->GetIniFile();
    return ini && ShowUsersSetup(context.Owner, *ini);
  });
}
