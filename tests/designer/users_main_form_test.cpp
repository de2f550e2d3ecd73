// Users in the main window: the level matrix over the commands, the print permission, the login
// at start, the logout and the action after a printing user's print.
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "designer/mdi_child.h"
#include "designer/print_command.h"
#include "designer/thermal_object.h"
#include "designer/user_print_permission.h"
#include "document/thermal_label.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "support/designer_test_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// Puts back what a test changes in the shared settings object and INI.
struct TUsersSettingsGuard {
  ~TUsersSettingsGuard() {
    TMyApplication* settings = MyApplication();
    settings->UserLevel = ulAdmin;
    settings->UserName.clear();
    settings->DesignerMayPrint = false;
    settings->DontShowAskBeforePrintWindow = false;
    TMyIniFile* ini = settings->GetIniFile();
    ini->DeleteKey("Users", "DontAskAboutUsers");
    ini->DeleteKey("Users", "AfterPrintingUserAction");
  }
};

void SetLevel(TUserLevel level, bool designerMayPrint) {
  MyApplication()->UserLevel = level;
  MyApplication()->DesignerMayPrint = designerMayPrint;
}

// Every dialog kind answered, so only the level and the windows decide.
void RegisterEveryDialog(TScriptedDialogs& dialogs) {
  for (int kind = 0; kind <= static_cast<int>(TDesignerDialog::OperatorPanel); ++kind)
    dialogs.Register(static_cast<TDesignerDialog>(kind), [](const TDesignerDialogContext&) { return true; });
}

bool MenuEnabled(TMainForm& form, const char* name) {
  return form.findChild<QMenu*>(QString::fromLatin1(name))->isEnabled();
}

// Enabled (1) or not (0) with a label window open, by level: administrator, designer, designer
// allowed to print, printing user, blocked user, read-only and full-access user (whose levels
// change nothing, printing included).
struct TMatrixRow {
  const char* Command;
  int Admin, Designer, DesignerMayPrint, Printer, Blocked, ReadOnly, FullAccess;
};

const TMatrixRow Matrix[] = {
    {"LabelNewItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelNewFromTemplateItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelSaveAsItem", 1, 1, 1, 0, 1, 1, 1},
    {"LabelSaveAsTemplateItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelUsersItem", 1, 0, 0, 0, 0, 1, 1},
    {"LabelProgramSettingsItem", 1, 0, 0, 0, 0, 1, 1},
    {"LabelPropertiesItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelParamsItem", 1, 0, 0, 0, 0, 1, 1},
    {"LabelPrintItem", 1, 0, 1, 1, 0, 1, 1},
    {"LabelPrinterSetupItem", 1, 1, 1, 0, 1, 1, 1},
    {"OperatorWindowSetupItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelSaveToLogSetupItem", 1, 1, 1, 0, 0, 1, 1},
    {"LabelSaveToArchiveSetupItem", 1, 1, 1, 0, 0, 1, 1},
    {"EditRotateItem", 1, 1, 1, 0, 1, 1, 1},
    {"EditMoveAllItem", 1, 1, 1, 1, 1, 1, 1},
    {"EditMenu", 1, 1, 1, 1, 1, 1, 1},
    {"DatabaseMenu", 1, 1, 1, 0, 0, 1, 1},
    {"BandWizardAction", 1, 1, 1, 0, 0, 1, 1},
    // Weighing (F10) and the summary label (F12) print: they follow the print tool button.
    {"WeighingAction", 1, 0, 1, 1, 0, 1, 1},
    {"PrintSummaryLabelAction", 1, 0, 1, 1, 0, 1, 1},
    // A level that may not draw has no object tool to press.
    {"ArrowTool", 1, 1, 1, 0, 0, 1, 1},
    {"RectangleTool", 1, 1, 1, 0, 0, 1, 1},
    {"BarCodeTool", 1, 1, 1, 0, 0, 1, 1},
};

