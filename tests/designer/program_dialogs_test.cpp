// The program's own windows as the main window runs them: the start window's choice carried
// out, and the program options' effect on the label windows.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/my_application.h"
#include "app/ui/program_options_form.h"
#include "app/ui/start_form.h"
#include "designer/mdi_child.h"
#include "designer/program_dialogs.h"
#include "support/designer_test_env.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/widget_input.h"

namespace {

template <typename T>
void WhenModal(const std::function<void(T&)>& step) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, step] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      step(*dialog);
    }
  });
  poll->start();
}

TEST(ProgramDialogs, OkOnARecentFileOpensIt) {
  TDesignerUnderTest designer;
  InstallProgramDialogs(*designer.MainForm);
  const QString label = TestEnv::FreshFolder("start_recent") + "/recent.xml";
  ASSERT_TRUE(QFile::copy(TestEnv::Fixture("labels/drawn.xml"), label));
  TMyApplication& settings = *MyApplication();
  const auto saved = settings.LastOpenedFiles;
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

}  // namespace
