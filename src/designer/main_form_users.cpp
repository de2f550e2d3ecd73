// Users in the main window: the level of the logged-in user applied to the commands, the login
// at start and after a logout, and the action after a printing user's print.
#include <QActionGroup>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "designer/main_form.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/thermal_object.h"
#include "document/thermal_label.h"

namespace {

// What a level does to one command. "Enabled" still leaves disabled a command whose dialog
// nobody registered.
enum class TLevelRule {
  Unchanged,                // as UpdateMenuItems left it
  Enabled,                  //
  WithWindows,              // enabled while a label window is open
  WithWindowsWhenMayPrint,  // the same, for a designer allowed to print
  Disabled,
};

using enum TLevelRule;

struct TLevelRow {
  const char* Command;  // an action, a menu ("...Menu") or every item of a menu ("...Menu/*")
  TLevelRule Admin;
  TLevelRule Designer;
  TLevelRule Printer;
  TLevelRule Blocked;
};

// Applied in this order, so a later row refines an earlier one (Move all after the Edit items).
// The print command itself also asks the level (IPrintPermission): a disabled item is not the
// only guard.
const TLevelRow LevelMatrix[] = {
    {"LabelNewItem", Enabled, Unchanged, Disabled, Disabled},
    {"LabelNewFromTemplateItem", Enabled, Unchanged, Disabled, Disabled},
    {"LabelSaveAsTemplateItem", Unchanged, Unchanged, Disabled, Disabled},
    {"LabelSaveAsItem", Unchanged, Unchanged, Disabled, Unchanged},
    {"LabelUsersItem", Enabled, Disabled, Disabled, Disabled},
    {"LabelProgramSettingsItem", Enabled, Disabled, Disabled, Disabled},
    {"LabelPropertiesItem", WithWindows, WithWindows, Disabled, Disabled},
    {"LabelParamsItem", WithWindows, Disabled, Disabled, Disabled},
    {"LabelPrintItem", WithWindows, WithWindowsWhenMayPrint, WithWindows, Disabled},
    // The menu also holds the start database, which needs no label window (UpdateMenuItems).
    {"DatabaseMenu", Unchanged, Unchanged, Disabled, Disabled},
    {"LabelPrinterSetupItem", Enabled, Unchanged, Disabled, Unchanged},
    {"OperatorWindowSetupItem", Enabled, Unchanged, Disabled, Disabled},
    {"OperatorWindowItem", Enabled, Enabled, Enabled, Disabled},
    {"EditMenu/*", Unchanged, Unchanged, Disabled, Unchanged},
    {"EditMoveAllItem", Unchanged, Unchanged, WithWindows, Unchanged},
    {"LabelSaveToLogSetupItem", Enabled, WithWindows, Disabled, Disabled},
    {"LabelSaveToArchiveSetupItem", Enabled, WithWindows, Disabled, Disabled},
    {"BandWizardAction", Enabled, Unchanged, Disabled, Disabled},
    // Weighing and the summary label print: they follow the print tool button.
    {"WeighingAction", WithWindows, WithWindowsWhenMayPrint, WithWindows, Disabled},
    {"PrintSummaryLabelAction", WithWindows, WithWindowsWhenMayPrint, WithWindows, Disabled},
};

TLevelRule RuleFor(const TLevelRow& row, TUserLevel level) {
  switch (level) {
    case ulAdmin:
      return row.Admin;
    case ulDesigner:
      return row.Designer;
    case ulPrinter:
      return row.Printer;
    case ulBlocked:
      return row.Blocked;
    default:
      return Unchanged;
  }
}

// The objects that show the logged-in user's name carry this name (any letter case).
bool ShowsUserName(const TThermalObject& object) {
  return object.ObjectName().toUpper() == QStringLiteral("UŻYTKOWNIK");
}

}  // namespace

void TMainForm::SetLoginRunner(TLoginRunner runner) {
  FLoginRunner = std::move(runner);
  Dialogs().Register(TDesignerDialog::UserLogout, [this](const TDesignerDialogContext& context) {
    // A logout asks again; Cancel keeps the user who was logged in.
    const std::optional<TLoggedInUser> user = FLoginRunner(context.Owner, true);
    if (user) TakeLogin(*user);
    return user.has_value();
  });
  UpdateMenuItems();
}

void TMainForm::TakeLogin(const TLoggedInUser& user) {
  if (TMyApplication* settings = MyApplication()) {
    settings->UserLevel = user.UserLevel;
    settings->UserName = user.UserName;
    settings->DesignerMayPrint = user.DesignerMayPrint;
    settings->DontShowAskBeforePrintWindow = user.DontShowAskBeforePrintWindow;
  }
  for (TMDIChild* window : LabelWindows()) FillUserName(*window);
  SetUserLevel();
}

