#include "app/ui/login_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/ui/password_dialog.h"
#include "app/user_messages.h"
#include "app/users/login_throttle.h"

TLoginUserForm::TLoginUserForm(TMyIniFile& ini, TLoginThrottle& throttle, QWidget* parent)
    : TLocalizedForm(parent), FIni(ini), FThrottle(throttle) {
  setObjectName(QStringLiteral("LoginUserForm"));
  setProperty("Tag", 1);  // laid out by its layout
  Label1 = new QLabel(this);
  UsersCombo = new QComboBox(this);
  UsersCombo->setObjectName(QStringLiteral("UsersCombo"));
  UsersCombo->setEditable(true);
  UsersCombo->setInsertPolicy(QComboBox::NoInsert);
  Label2 = new QLabel(this);
  PasswordEdit = new QLineEdit(this);
  PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
  PasswordEdit->setMaxLength(20);
  PasswordEdit->setEchoMode(QLineEdit::Password);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);
  CloseTimer = new QTimer(this);
  CloseTimer->setInterval(20);

  auto* grid = new QGridLayout;
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(UsersCombo, 0, 1);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(PasswordEdit, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(CloseTimer, &QTimer::timeout, this, [this] {
    CloseTimer->stop();
    accept();
  });
  FinishCreate();
}

void TLoginUserForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strLogin"));
  Label1->setText(GetLangText("strUser") + ":");
  Label2->setText(GetLangText("strPassword") + ":");
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TLoginUserForm::FillUsers() {
  FUsers = LoadUsers(FIni, true);
  UsersCombo->clear();
  for (const TUser& user : FUsers) UsersCombo->addItem(user.FName);
  const QString last = FIni.ReadString(QString::fromLatin1(UsersSection), "LastUserName", QString());
  const int found = last.isEmpty() ? -1 : FindUserByName(FUsers, last);
  UsersCombo->setCurrentIndex(FUsers.empty() ? -1 : std::max(found, 0));
  PasswordEdit->clear();
  UsersCombo->setFocus();
  const int selected = UsersCombo->currentIndex();
  if (!AfterLogout && selected >= 0 && AutoLoginAllowed(FUsers[static_cast<size_t>(selected)])) CloseTimer->start();
}

void TLoginUserForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  FillUsers();
}

void TLoginUserForm::done(int result) {
  CloseTimer->stop();
  if (result != QDialog::Accepted) {
    Result = TLoggedInUser{};
    Result.UserLevel = ulBlocked;
    PasswordEdit->clear();
    QDialog::done(result);
    return;
  }
  const QString password = PasswordEdit->text();
  const TLoginAttempt attempt =
      CheckLogin(FUsers, UsersCombo->currentText(), password, FThrottle, ReadPasswordCodeKey(FIni));
  switch (attempt.Outcome) {
    case TLoginOutcome::MustWait:
      ShowMessageBox(GetLangText("strError"),
                     QString(GetLangText("strLoginWaitSeconds"))
                         .replace(QStringLiteral("%d"), QString::number(attempt.WaitSeconds)),
                     TMsgIcon::Error);
      PasswordEdit->setFocus();
      return;
    case TLoginOutcome::UnknownUser:
      ShowMessageBox(GetLangText("strError"), GetLangText("strUserNameIsIncorrect") + "!", TMsgIcon::Error);
      UsersCombo->setFocus();
      return;
    case TLoginOutcome::WrongPassword:
      ShowMessageBox(GetLangText("strError"), GetLangText("strPasswordIsIncorrect") + "!", TMsgIcon::Error);
      PasswordEdit->selectAll();
      PasswordEdit->setFocus();
      return;
    case TLoginOutcome::MustSetPassword: {
      TUser& user = FUsers[static_cast<size_t>(attempt.UserIndex)];
      QString hash;
      if (!SetAdministratorPassword(this, hash)) {
        PasswordEdit->setFocus();
        return;
      }
      StoreUserPassword(FIni, user, hash);
      user.FPassword = hash;
      StoreLogin(FIni, user, password, false);
      Result = LoggedInUserOf(user);
      break;
    }
    case TLoginOutcome::LoggedIn: {
      const TUser& user = FUsers[static_cast<size_t>(attempt.UserIndex)];
      StoreLogin(FIni, user, password, attempt.OldPasswordCode);
      Result = LoggedInUserOf(user);
      break;
    }
  }
  PasswordEdit->clear();
  QDialog::done(result);
}

bool EnsureFirstAdministrator(QWidget* owner, TMyIniFile& ini) {
  if (ini.ReadInteger(QString::fromLatin1(UsersSection), "Number", 0) > 0) return true;
  QString hash;
  if (!SetAdministratorPassword(owner, hash)) return false;
  CreateDefaultAdminUser(ini, hash);
  return true;
}

std::optional<TLoggedInUser> RunLoginDialog(QWidget* owner, TMyIniFile& ini, TLoginThrottle& throttle,
                                            bool afterLogout) {
  if (IsNonInteractive()) return std::nullopt;
  if (!EnsureFirstAdministrator(owner, ini)) return std::nullopt;
  TLoginUserForm dialog(ini, throttle, owner);
  dialog.AfterLogout = afterLogout;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result;
}
