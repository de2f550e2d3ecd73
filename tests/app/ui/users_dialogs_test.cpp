// The login, password and users setup dialogs, driven as a user would.
#include <sodium.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "app/ui/login_dialog.h"
#include "app/ui/password_dialog.h"
#include "app/ui/users_dialog.h"
#include "app/user_messages.h"
#include "app/users/login_throttle.h"
#include "app/users/password_hash.h"
#include "support/modal_dialog_script.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"

namespace {

struct TBoxRecorder {
  QStringList Texts;
  std::deque<TModalResult> Answers;
  TMessageBoxHandler Previous;
  TBoxRecorder() {
    Previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      Texts.append(request.Text);
      if (Answers.empty()) return request.DefaultResult;
      const TModalResult answer = Answers.front();
      Answers.pop_front();
      return answer;
    });
  }
  ~TBoxRecorder() { SetMessageBoxHandler(Previous); }
};

struct TFakeClock {
  qint64 Now = 5'000'000;
  TMillisecondClock Clock() {
    return [this] { return Now; };
  }
};

void ClickOk(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// On the indicator: a box stretched by its layout takes clicks only on its indicator and text.
void ClickBox(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

TUser MakeUser(const QString& name, TUserLevel level, const QString& stored) {
  TUser user;
  user.FName = name;
  user.FUserLevel = level;
  user.FPassword = stored;
  return user;
}

QString NewIniFile(const QString& folder) { return TestEnv::FreshFolder(folder) + "/Verolant.ini"; }

TEST(LoginDialog, ThreeWrongPasswordsMakeTheNextAttemptWaitEvenWithTheRightOne) {
  LoadLanguage("EN");
  TMyIniFile ini(NewIniFile("login_wait"));
  SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("right-1"))});
  TFakeClock clock;
  TLoginThrottle throttle(clock.Clock());
  TBoxRecorder boxes;
  TLoginUserForm dialog(ini, throttle);
  bool stillOpenWhileWaiting = false;
  QTimer::singleShot(0, &dialog, [&] {
    for (int i = 0; i < 3; ++i) {
      Type(dialog.PasswordEdit, "wrong");
      ClickOk(dialog.OKBtn);
    }
    Type(dialog.PasswordEdit, "right-1");
    ClickOk(dialog.OKBtn);
    stillOpenWhileWaiting = dialog.isVisible();
    clock.Now += 2000;
    Type(dialog.PasswordEdit, "right-1");
    ClickOk(dialog.OKBtn);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_TRUE(stillOpenWhileWaiting);
  ASSERT_EQ(boxes.Texts.size(), 4);
  EXPECT_EQ(boxes.Texts[0], GetLangText("strPasswordIsIncorrect") + "!");
  EXPECT_EQ(boxes.Texts[3], "Too many incorrect attempts. Try again in 2 s.");
  EXPECT_EQ(dialog.Result.UserName, "Anna");
  EXPECT_EQ(dialog.Result.UserLevel, ulAdmin);
  EXPECT_TRUE(dialog.PasswordEdit->text().isEmpty());
}

TEST(LoginDialog, AnOlderCodedPasswordLogsInOnceAndTheFileThenHoldsItsHash) {
  const QString file = NewIniFile("login_old_code");
  {
    TMyIniFile ini(file);
    ini.WriteInteger("Users", "Number", 1);
    ini.WriteString("Users", "User1Name", "Bert");
    ini.WriteString("Users", "User1Password", PasswordEncode(QString("b-pass"), DefaultPasswordCodeKey));
    ini.WriteBool("Users", "User1Active", true);
    ini.WriteInteger("Users", "User1Level", int(ulDesigner));
    ini.WriteBool("Users", "User1AllowedToPrint", true);
  }
  {
    TMyIniFile ini(file);
    TLoginThrottle throttle;
    TLoginUserForm dialog(ini, throttle);
    QTimer::singleShot(0, &dialog, [&] {
      // The name typed in another letter case is the listed user.
      dialog.UsersCombo->setEditText("BERT");
      Type(dialog.PasswordEdit, "b-pass");
      ClickOk(dialog.OKBtn);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result.UserLevel, ulDesigner);
    EXPECT_TRUE(dialog.Result.DesignerMayPrint);
  }
  const QByteArray text = ReadAll(file);
  EXPECT_FALSE(text.contains("b-pass"));
  TMyIniFile ini(file);
  const QByteArray stored = ini.ReadString("Users", "User1Password", "").toLatin1();
  EXPECT_TRUE(stored.startsWith(crypto_pwhash_STRPREFIX)) << stored.constData();
  EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), "b-pass", 6), 0);
  EXPECT_EQ(ini.ReadString("Users", "LastUserName", ""), "Bert");
}