bool TMainForm::RunUsersLogin() {
  const TMyIniFile* ini = GetIniFile();
  if (ini && UsersInUse(*ini) && FLoginRunner) {
    const std::optional<TLoggedInUser> user = FLoginRunner(this, false);
    if (!user) return false;
    TakeLogin(*user);
  }
  UpdateMenuItems();
  return true;
}

bool TMainForm::LoginAtStart(const std::optional<TLoggedInUser>& loggedIn) {
  // Whatever the command line holds: arguments never open the designer past the login. The
  // one exception is a login the same run already asked for: the user answered it once.
  const TMyIniFile* ini = GetIniFile();
  if (loggedIn && ini && UsersInUse(*ini)) {
    TakeLogin(*loggedIn);
    UpdateMenuItems();
    return true;
  }
  return RunUsersLogin();
}

void TMainForm::FillUserName(TMDIChild& window) {
  const TMyApplication* settings = MyApplication();
  const TMyIniFile* ini = GetIniFile();
  // Without users nobody logs in: the label keeps the texts it was saved with.
  if (!settings || !ini || !UsersInUse(*ini)) return;
  window.ThermalLabel().FUserName = settings->UserName;
  for (TThermalObject* object : window.Objects())
    if (ShowsUserName(*object)) {
      object->SetText(settings->UserName);
      object->Refresh();
    }
}

void TMainForm::UserPrinted() {
  const TMyApplication* settings = MyApplication();
  TMyIniFile* ini = GetIniFile();
  if (!settings || !ini || settings->UserLevel != ulPrinter || GetAfterPrintingUserAction(*ini) <= 0) return;
  // Once the print command has returned.
  QTimer::singleShot(5, this, [this] { CloseTimerTimer(); });
}

void TMainForm::CloseTimerTimer() {
  // A print begun meanwhile (the next of a series) lets events through between its labels and
  // takes no window's close there: the action follows that print.
  if (Printing().Running()) {
    constexpr int kUserActionRetryMs = 50;
    QTimer::singleShot(kUserActionRetryMs, this, [this] { CloseTimerTimer(); });
    return;
  }
  TMyIniFile* ini = GetIniFile();
  if (!ini) return;
  switch (GetAfterPrintingUserAction(*ini)) {
    case 2:
      close();
      break;
    case 1:
      // Only the login and the level run again: the command line (a label to open, a record or
      // a parameter file to print) belongs to the start and is never repeated. A login that is
      // cancelled here ends the program, as at the start.
      if (!RunUsersLogin()) close();
      break;
    default:
      break;
  }
}

void TMainForm::SetUserLevel() {
  const TMyApplication* settings = MyApplication();
  if (!settings) return;
  const TUserLevel level = settings->UserLevel;
  if (level == ulPrinter || level == ulBlocked) {
    // Nothing to draw with: no tool to press (UpdateMenuItems shows none pressed).
    DrawingTool = dtBlocked;
    for (QAction* tool : FToolGroup->actions()) tool->setEnabled(false);
  } else if ((level == ulAdmin || level == ulDesigner) && DrawingTool == dtBlocked) {
    DrawingTool = dtNone;
  }
  // UpdateMenuItems leaves this one as it was: a level that disabled it must not keep it so.
  Action("LabelNewFromTemplateItem")->setEnabled(true);
  const bool withWindows = !FMdiArea->subWindowList().isEmpty();
  const bool mayPrint = settings->DesignerMayPrint;
  for (const TLevelRow& row : LevelMatrix) {
    const TLevelRule rule = RuleFor(row, level);
    if (rule == Unchanged) continue;
    const QString command = QString::fromLatin1(row.Command);
    QList<QAction*> targets;
    if (command.endsWith(QLatin1String("/*"))) {
      targets = FMenus.value(command.chopped(2))->actions();
    } else if (command.endsWith(QLatin1String("Menu"))) {
      targets = {FMenus.value(command)->menuAction()};
    } else {
      targets = {Action(command)};
    }
    for (QAction* action : targets) {
      // A command whose dialog nobody registered stays disabled whatever the level.
      const auto dialog = FDialogActions.constFind(action);
      const bool available = dialog == FDialogActions.cend() || Dialogs().Has(dialog.value());
      bool enabled = false;
      switch (rule) {
        case Enabled:
          enabled = available;
          break;
        case WithWindows:
          enabled = available && withWindows;
          break;
        case WithWindowsWhenMayPrint:
          enabled = available && withWindows && mayPrint;
          break;
        default:
          break;
      }
      if (command.endsWith(QLatin1String("Menu")))
        FMenus.value(command)->setEnabled(enabled);
      else
        action->setEnabled(enabled);
    }
  }
}
