/*
 * Edits a working copy of the user list and writes it back to the INI in one go. The constructor
 * builds and wires the controls, the first show loads FUsers through FillFromIni, and accepting
 * ends in done(), which saves. The combo box and FUsers run in parallel: row i of one is entry i
 * of the other, so an insertion or removal is made in both before SelectUser shows a row again.
 * Adding, renaming and password changes ask through replaceable function members, while the delete
 * confirmation goes through ShowMessageBox.
 */
#include "app/ui/users_dialog.h"

#include <QCheckBox>
#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/system_routines.h"
#include "app/ui/input_boxes.h"
#include "app/ui/login_dialog.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/ui/password_dialog.h"
#include "app/user_messages.h"

namespace {

const QString kUsersSection = QString::fromLatin1(UsersSection);

}  // namespace

// Keeps a reference to ini, not a copy, so the INI object must outlive the form: it is used on
// show, for a password change and in done().
TUsersSetupForm::TUsersSetupForm(TMyIniFile& ini, QWidget* parent) : TLocalizedForm(parent), FIni(ini) {
  setObjectName(QStringLiteral("UsersSetupForm"));
  setProperty("Tag", 1);  // laid out by its layout
  const auto named = [](QWidget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
  };
  // LocalizeFromRes writes through these pointers without checking them, so the controls must all
  // exist before it can run.
  UsersCombo = new QComboBox(this);
  named(UsersCombo, "UsersCombo");
  AddUserBtn = new QPushButton(this);
  named(AddUserBtn, "AddUserBtn");
  DeleteUserBtn = new QPushButton(this);
  named(DeleteUserBtn, "DeleteUserBtn");
  ChangePasswordBtn = new QPushButton(this);
  named(ChangePasswordBtn, "ChangePasswordBtn");
  ChangeUserNameBtn = new QPushButton(this);
  named(ChangeUserNameBtn, "ChangeUserNameBtn");
  RightsGBox = new QGroupBox(this);
  Label4 = new QLabel(RightsGBox);
  NameLbl = new QLabel(RightsGBox);
  ActiveChBox = new QCheckBox(RightsGBox);
  AdminRBtn = new QRadioButton(RightsGBox);
  DesignerRBtn = new QRadioButton(RightsGBox);
  PrinterRBtn = new QRadioButton(RightsGBox);
  DesignerAllowedToPrintChBox = new QCheckBox(RightsGBox);
  DontShowAskBeforePrintWindowChBox = new QCheckBox(RightsGBox);
  AutoLoginChBox = new QCheckBox(RightsGBox);
  AfterPrintGBox = new QGroupBox(RightsGBox);
  AfterPrintingUserActionCBox = new QComboBox(AfterPrintGBox);
  PrintingUserAutoSaveLabelChBox = new QCheckBox(AfterPrintGBox);
  DontAskAboutUsersChBox = new QCheckBox(this);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);

  // Created without a parent: layout->addLayout further down takes it over, and the buttons in it
  // are already children of the form.
  auto* userButtons = new QHBoxLayout;
  for (QPushButton* button : {AddUserBtn, DeleteUserBtn, ChangePasswordBtn, ChangeUserNameBtn})
    userButtons->addWidget(button);
  auto* afterPrint = new QVBoxLayout(AfterPrintGBox);
  afterPrint->addWidget(AfterPrintingUserActionCBox);
  afterPrint->addWidget(PrintingUserAutoSaveLabelChBox);
  // A right that belongs to one level stands in column 1 beside that level's radio button:
  // printing in row 3 with the designer, skipping the ask window in row 4 with the printing user.
  auto* rights = new QGridLayout(RightsGBox);
  rights->addWidget(Label4, 0, 0);
  rights->addWidget(NameLbl, 0, 1);
  rights->addWidget(ActiveChBox, 1, 0, 1, 2);
  rights->addWidget(AdminRBtn, 2, 0);
  rights->addWidget(DesignerRBtn, 3, 0);
  rights->addWidget(DesignerAllowedToPrintChBox, 3, 1);
  rights->addWidget(PrinterRBtn, 4, 0);
  rights->addWidget(DontShowAskBeforePrintWindowChBox, 4, 1);
  rights->addWidget(AutoLoginChBox, 5, 1);
  rights->addWidget(AfterPrintGBox, 6, 0, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(UsersCombo);
  layout->addLayout(userButtons);
  layout->addWidget(RightsGBox);
  layout->addWidget(DontAskAboutUsersChBox);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));

  AskNewUser = [this](QString& name, QString& hash) { return NewUserDialog(this, name, hash); };
  // The key for older password codes is read each time the question is asked, not once at
  // construction.
  AskPasswordChange = [this](QString& stored) { return ChangePassword(this, stored, ReadPasswordCodeKey(FIni)); };
  // A cancelled question gives nullopt, which keeps it apart from an empty text that was
  // confirmed.
  AskText = [this](const QString& caption, const QString& prompt, const QString& value) -> std::optional<QString> {
    QString text = value;
    if (!InputQueryDlg(caption, prompt, text, -1, -1, 0, false, this)) return std::nullopt;
    return text;
  };

  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // activated comes only from a choice made by the user, not from setCurrentIndex or removeItem.
  // Code that changes the row must therefore refresh the controls itself, which SelectUser does.
  connect(UsersCombo, qOverload<int>(&QComboBox::activated), this, [this] { ShowSelectedUser(); });
  connect(AddUserBtn, &QPushButton::clicked, this, [this] { AddUser(); });
  connect(DeleteUserBtn, &QPushButton::clicked, this, [this] { DeleteUser(); });
  connect(ChangePasswordBtn, &QPushButton::clicked, this, [this] { ChangeUserPassword(); });
  connect(ChangeUserNameBtn, &QPushButton::clicked, this, [this] { ChangeUserName(); });
  for (QRadioButton* button : {AdminRBtn, DesignerRBtn, PrinterRBtn})
    connect(button, &QRadioButton::clicked, this, [this] { LevelClicked(); });
  // The rights write through to the selected user at once; only what the user clicks counts,
  // not what showing another user sets.
  connect(ActiveChBox, &QCheckBox::clicked, this, [this](bool on) {
    if (TUser* user = Selected()) user->FActive = on;
  });
  connect(DesignerAllowedToPrintChBox, &QCheckBox::clicked, this, [this](bool on) {
    if (TUser* user = Selected()) user->FAllowedToPrint = on;
  });
  connect(DontShowAskBeforePrintWindowChBox, &QCheckBox::clicked, this, [this](bool on) {
    if (TUser* user = Selected()) user->FDontShowAskBeforePrintWindow = on;
  });
  // At most one user logs in by itself.
  connect(AutoLoginChBox, &QCheckBox::clicked, this, [this](bool on) {
    TUser* user = Selected();
    if (!user) return;
    // Clearing the whole list first covers both directions: ticking the box for the second of
    // three users gives off, on, off, and unticking it leaves nobody with automatic login.
    for (TUser& other : FUsers) other.FAutoLogin = false;
    user->FAutoLogin = on;
  });
  FinishCreate();
}

void TUsersSetupForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strUsers"));
  AddUserBtn->setText(GetLangText("strAdd"));
  DeleteUserBtn->setText(GetLangText("strDelete"));
  ChangePasswordBtn->setText(GetLangText("strChangePassword"));
  ChangeUserNameBtn->setText(GetLangText("strChangeUserName"));
  Label4->setText(GetLangText("strName") + ":");
  ActiveChBox->setText(GetLangText("strActive"));
  AdminRBtn->setText(GetLangText("strAdmin"));
  DesignerRBtn->setText(GetLangText("strDesigner"));
  PrinterRBtn->setText(GetLangText("strPrinting"));
  DesignerAllowedToPrintChBox->setText(GetLangText("strAllowedToPrint"));
  AutoLoginChBox->setText(GetLangText("strAutoLogin"));
  PrintingUserAutoSaveLabelChBox->setText(GetLangText("strPrintingUserAutoSaveLabel"));
  DontShowAskBeforePrintWindowChBox->setText(GetLangText("strDontAskAboutWindowBeforePrint"));
  DontAskAboutUsersChBox->setText(GetLangText("strDontAskAboutUsers"));
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn->setText(GetLangText("strCancel"));
  AfterPrintGBox->setTitle(GetLangText("strUserAfterPrinting"));
  // Clearing the list loses the selection, so it is remembered across a change of language. On the
  // first call there is none (-1), which becomes row 0 below.
  const int action = AfterPrintingUserActionCBox->currentIndex();
  AfterPrintingUserActionCBox->clear();
  // The row number is what done() stores as AfterPrintingUserAction, so the order is part of the
  // file format: 0 no action, 1 logout, 2 close.
  AfterPrintingUserActionCBox->addItems({GetLangText("strUserAfterPrintingNoAction"),
                                         GetLangText("strUserAfterPrintingLogout"),
                                         GetLangText("strUserAfterPrintingClose")});
  AfterPrintingUserActionCBox->setCurrentIndex(std::max(action, 0));
}