// The matrix as the program applies it: with the print permission of the logged-in user
// installed, which the main window also asks for the print command.
TEST(UserLevels, TheLevelMatrixOverTheMainWindowsCommands) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  RegisterEveryDialog(*designer.Dialogs);
  TMainForm& form = *designer.MainForm;
  const TUserPrintPermission permission(MyApplication());
  form.SetPrintPermission(&permission);
  ASSERT_TRUE(form.OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  const struct {
    const char* Name;
    TUserLevel Level;
    bool MayPrint;
    int TMatrixRow::*Column;
  } levels[] = {{"admin", ulAdmin, false, &TMatrixRow::Admin},
                {"designer", ulDesigner, false, &TMatrixRow::Designer},
                {"designer allowed to print", ulDesigner, true, &TMatrixRow::DesignerMayPrint},
                {"printer", ulPrinter, false, &TMatrixRow::Printer},
                {"blocked", ulBlocked, false, &TMatrixRow::Blocked},
                {"read-only", ulReadOnly, false, &TMatrixRow::ReadOnly},
                {"full access", ulFullAccess, false, &TMatrixRow::FullAccess}};
  for (const auto& level : levels) {
    SetLevel(level.Level, level.MayPrint);
    form.UpdateMenuItems();
    for (const TMatrixRow& row : Matrix) {
      const QString command = QString::fromLatin1(row.Command);
      const bool enabled =
          command.endsWith("Menu") ? MenuEnabled(form, row.Command) : form.Action(command)->isEnabled();
      EXPECT_EQ(enabled, row.*(level.Column) == 1) << level.Name << ": " << row.Command;
    }
  }
  form.SetPrintPermission(nullptr);
}

TEST(UserLevels, APrintingUserGetsNoObjectToolAndAnAdministratorGetsTheArrowBack) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  ASSERT_TRUE(form.OpenLabel(TestEnv::Fixture("labels/drawn.xml")));  // the tools need a label
  form.Action("TextTool")->trigger();
  EXPECT_EQ(form.DrawingTool, dtText);
  SetLevel(ulPrinter, false);
  form.UpdateMenuItems();
  EXPECT_EQ(form.DrawingTool, dtBlocked);
  SetLevel(ulAdmin, false);
  form.UpdateMenuItems();
  EXPECT_EQ(form.DrawingTool, dtNone);
  EXPECT_TRUE(form.Action("ArrowTool")->isChecked());
  // A tool chosen by an administrator survives the next update.
  form.Action("LineTool")->trigger();
  form.UpdateMenuItems();
  EXPECT_EQ(form.DrawingTool, dtLine);
}

TEST(UserLevels, ThePrintPermissionFollowsTheLoggedInUser) {
  TUsersSettingsGuard guard;
  EnsureDesignerModules();
  const TUserPrintPermission permission(MyApplication());
  const struct {
    TUserLevel Level;
    bool DesignerMayPrint;
    bool MayPrint;
  } cases[] = {{ulAdmin, false, true},     {ulDesigner, false, false}, {ulDesigner, true, true},
               {ulPrinter, false, true},   {ulBlocked, true, false},   {ulReadOnly, false, true},
               {ulFullAccess, false, true}};
  for (const auto& c : cases) {
    SetLevel(c.Level, c.DesignerMayPrint);
    EXPECT_EQ(permission.MayPrint(), c.MayPrint) << c.Level << " " << c.DesignerMayPrint;
  }
  EXPECT_FALSE(TUserPrintPermission(nullptr).MayPrint());
}

