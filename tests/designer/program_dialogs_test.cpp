// The program's own windows as the main window runs them: the start window's choice carried
// out, and the program options' effect on the label windows.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/ui/print_button_dialogs.h"
#include "app/ui/program_options_form.h"
#include "app/ui/start_form.h"
#include "designer/mdi_child.h"
#include "designer/program_dialogs.h"
#include "document/scales/weight_thread.h"
#include "printers/ports/port_test_helpers.h"
#include "support/designer_test_env.h"
#include "support/modal_dialog_script.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

// Runs the program's modal windows through the main window and checks what the main window holds
// afterwards. A test installs the real dialogs, registers a script with WhenModal and only then
// calls Run, because Run does not come back until the window has been closed. The script finds the
// form by its type, operates its controls and ends with OK or Cancel. Settings are shared through
// the application object and the ini file, so the tests set the values they depend on first.
TEST(ProgramDialogs, OkOnARecentFileOpensIt) {
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  const QString label = TestEnv::FreshFolder("start_recent") + "/recent.xml";
  // QFile::copy refuses to overwrite, so the target has to lie in a fresh folder for the test to
  // be repeatable.
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("labels/drawn.xml"), label));
  TMyApplication& settings = *MyApplication();
  const auto saved = settings.LastOpenedFiles;
  // The path sits at index 1 behind an empty entry, and the script picks row 1. Rows must
  // therefore keep the numbering of this list, blanks included.
  settings.LastOpenedFiles = {"", label, "", ""};
  WhenModal<TStartForm>([](TStartForm& form) {
    Click(form.OpenLastLabelRBtn);
    form.LastLabelsListBox->setCurrentRow(1);
    Click(form.OKBtn);
  });
  EXPECT_TRUE(
      designer.MainForm->Dialogs().Run(TDesignerDialog::StartWindow, {designer.MainForm.get(), nullptr, nullptr}));
  ASSERT_NE(designer.MainForm->ActiveLabel(), nullptr);
  EXPECT_EQ(designer.MainForm->ActiveLabel()->Name(), label);
  settings.LastOpenedFiles = saved;
}

TEST(ProgramDialogs, TheOpenChoiceRunsTheOpenCommand) {
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  // The answer is queued before the start window runs, since the open command asks for a file
  // while Run is still active. The empty queue at the end proves that the question was really
  // asked.
  designer.Dialogs->OpenAnswers.push_back({TestEnv::Fixture("labels/drawn.xml")});
  WhenModal<TStartForm>([](TStartForm& form) {
    Click(form.OpenLabelRBtn);
    Click(form.OKBtn);
  });
  designer.MainForm->Dialogs().Run(TDesignerDialog::StartWindow, {designer.MainForm.get(), nullptr, nullptr});
  ASSERT_NE(designer.MainForm->ActiveLabel(), nullptr);
  EXPECT_TRUE(designer.Dialogs->OpenAnswers.empty());
}

TEST(ProgramDialogs, OkOfTheOptionsRereadsTheTrueTypeLook) {
  ScopedEnv env;
  env.Set("CUPS_SERVER", "127.0.0.1:9");  // no print server: the printer list is only PDF
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  // Without the key both read it as on, so OK without a change keeps how texts look.
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->DeleteKey("Settings", "TrueAutoLineBreaksImage");
  WhenModal<TProgramOptionsForm>([](TProgramOptionsForm& form) {
    // The check box is the inverse of TrueAutoLineBreaksImage: unchecked here goes with true in
    // the main window after OK.
    EXPECT_FALSE(form.AntialiasOnScreenTTChBox->isChecked());
    Click(form.OKBtn);
  });
  EXPECT_TRUE(
      designer.MainForm->Dialogs().Run(TDesignerDialog::ProgramSettings, {designer.MainForm.get(), nullptr, nullptr}));
  EXPECT_TRUE(designer.MainForm->TrueAutoLineBreaksImage);
  // The first pass leaves the box unchecked and expects true, the value already held; the second
  // checks it and expects false. Only the second shows that OK makes the main window take over a
  // changed value.
  for (const bool antialias : {false, true}) {
    WhenModal<TProgramOptionsForm>([antialias](TProgramOptionsForm& form) {
      form.AntialiasOnScreenTTChBox->setChecked(antialias);
      Click(form.OKBtn);
    });
    EXPECT_TRUE(designer.MainForm->Dialogs().Run(TDesignerDialog::ProgramSettings,
                                                 {designer.MainForm.get(), nullptr, nullptr}));
    EXPECT_EQ(designer.MainForm->TrueAutoLineBreaksImage, !antialias);
  }
}