void TUsersSetupForm::FillFromIni() {
  FUsers = LoadUsers(FIni, false);
  UsersCombo->clear();
  for (const TUser& user : FUsers) UsersCombo->addItem(user.FName);
  DontAskAboutUsersChBox->setChecked(FIni.ReadBool(kUsersSection, "DontAskAboutUsers", true));
  AfterPrintingUserActionCBox->setCurrentIndex(GetAfterPrintingUserAction(FIni));
  PrintingUserAutoSaveLabelChBox->setChecked(FIni.ReadBool(kUsersSection, "PrintingUserAutoSaveLabel", false));
  SelectUser(0);
  // Also set when a caller fills the form before showing it, so that the first show does not load
  // a second time.
  FFilled = true;
}

void TUsersSetupForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // Loading again when a hidden form is shown once more would throw away the changes not yet
  // saved.
  if (!FFilled) FillFromIni();
}

// The pointer goes into FUsers and is good only until the next push_back or erase, so callers
// fetch it anew for each action and do not keep it. Null when no row is selected.
TUser* TUsersSetupForm::Selected() {
  const int index = UsersCombo->currentIndex();
  return index >= 0 && index < static_cast<int>(FUsers.size()) ? &FUsers[static_cast<size_t>(index)] : nullptr;
}

void TUsersSetupForm::SelectUser(int index) {
  // With three users, 5 selects row 2 and -1 selects row 0. The empty list is handled apart
  // because std::clamp needs an upper bound that is not below the lower one, and here it would be
  // -1.
  UsersCombo->setCurrentIndex(FUsers.empty() ? -1 : std::clamp(index, 0, static_cast<int>(FUsers.size()) - 1));
  ShowSelectedUser();
}

void TUsersSetupForm::EnableLevelControls(TUserLevel level) {
  // Levels other than administrator and designer, ulBlocked included, are treated as a printing
  // user.
  const bool printer = level != ulAdmin && level != ulDesigner;
  AfterPrintGBox->setEnabled(printer);
  AfterPrintingUserActionCBox->setEnabled(printer);
  PrintingUserAutoSaveLabelChBox->setEnabled(printer);
  DontShowAskBeforePrintWindowChBox->setEnabled(printer);
  // Only a printing user may log in without typing a password.
  AutoLoginChBox->setEnabled(printer);
  DesignerAllowedToPrintChBox->setEnabled(level == ulDesigner);
}

void TUsersSetupForm::ShowSelectedUser() {
  const TUser* user = Selected();
  // Without a selected user the whole group is disabled and the controls keep their former values.
  RightsGBox->setEnabled(user != nullptr);
  if (!user) return;
  const bool printer = user->FUserLevel != ulAdmin && user->FUserLevel != ulDesigner;
  // Exactly one of the three conditions holds. Radio buttons of one parent exclude each other, so
  // checking the right one releases the one checked before.
  AdminRBtn->setChecked(user->FUserLevel == ulAdmin);
  DesignerRBtn->setChecked(user->FUserLevel == ulDesigner);
  PrinterRBtn->setChecked(printer);
  DesignerAllowedToPrintChBox->setChecked(user->FAllowedToPrint);
  // The stored flag of an administrator or designer is kept in the user but shown as off, since it
  // counts for printing users only.
  DontShowAskBeforePrintWindowChBox->setChecked(printer && user->FDontShowAskBeforePrintWindow);
  ActiveChBox->setChecked(user->FActive);
  AutoLoginChBox->setChecked(user->FAutoLogin);
  NameLbl->setText(user->FName);
  EnableLevelControls(user->FUserLevel);
  // The last administrator stays one.
  int admins = 0;
  // Counted afresh on each display, because levels may have changed since. Inactive administrators
  // count too: with one active and one inactive administrator, neither is locked.
  for (const TUser& other : FUsers)
    if (other.FUserLevel == ulAdmin) ++admins;
  const bool lastAdmin = user->FUserLevel == ulAdmin && admins == 1;
  for (QWidget* control :
       std::initializer_list<QWidget*>{DeleteUserBtn, ActiveChBox, AdminRBtn, DesignerRBtn, PrinterRBtn})
    control->setEnabled(!lastAdmin);
}