// F9 repeats the last label without any dialog: the level of the user logged in is asked by
// the command itself, not only by the state of a menu item.
TEST(UserLevels, OnlyAUserWhoMayPrintRepeatsTheLastLabelWithF9) {
  TUsersSettingsGuard guard;
  const QString folder = TestEnv::FreshFolder("users_f9");
  const QString port = folder + "/job.prn";
  WriteAll(folder + "/label.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Verolant version=\"1.0\" type=\"VerolantLabel\">"
           "<Version>1.35</Version><DPI>0</DPI><WidthMM>500</WidthMM><HeightMM>300</HeightMM><Columns>1</Columns>"
           "<Components><Count>1</Count><Component><Type>3</Type><ID>0</ID><LeftMM>20</LeftMM><TopMM>20</TopMM>"
           "<WidthMM>300</WidthMM><HeightMM>40</HeightMM><ObjectName>Title</ObjectName><Text>shelf</Text>"
           "<Font>2</Font></Component></Components></Verolant>");
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  const TUserPrintPermission permission(MyApplication());
  form.SetPrintPermission(&permission);
  ASSERT_TRUE(form.OpenLabel(folder + "/label.xml"));
  TMDIChild& window = *form.ActiveLabel();
  TThermalLabel& label = window.ThermalLabel();
  label.FPrinter = pmCLP621;
  auto driver = std::make_unique<TCitizenPrinter>(port, &label);
  driver->SetModel(pmCLP621);
  label.SetThPrinter(std::move(driver));
  const struct {
    const char* Name;
    TUserLevel Level;
    bool DesignerMayPrint;
    bool Prints;
  } cases[] = {{"administrator", ulAdmin, false, true},
               {"blocked", ulBlocked, true, false},
               {"designer not allowed to print", ulDesigner, false, false},
               {"read-only", ulReadOnly, false, true},
               {"full access", ulFullAccess, false, true},
               {"printing user", ulPrinter, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(port);
    SetLevel(c.Level, c.DesignerMayPrint);
    form.UpdateMenuItems();
    QTest::keyClick(&window, Qt::Key_F9);
    // The Citizen repeat command prints the label stored under its name once more.
    EXPECT_EQ(ReadAll(port).contains("E0001"), c.Prints) << ReadAll(port).constData();
    EXPECT_FALSE(window.ThPrinter()->PortOpen());
  }
  form.SetPrintPermission(nullptr);
}

// A login answered from a script, recording how it was asked.
struct TScriptedLogin {
  std::deque<std::optional<TLoggedInUser>> Answers;
  QList<bool> AskedAfterLogout;
  TMainForm::TLoginRunner Runner() {
    return [this](QWidget*, bool afterLogout) -> std::optional<TLoggedInUser> {
      AskedAfterLogout.append(afterLogout);
      if (Answers.empty()) return std::nullopt;
      const std::optional<TLoggedInUser> answer = Answers.front();
      Answers.pop_front();
      return answer;
    };
  }
};

TLoggedInUser User(const QString& name, TUserLevel level) {
  TLoggedInUser user;
  user.UserName = name;
  user.UserLevel = level;
  return user;
}

TEST(UsersInTheMainWindow, WithoutUsersNobodyLogsInAndLogoutIsDisabled) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TScriptedLogin login;
  designer.MainForm->SetLoginRunner(login.Runner());
  EXPECT_TRUE(designer.MainForm->LoginAtStart());
  EXPECT_TRUE(login.AskedAfterLogout.isEmpty());
  EXPECT_EQ(MyApplication()->UserLevel, ulAdmin);
  EXPECT_FALSE(designer.MainForm->Action("LabelUserLogoutItem")->isEnabled());
}

TEST(UsersInTheMainWindow, LoginAtStartLogoutAndCancel) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  EnsureDesignerModules();
  MyApplication()->GetIniFile()->WriteBool("Users", "DontAskAboutUsers", false);
  TScriptedLogin login;
  form.SetLoginRunner(login.Runner());
  login.Answers = {User("Piet", ulPrinter)};
  ASSERT_TRUE(form.LoginAtStart());
  EXPECT_EQ(login.AskedAfterLogout, QList<bool>{false});
  EXPECT_EQ(MyApplication()->UserLevel, ulPrinter);
  EXPECT_EQ(MyApplication()->UserName, "Piet");
  EXPECT_FALSE(form.Action("LabelNewItem")->isEnabled());
  EXPECT_TRUE(form.Action("LabelUserLogoutItem")->isEnabled());

  // Log out: asked without automatic login; Cancel keeps the user.
  form.Action("LabelUserLogoutItem")->trigger();
  EXPECT_EQ(login.AskedAfterLogout.last(), true);
  EXPECT_EQ(MyApplication()->UserName, "Piet");
  login.Answers = {User("Dora", ulDesigner)};
  form.Action("LabelUserLogoutItem")->trigger();
  EXPECT_EQ(MyApplication()->UserLevel, ulDesigner);
  EXPECT_EQ(MyApplication()->UserName, "Dora");
  EXPECT_TRUE(form.Action("LabelNewItem")->isEnabled());

  // A login cancelled at start ends the program.
  EXPECT_FALSE(form.LoginAtStart());
}