TEST(LoginDialog, OnlyAPrintingUserLogsInByItselfAndNeverAfterALogout) {
  struct TCase {
    TUserLevel Level;
    bool AfterLogout;
    bool LogsInByItself;
  } cases[] = {{ulPrinter, false, true}, {ulPrinter, true, false}, {ulAdmin, false, false}, {ulDesigner, false, false}};
  for (const TCase& c : cases) {
    TMyIniFile ini(NewIniFile("login_auto"));
    TUser user = MakeUser("Piet", c.Level, HashPassword(""));
    user.FAutoLogin = true;
    SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a")), user});
    ini.WriteString("Users", "LastUserName", "piet");
    TLoginThrottle throttle;
    TBoxRecorder boxes;
    TLoginUserForm dialog(ini, throttle);
    dialog.AfterLogout = c.AfterLogout;
    // Nobody answers: without the automatic login the dialog is cancelled after a while.
    // (counted from when the dialog is up, so its own 20 ms timer always comes first).
    QTimer::singleShot(0, &dialog, [&] { QTimer::singleShot(400, &dialog, [&] { dialog.reject(); }); });
    const int result = dialog.exec();
    EXPECT_EQ(result == QDialog::Accepted, c.LogsInByItself) << c.Level << " " << c.AfterLogout;
    EXPECT_EQ(dialog.UsersCombo->currentText(), "Piet");
    EXPECT_TRUE(boxes.Texts.isEmpty());
    if (!c.LogsInByItself) {
      EXPECT_EQ(dialog.Result.UserLevel, ulBlocked);
    }
  }
}

TEST(LoginDialog, InactiveUsersAreNeitherListedNorAccepted) {
  TMyIniFile ini(NewIniFile("login_inactive"));
  TUser gone = MakeUser("Gone", ulAdmin, HashPassword("g"));
  gone.FActive = false;
  SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a")), gone});
  TLoginThrottle throttle;
  TBoxRecorder boxes;
  TLoginUserForm dialog(ini, throttle);
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.UsersCombo->count(), 1);
    dialog.UsersCombo->setEditText("Gone");
    Type(dialog.PasswordEdit, "g");
    ClickOk(dialog.OKBtn);
    dialog.reject();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  ASSERT_EQ(boxes.Texts.size(), 1);
  EXPECT_EQ(boxes.Texts[0], GetLangText("strUserNameIsIncorrect") + "!");
}

TEST(LoginDialog, TheFirstRunMakesTheAdministratorSetAPassword) {
  LoadLanguage("EN");
  const QString file = NewIniFile("login_first_run");
  TMyIniFile ini(file);
  TLoginThrottle throttle;
  TBoxRecorder boxes;
  WhenModal<TEditPasswordsForm>([&](TEditPasswordsForm& setPassword) {
    EXPECT_EQ(setPassword.Mode(), TPasswordDialogMode::SetPassword);
    ClickOk(setPassword.OKBtn);  // an empty password is refused
    EXPECT_TRUE(setPassword.isVisible());
    Type(setPassword.NewPasswordEdit, "Start-123");
    Type(setPassword.CheckEdit, "Start-123");
    ClickOk(setPassword.OKBtn);
    WhenModal<TLoginUserForm>([&](TLoginUserForm& login) {
      EXPECT_EQ(login.UsersCombo->currentText(), GetLangText("strAdmin"));
      Type(login.PasswordEdit, "");
      ClickOk(login.OKBtn);  // the empty password no longer opens it
      Type(login.PasswordEdit, "Start-123");
      ClickOk(login.OKBtn);
    });
  });
  const std::optional<TLoggedInUser> user = RunLoginDialog(nullptr, ini, throttle, false);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->UserLevel, ulAdmin);
  EXPECT_EQ(boxes.Texts,
            QStringList({GetLangText("strAdminPasswordEmpty") + "!", GetLangText("strPasswordIsIncorrect") + "!"}));
  EXPECT_EQ(ini.ReadInteger("Users", "Number", 0), 1);
  EXPECT_TRUE(IsPasswordHash(ini.ReadString("Users", "User1Password", "")));
}

TEST(LoginDialog, CancellingTheFirstAdministratorsPasswordStoresNoUser) {
  TMyIniFile ini(NewIniFile("login_first_cancel"));
  TLoginThrottle throttle;
  WhenModal<TEditPasswordsForm>([](TEditPasswordsForm& dialog) { dialog.reject(); });
  EXPECT_FALSE(RunLoginDialog(nullptr, ini, throttle, false));
  EXPECT_FALSE(ini.ValueExists("Users", "Number"));
}