void TUsersSetupForm::LevelClicked() {
  TUser* user = Selected();
  if (!user) return;
  // The flags tied to the former level stay in the user; LoggedInUserOf and AutoLoginAllowed test
  // the level again before they honour them.
  user->FUserLevel = AdminRBtn->isChecked() ? ulAdmin : DesignerRBtn->isChecked() ? ulDesigner : ulPrinter;
  EnableLevelControls(user->FUserLevel);
}

void TUsersSetupForm::AddUser() {
  QString name;
  QString hash;
  if (!AskNewUser(name, hash)) return;
  // Everything except name and password keeps the defaults of TUser until the rights are clicked.
  TUser user;
  user.FName = name;
  user.FPassword = hash;
  FUsers.push_back(user);
  UsersCombo->addItem(name);
  SelectUser(UsersCombo->findText(name, Qt::MatchExactly));
}

void TUsersSetupForm::DeleteUser() {
  const int index = UsersCombo->currentIndex();
  if (index < 0) return;
  // No is the default result, so when no handler is installed ShowMessageBox answers No and nobody
  // is deleted.
  if (ShowMessageBox(GetLangText("strWarning"), GetLangText("strDeleteUser") + "?", TMsgIcon::Question, mbYesNo,
                     mrNo) != mrYes)
    return;
  FUsers.erase(FUsers.begin() + index);
  UsersCombo->removeItem(index);
  // The same row now holds the next user. Deleting row 2 of three leaves two users, so 2 is out of
  // range and the first user is shown.
  SelectUser(index < static_cast<int>(FUsers.size()) ? index : 0);
}

void TUsersSetupForm::ChangeUserPassword() {
  TUser* user = Selected();
  if (!user) return;
  // The question works on a copy, so a cancelled one cannot leave a half-changed password in the
  // list.
  QString stored = user->FPassword;
  if (AskPasswordChange(stored)) user->FPassword = stored;
}

void TUsersSetupForm::ChangeUserName() {
  const int index = UsersCombo->currentIndex();
  if (index < 0) return;
  const std::optional<QString> name =
      AskText(GetLangText("strUser"), GetLangText("strNewUserName") + ":", FUsers[static_cast<size_t>(index)].FName);
  if (!name) return;
  // The renamed user moves to the end of the list; its former place shows the next user.
  TUser user = FUsers[static_cast<size_t>(index)];
  // The user was copied out because the erase below destroys the entry in the list.
  user.FName = *name;
  FUsers.erase(FUsers.begin() + index);
  UsersCombo->removeItem(index);
  FUsers.push_back(user);
  UsersCombo->addItem(user.FName);
  // Renaming B to D in A, B, C gives A, C, D, and row 1 now shows C. If the last user is renamed,
  // the row still shows that user.
  SelectUser(index);
}

void TUsersSetupForm::done(int result) {
  // Both accept() and reject() arrive here; any result but Accepted drops the working copy
  // unsaved.
  if (result == QDialog::Accepted) {
    SaveUsers(FIni, FUsers);
    FIni.WriteBool(kUsersSection, "DontAskAboutUsers", DontAskAboutUsersChBox->isChecked());
    const int action = std::max(AfterPrintingUserActionCBox->currentIndex(), 0);
    FIni.WriteInteger(kUsersSection, "AfterPrintingUserAction", action);
    // True for logout and for close alike: actions 1 and 2 both give true, 0 gives false.
    FIni.WriteBool(kUsersSection, "PrintingUserAutoLogout", action > 0);
    FIni.WriteBool(kUsersSection, "PrintingUserAutoSaveLabel", PrintingUserAutoSaveLabelChBox->isChecked());
  }
  QDialog::done(result);
}

bool ShowUsersSetup(QWidget* owner, TMyIniFile& ini) {
  // Tested before anything that could open a box, since a run without a user has nobody to answer
  // it.
  if (IsNonInteractive()) return false;
  // Comes before the form, which reads the list of users when it is shown.
  if (!EnsureFirstAdministrator(owner, ini)) return false;
  TUsersSetupForm dialog(ini, owner);
  return dialog.exec() == QDialog::Accepted;
}
