#pragma once
// The password dialog of the user administration: a new user's name and password, a change of
// password (the old one verified against its stored form), or a password that must be set (the
// first administrator, an administrator who has none). The plain texts live only in its edits;
// what leaves it is a hash.

#include <QString>
#include <cstdint>

#include "app/system_routines.h"
#include "app/ui/localized_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

enum class TPasswordDialogMode {
  NewUser,      // the first edit takes the name
  Change,       // the first edit takes the old password
  SetPassword,  // no first edit; the password must not be empty
};

class TEditPasswordsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TEditPasswordsForm(TPasswordDialogMode mode, QWidget* parent = nullptr);

  // On entry (Change) the user's stored password; after OK the hash of the new password.
  QString Password;
  // The key of older reversible codes, for a stored password in that form.
  uint8_t CodeKey = DefaultPasswordCodeKey;

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* OldPasswordEdit;  // the name in new-user mode
  QLineEdit* NewPasswordEdit;
  QLineEdit* CheckEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  TPasswordDialogMode Mode() const { return FMode; }
  // The name typed in new-user mode.
  QString EnteredName() const;
  void LocalizeFromRes() override;
  // OK is refused while the old password is wrong or the confirmation differs.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TPasswordDialogMode FMode;
};

// A new user: on OK the typed name and the hash of the password.
bool NewUserDialog(QWidget* owner, QString& name, QString& passwordHash);
// A changed password: storedPassword (a hash or an older code) is verified against the typed
// old password and, on OK, replaced by the hash of the new one.
bool ChangePassword(QWidget* owner, QString& storedPassword, uint8_t codeKey);
// A password that must be set; on OK its hash.
bool SetAdministratorPassword(QWidget* owner, QString& passwordHash);
