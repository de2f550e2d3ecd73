#pragma once
// The users setup dialog: an administrator adds, renames and deletes users, changes their
// passwords, levels and rights, and sets the common options of [Users]. Changes live in the
// dialog until OK writes them all; the last administrator cannot be deleted, deactivated or
// given another level.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "app/ui/localized_form.h"
#include "app/users/user.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TMyIniFile;

class TUsersSetupForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TUsersSetupForm(TMyIniFile& ini, QWidget* parent = nullptr);

  QComboBox* UsersCombo;
  QPushButton* AddUserBtn;
  QPushButton* DeleteUserBtn;
  QPushButton* ChangePasswordBtn;
  QPushButton* ChangeUserNameBtn;
  QGroupBox* RightsGBox;
  QLabel* Label4;
  QLabel* NameLbl;
  QCheckBox* ActiveChBox;
  QRadioButton* AdminRBtn;
  QRadioButton* DesignerRBtn;
  QRadioButton* PrinterRBtn;
  QCheckBox* DesignerAllowedToPrintChBox;
  QCheckBox* DontShowAskBeforePrintWindowChBox;
  QCheckBox* AutoLoginChBox;
  QGroupBox* AfterPrintGBox;
  QComboBox* AfterPrintingUserActionCBox;
  QCheckBox* PrintingUserAutoSaveLabelChBox;
  QCheckBox* DontAskAboutUsersChBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The questions the dialog asks; they default to the program's own dialogs.
  std::function<bool(QString& name, QString& passwordHash)> AskNewUser;
  std::function<bool(QString& storedPassword)> AskPasswordChange;
  std::function<std::optional<QString>(const QString& caption, const QString& prompt, const QString& value)> AskText;

  const std::vector<TUser>& Users() const { return FUsers; }
  void LocalizeFromRes() override;
  // Reads the users and the options from the INI (also on show).
  void FillFromIni();
  // The selected user's rights into the controls.
  void ShowSelectedUser();
  // OK writes the users and the options.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TUser* Selected();
  void SelectUser(int index);
  void LevelClicked();
  void EnableLevelControls(TUserLevel level);
  void AddUser();
  void DeleteUser();
  void ChangeUserPassword();
  void ChangeUserName();

  TMyIniFile& FIni;
  std::vector<TUser> FUsers;
  bool FFilled = false;
};

// Shows the dialog modally; without any user the first administrator sets a password first.
// True when confirmed.
bool ShowUsersSetup(QWidget* owner, TMyIniFile& ini);