TEST(PasswordDialog, AChangeVerifiesTheOldPasswordAndTheConfirmation) {
  LoadLanguage("EN");
  for (const QString& stored : {PasswordEncode(QString("old-1"), DefaultPasswordCodeKey), HashPassword("old-1")}) {
    TBoxRecorder boxes;
    TEditPasswordsForm dialog(TPasswordDialogMode::Change);
    dialog.Password = stored;
    QTimer::singleShot(0, &dialog, [&] {
      EXPECT_EQ(dialog.OldPasswordEdit->echoMode(), QLineEdit::Password);
      Type(dialog.OldPasswordEdit, "old-2");
      Type(dialog.NewPasswordEdit, "new-1");
      Type(dialog.CheckEdit, "new-1");
      ClickOk(dialog.OKBtn);
      Type(dialog.OldPasswordEdit, "old-1");
      Type(dialog.CheckEdit, "new-2");
      ClickOk(dialog.OKBtn);
      Type(dialog.CheckEdit, "new-1");
      ClickOk(dialog.OKBtn);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(boxes.Texts, QStringList({GetLangText("strOldPasswordIsIncorrect") + "!",
                                        GetLangText("strConfirmationDifferent") + "!"}));
    EXPECT_EQ(CheckPassword(dialog.Password, "new-1", DefaultPasswordCodeKey), TPasswordCheck::Right);
    EXPECT_TRUE(dialog.NewPasswordEdit->text().isEmpty());
  }
}

TEST(PasswordDialog, ANewUserShowsItsNameTakesTwentyCharactersAndMayHaveAnEmptyPassword) {
  TEditPasswordsForm dialog(TPasswordDialogMode::NewUser);
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.OldPasswordEdit->echoMode(), QLineEdit::Normal);
    Type(dialog.OldPasswordEdit, "Cyd");
    Type(dialog.NewPasswordEdit, "123456789012345678901234");
    EXPECT_EQ(dialog.NewPasswordEdit->text().size(), 20);
    Type(dialog.NewPasswordEdit, "");
    ClickOk(dialog.OKBtn);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.EnteredName(), "Cyd");
  EXPECT_EQ(CheckPassword(dialog.Password, "", DefaultPasswordCodeKey), TPasswordCheck::Right);
}

TEST(UsersDialog, AnAddedUsersPasswordIsStoredAsAHashWithItsLevelAndRights) {
  LoadLanguage("EN");
  const QString file = NewIniFile("users_dialog_add");
  TMyIniFile ini(file);
  SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a"))});
  TUsersSetupForm dialog(ini);
  QTimer::singleShot(0, &dialog, [&] {
    // The only administrator cannot be deleted, deactivated or demoted.
    EXPECT_FALSE(dialog.DeleteUserBtn->isEnabled());
    EXPECT_FALSE(dialog.ActiveChBox->isEnabled());
    EXPECT_FALSE(dialog.PrinterRBtn->isEnabled());
    WhenModal<TEditPasswordsForm>([](TEditPasswordsForm& newUser) {
      Type(newUser.OldPasswordEdit, "Bert");
      Type(newUser.NewPasswordEdit, "b-secret");
      Type(newUser.CheckEdit, "b-secret");
      ClickOk(newUser.OKBtn);
    });
    ClickOk(dialog.AddUserBtn);  // returns once the new-user dialog above is answered
    EXPECT_EQ(dialog.NameLbl->text(), "Bert");
    EXPECT_TRUE(dialog.PrinterRBtn->isChecked());  // a new user prints
    EXPECT_TRUE(dialog.AutoLoginChBox->isEnabled());
    ClickBox(dialog.DesignerRBtn);
    EXPECT_TRUE(dialog.DesignerAllowedToPrintChBox->isEnabled());
    EXPECT_FALSE(dialog.AutoLoginChBox->isEnabled());  // only printing users log in by themselves
    EXPECT_FALSE(dialog.AfterPrintGBox->isEnabled());
    EXPECT_TRUE(dialog.DesignerAllowedToPrintChBox->isChecked());  // a new user may print
    ClickBox(dialog.DesignerAllowedToPrintChBox);
    dialog.DontAskAboutUsersChBox->setChecked(false);
    ClickOk(dialog.OKBtn);
  });
  ASSERT_EQ(dialog.exec(), QDialog::Accepted);
  ini.UpdateFile();
  const QByteArray text = ReadAll(file);
  EXPECT_FALSE(text.contains("b-secret"));
  TMyIniFile back(file);
  EXPECT_EQ(back.ReadInteger("Users", "Number", 0), 2);
  EXPECT_EQ(back.ReadString("Users", "User2Name", ""), "Bert");
  EXPECT_EQ(back.ReadInteger("Users", "User2Level", -1), int(ulDesigner));
  EXPECT_FALSE(back.ReadBool("Users", "User2AllowedToPrint", true));
  EXPECT_FALSE(back.ReadBool("Users", "DontAskAboutUsers", true));
  const QByteArray stored = back.ReadString("Users", "User2Password", "").toLatin1();
  EXPECT_TRUE(stored.startsWith(crypto_pwhash_STRPREFIX)) << stored.constData();
  EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), "b-secret", 8), 0);
}

