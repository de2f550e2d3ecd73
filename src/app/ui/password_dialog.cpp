/*
 * Runs one password form in three modes and hands back a hash through three wrapper functions. The
 * mode decides whether the first edit holds a name, holds the old password or is hidden. Accepting
 * goes through done, which checks the entries, replaces Password with the new hash and clears the
 * plain passwords before it lets the dialog close. The wrappers copy results to the caller after
 * an accepted exec, so a cancelled dialog leaves the caller's strings as they were.
 */
#include "app/ui/password_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/user_messages.h"
#include "app/users/password_hash.h"

namespace {

// The limit goes to all three edits, so in new-user mode it also caps the user name at 20
// characters.
constexpr int MaxPasswordLength = 20;

void ShowError(const QString& key) { ShowMessageBox(GetLangText("strError"), GetLangText(key) + "!", TMsgIcon::Error); }

}  // namespace

TEditPasswordsForm::TEditPasswordsForm(TPasswordDialogMode mode, QWidget* parent)
    : TLocalizedForm(parent), FMode(mode) {
  setObjectName(QStringLiteral("EditPasswordsForm"));
  setProperty("Tag", 1);  // laid out by its layout
  Label1 = new QLabel(this);
  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
  OldPasswordEdit = new QLineEdit(this);
  OldPasswordEdit->setObjectName(QStringLiteral("OldPasswordEdit"));
  NewPasswordEdit = new QLineEdit(this);
  NewPasswordEdit->setObjectName(QStringLiteral("NewPasswordEdit"));
  CheckEdit = new QLineEdit(this);
  CheckEdit->setObjectName(QStringLiteral("CheckEdit"));
  for (QLineEdit* edit : {OldPasswordEdit, NewPasswordEdit, CheckEdit}) {
    edit->setMaxLength(MaxPasswordLength);
    edit->setEchoMode(QLineEdit::Password);
  }
  // The first edit takes a name in this mode, so its text must be readable.
  if (FMode == TPasswordDialogMode::NewUser) OldPasswordEdit->setEchoMode(QLineEdit::Normal);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);

  auto* grid = new QGridLayout;
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(OldPasswordEdit, 0, 1);
  grid->addWidget(Label1, 1, 0);
  grid->addWidget(NewPasswordEdit, 1, 1);
  grid->addWidget(Label3, 2, 0);
  grid->addWidget(CheckEdit, 2, 1);
  // The first row is hidden rather than left out, so showEvent and done can use its edit in each
  // mode.
  const bool firstEdit = FMode != TPasswordDialogMode::SetPassword;
  Label2->setVisible(firstEdit);
  OldPasswordEdit->setVisible(firstEdit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

void TEditPasswordsForm::LocalizeFromRes() {
  switch (FMode) {
    case TPasswordDialogMode::NewUser:
      setWindowTitle(GetLangText("strNewUser"));
      Label2->setText(GetLangText("strUserName") + ":");
      break;
    case TPasswordDialogMode::Change:
      setWindowTitle(GetLangText("strChangePassword"));
      Label2->setText(GetLangText("strPreviousPassword") + ":");
      break;
    // Label2 gets no text here because its row is hidden in this mode.
    case TPasswordDialogMode::SetPassword:
      setWindowTitle(GetLangText("strSetAdminPassword"));
      break;
  }
  Label1->setText(GetLangText("strNewPassword") + ":");
  Label3->setText(GetLangText("strConfirmation") + ":");
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn->setText(GetLangText("strCancel"));
}

QString TEditPasswordsForm::EnteredName() const { return OldPasswordEdit->text(); }

// Empties the edits whenever the form is shown, so a text filled in before exec would be lost.
void TEditPasswordsForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  OldPasswordEdit->clear();
  NewPasswordEdit->clear();
  CheckEdit->clear();
  if (FMode == TPasswordDialogMode::SetPassword)
    NewPasswordEdit->setFocus();
  else
    OldPasswordEdit->setFocus();
}

// QDialog's accept and reject both end here. Returning without the base call keeps the dialog
// open, which is how a failed check refuses OK; any other result closes without checks.
void TEditPasswordsForm::done(int result) {
  if (result != QDialog::Accepted) {
    QDialog::done(result);
    return;
  }
  // Password still holds the stored form at this point, so this check must come before the new
  // hash is assigned. Only the result Wrong refuses the change.
  if (FMode == TPasswordDialogMode::Change &&
      CheckPassword(Password, OldPasswordEdit->text(), CodeKey) == TPasswordCheck::Wrong) {
    ShowError("strOldPasswordIsIncorrect");
    OldPasswordEdit->setFocus();
    return;
  }
  // Two empty edits count as equal, so an empty password gets past this test; the next one refuses
  // it in SetPassword mode alone.
  if (NewPasswordEdit->text() != CheckEdit->text()) {
    ShowError("strConfirmationDifferent");
    NewPasswordEdit->setFocus();
    return;
  }
  if (FMode == TPasswordDialogMode::SetPassword && NewPasswordEdit->text().isEmpty()) {
    ShowError("strAdminPasswordEmpty");
    NewPasswordEdit->setFocus();
    return;
  }
  // From here on Password is the new hash, which the wrappers read after exec.
  Password = HashPassword(NewPasswordEdit->text());
  // The plain texts do not outlive the dialog's answer.
  OldPasswordEdit->setText(FMode == TPasswordDialogMode::NewUser ? OldPasswordEdit->text() : QString());
  NewPasswordEdit->clear();
  CheckEdit->clear();
  QDialog::done(result);
}

bool NewUserDialog(QWidget* owner, QString& name, QString& passwordHash) {
  // Without a user to answer, the result is the same as for Cancel.
  if (IsNonInteractive()) return false;
  TEditPasswordsForm dialog(TPasswordDialogMode::NewUser, owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  // done keeps the first edit's text in new-user mode, so the name can still be read after the
  // dialog has closed.
  name = dialog.EnteredName();
  passwordHash = dialog.Password;
  return true;
}

bool ChangePassword(QWidget* owner, QString& storedPassword, uint8_t codeKey) {
  if (IsNonInteractive()) return false;
  TEditPasswordsForm dialog(TPasswordDialogMode::Change, owner);
  // Both values must be set before exec, because done verifies the typed old password against
  // them.
  dialog.Password = storedPassword;
  dialog.CodeKey = codeKey;
  if (dialog.exec() != QDialog::Accepted) return false;
  storedPassword = dialog.Password;
  return true;
}

// There is no old password to verify here, so the caller's string is output only and is written on
// OK alone.
bool SetAdministratorPassword(QWidget* owner, QString& passwordHash) {
  if (IsNonInteractive()) return false;
  TEditPasswordsForm dialog(TPasswordDialogMode::SetPassword, owner);
  if (dialog.exec() != QDialog::Accepted) return false;
  passwordHash = dialog.Password;
  return true;
}