// A login the run already took (for a print from the command line) is the start's login: no
// dialog asks again, and the level applies as after a login. Without users it is ignored.
TEST(UsersInTheMainWindow, ALoginAlreadyTakenIsNotAskedAgain) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  EnsureDesignerModules();
  TScriptedLogin login;
  form.SetLoginRunner(login.Runner());
  ASSERT_TRUE(form.LoginAtStart(User("Piet", ulPrinter)));
  EXPECT_EQ(MyApplication()->UserLevel, ulAdmin);
  EXPECT_TRUE(form.Action("LabelNewItem")->isEnabled());

  MyApplication()->GetIniFile()->WriteBool("Users", "DontAskAboutUsers", false);
  ASSERT_TRUE(form.LoginAtStart(User("Piet", ulPrinter)));
  EXPECT_TRUE(login.AskedAfterLogout.isEmpty());
  EXPECT_EQ(MyApplication()->UserLevel, ulPrinter);
  EXPECT_EQ(MyApplication()->UserName, "Piet");
  EXPECT_FALSE(form.Action("LabelNewItem")->isEnabled());
  EXPECT_TRUE(form.Action("LabelUserLogoutItem")->isEnabled());
}

TEST(UsersInTheMainWindow, LoggingOutAfterAPrintRunsOnlyTheLoginAndTheLevel) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  TMyIniFile* ini = MyApplication()->GetIniFile();
  ini->WriteBool("Users", "DontAskAboutUsers", false);
  ini->WriteInteger("Users", "AfterPrintingUserAction", 1);
  TScriptedLogin login;
  form.SetLoginRunner(login.Runner());
  login.Answers = {User("Piet", ulPrinter)};
  ASSERT_TRUE(form.LoginAtStart());
  ASSERT_TRUE(form.OpenLabel(TestEnv::Fixture("labels/drawn.xml")));
  const QStringList recentBefore(MyApplication()->LastOpenedFiles.begin(), MyApplication()->LastOpenedFiles.end());

  login.Answers = {User("Ola", ulPrinter)};
  form.UserPrinted();
  QTRY_COMPARE_WITH_TIMEOUT(login.AskedAfterLogout.size(), 2, 2000);
  // The login of the start, with automatic login, and nothing else of the start: no label is
  // opened again and nothing is printed again.
  EXPECT_EQ(login.AskedAfterLogout.last(), false);
  EXPECT_EQ(MyApplication()->UserName, "Ola");
  EXPECT_EQ(form.LabelWindows().size(), 1);
  EXPECT_EQ(QStringList(MyApplication()->LastOpenedFiles.begin(), MyApplication()->LastOpenedFiles.end()),
            recentBefore);
  EXPECT_FALSE(form.Action("LabelNewItem")->isEnabled());

  // Nothing follows the print of a user of another level.
  SetLevel(ulDesigner, true);
  form.UserPrinted();
  QTest::qWait(50);
  EXPECT_EQ(login.AskedAfterLogout.size(), 2);
}

TEST(UsersInTheMainWindow, ClosingAfterAPrintEndsTheProgram) {
  TUsersSettingsGuard guard;
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  MyApplication()->GetIniFile()->WriteInteger("Users", "AfterPrintingUserAction", 2);
  SetLevel(ulPrinter, false);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.UserPrinted();
  QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 2000);
}

TEST(UsersInTheMainWindow, UserNameObjectsShowWhoIsLoggedIn) {
  TUsersSettingsGuard guard;
  const QString folder = TestEnv::FreshFolder("user_name_label");
  QByteArray bytes = ReadAll(TestEnv::Fixture("labels/drawn.xml"));
  bytes.replace("<ObjectName>Title</ObjectName>", QString("<ObjectName>Użytkownik</ObjectName>").toUtf8());
  WriteAll(folder + "/user.xml", bytes);
  TDesignerUnderTest designer;
  TMainForm& form = *designer.MainForm;
  const auto userObjectText = [&] {
    for (TThermalObject* object : form.ActiveLabel()->Objects())
      if (object->ObjectName() == QString("Użytkownik")) return object->GetText();
    return QString("(none)");
  };
  // Without users the label keeps its own text.
  ASSERT_TRUE(form.OpenLabel(folder + "/user.xml"));
  EXPECT_EQ(userObjectText(), QString("Lot 42 / Żółć"));
  MyApplication()->GetIniFile()->WriteBool("Users", "DontAskAboutUsers", false);
  TScriptedLogin login;
  form.SetLoginRunner(login.Runner());
  login.Answers = {User("Anna", ulAdmin)};
  ASSERT_TRUE(form.LoginAtStart());
  EXPECT_EQ(userObjectText(), "Anna");
  EXPECT_EQ(form.ActiveLabel()->ThermalLabel().FUserName, "Anna");
}

}  // namespace