TEST(UsersDialog, RenamingMovesTheUserToTheEndAndAutomaticLoginIsKeptForOne) {
  TMyIniFile ini(NewIniFile("users_dialog_rename"));
  TUser cyd = MakeUser("Cyd", ulPrinter, HashPassword("c"));
  cyd.FAutoLogin = true;
  SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a")), MakeUser("Bert", ulPrinter, HashPassword("b")), cyd});
  TUsersSetupForm dialog(ini);
  dialog.AskText = [](const QString&, const QString&, const QString& value) -> std::optional<QString> {
    return value + "-2";
  };
  dialog.show();  // filled from the INI when shown
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.UsersCombo->setCurrentIndex(1);
  dialog.ShowSelectedUser();
  ClickOk(dialog.ChangeUserNameBtn);
  ASSERT_EQ(dialog.Users().size(), 3u);
  EXPECT_EQ(dialog.Users()[1].FName, "Cyd");
  EXPECT_EQ(dialog.Users()[2].FName, "Bert-2");
  EXPECT_EQ(dialog.UsersCombo->itemText(2), "Bert-2");
  EXPECT_EQ(dialog.NameLbl->text(), "Cyd");  // the same place shows the next user
  // Setting automatic login for Bert takes it from Cyd.
  dialog.UsersCombo->setCurrentIndex(2);
  dialog.ShowSelectedUser();
  ClickBox(dialog.AutoLoginChBox);
  EXPECT_TRUE(dialog.Users()[2].FAutoLogin);
  EXPECT_FALSE(dialog.Users()[1].FAutoLogin);
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(ini.ReadString("Users", "User3Name", ""), "Bert-2");
  EXPECT_TRUE(ini.ReadBool("Users", "User3AutoLogin", false));
  EXPECT_FALSE(ini.ReadBool("Users", "User2AutoLogin", true));
}

TEST(UsersDialog, DeletingAndCancelling) {
  TMyIniFile ini(NewIniFile("users_dialog_delete"));
  SaveUsers(ini, {MakeUser("Anna", ulAdmin, HashPassword("a")), MakeUser("Olga", ulAdmin, HashPassword("o")),
                  MakeUser("Bert", ulPrinter, HashPassword("b"))});
  ini.WriteInteger("Users", "AfterPrintingUserAction", 1);  // when missing, showing writes it
  const QStringList before = ini.GetStrings();
  {
    // Two administrators: either may go, then the one left is protected.
    TUsersSetupForm dialog(ini);
    dialog.show();  // filled from the INI when shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.DeleteUserBtn->isEnabled());
    TBoxRecorder boxes;
    boxes.Answers = {mrNo, mrYes};
    ClickOk(dialog.DeleteUserBtn);  // answered No
    EXPECT_EQ(dialog.Users().size(), 3u);
    ClickOk(dialog.DeleteUserBtn);
    ASSERT_EQ(dialog.Users().size(), 2u);
    EXPECT_EQ(boxes.Texts.first(), GetLangText("strDeleteUser") + "?");
    EXPECT_EQ(dialog.NameLbl->text(), "Olga");
    EXPECT_FALSE(dialog.DeleteUserBtn->isEnabled());
    dialog.done(QDialog::Rejected);
  }
  EXPECT_EQ(ini.GetStrings(), before);  // Cancel writes nothing
  TUsersSetupForm dialog(ini);
  dialog.show();  // filled from the INI when shown
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  TBoxRecorder boxes;
  boxes.Answers = {mrYes};
  ClickOk(dialog.DeleteUserBtn);
  dialog.done(QDialog::Accepted);
  EXPECT_EQ(ini.ReadInteger("Users", "Number", 0), 2);
  EXPECT_EQ(ini.ReadString("Users", "User1Name", ""), "Olga");
  EXPECT_FALSE(ini.ValueExists("Users", "User3Password"));
}

}  // namespace