TEST(ProgramDialogs, ConfirmedPrintButtonSettingsMoveTheRunningWatcherToTheNewPort) {
  if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is missing (scripts/deps.sh)";
  const QString folder = TestEnv::FreshFolder("button_restart_pty");
  QDir().mkpath(folder + "/first");
  QDir().mkpath(folder + "/second");
  // The pairs and the port mapping are declared before the designer, so they are destroyed after
  // it and the devices outlive the main window that uses them.
  PortTest::PtyPair first(folder + "/first");
  PortTest::PtyPair second(folder + "/second");
  if (!first.Ok() || !second.Ok()) GTEST_SKIP() << "socat did not make the pseudo-terminal pairs";
  PortTest::ComMapping com;
  ASSERT_TRUE(com.Map(first.A, "COM21"));
  ASSERT_TRUE(com.Map(second.A, "COM22"));

  ScopedEnv env;
  env.Set("CUPS_SERVER", "127.0.0.1:9");  // no print server: the printer list is only PDF
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);  // the main window's own stop and start
  // The watcher is started on the first port directly, so that confirming the settings has a
  // running one to move.
  designer.MainForm->StartPrintButtonWatcher("COM21");
  ASSERT_TRUE(designer.MainForm->PrintButtonWatcher());
  ASSERT_TRUE(designer.MainForm->PrintButtonWatcher()->PortOpened());
  EXPECT_EQ(TWeightThread::DeviceOfPort("COM21"), first.A);

  WhenModal<TProgramOptionsForm>([](TProgramOptionsForm& form) {
    // The inner script must be registered before ButtonBtn is clicked, because that click opens
    // the second modal window and returns only once it is closed.
    WhenModal<TButtonParamsForm>([](TButtonParamsForm& dialog) {
      // A click toggles the box, so it is made only when the box is off; otherwise it would switch
      // the button off.
      if (!dialog.ButtonPrintActiveCheckBox->isChecked()) Click(dialog.ButtonPrintActiveCheckBox);
      // Only the number is typed; the watcher's settings are expected to hold it as COM22.
      Type(dialog.PortNumberEdit, "22");
      Type(dialog.NumberOfLabelsEdit, "1");
      Click(dialog.OKBtn);
    });
    Click(form.ButtonBtn);
    Click(form.CancelBtn);  // the watcher moved when the button settings were confirmed
  });
  designer.MainForm->Dialogs().Run(TDesignerDialog::ProgramSettings, {designer.MainForm.get(), nullptr, nullptr});
  // The pointer is fetched again after the dialog, as a restart may have put another watcher
  // object in place of the first.
  TWeightThread* watcher = designer.MainForm->PrintButtonWatcher();
  ASSERT_TRUE(watcher);
  EXPECT_TRUE(watcher->Running());
  EXPECT_EQ(watcher->Settings().Port, "COM22");
  EXPECT_TRUE(watcher->PortOpened());
  EXPECT_EQ(TWeightThread::DeviceOfPort("COM22"), second.A);
  // Stops the watcher while its pseudo-terminal still exists.
  designer.MainForm->StopDevices();
}

}  // namespace
