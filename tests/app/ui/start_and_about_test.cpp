// The start window and the about box.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "app/file_routines.h"
#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/os_release.h"
#include "app/ui/about_box.h"
#include "app/ui/start_form.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"

namespace {

class StartFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLanguage("EN");
    ini = std::make_unique<TMyIniFile>(TestEnv::FreshFolder("start_form") + "/Verolant.ini");
  }
  std::unique_ptr<TMyIniFile> ini;
  std::array<QString, 4> recent{"/labels/first.vlx", "", "/labels/third.vlx", ""};
};

TEST_F(StartFormTest, TheLevelAndTheLastOptionChooseTheFirstChoice) {
  struct TCase {
    TUserLevel Level;
    int Stored;  // -1: no key
    const char* Checked;
    bool NewEnabled;
  };
  const TCase cases[] = {
      {ulAdmin, -1, "new", true},      {ulDesigner, 1, "template", true}, {ulAdmin, 3, "recent", true},
      {ulAdmin, 7, "new", true},       {ulPrinter, 0, "open", false},     {ulBlocked, 1, "open", false},
      {ulPrinter, 3, "recent", false},
  };
  for (const TCase& c : cases) {
    ini->EraseSection("Settings");
    if (c.Stored >= 0) ini->WriteInteger("Settings", "LastStartWindowOption", c.Stored);
    TStartForm form(*ini, c.Level, recent, "Verolant");
    const std::map<QString, QRadioButton*> buttons = {{"new", form.NewLabelRBtn},
                                                      {"template", form.NewLabelFromTemplateRBtn},
                                                      {"open", form.OpenLabelRBtn},
                                                      {"recent", form.OpenLastLabelRBtn}};
    const std::string name = std::to_string(c.Level) + "/" + std::to_string(c.Stored);
    EXPECT_TRUE(buttons.at(c.Checked)->isChecked()) << name;
    EXPECT_EQ(form.NewLabelRBtn->isEnabled(), c.NewEnabled) << name;
    EXPECT_EQ(form.NewLabelFromTemplateRBtn->isEnabled(), c.NewEnabled) << name;
    EXPECT_EQ(form.LastLabelsListBox->isEnabled(), QString(c.Checked) == "recent") << name;
    // The wizard builds a new label, so its box follows the new-label choice.
    EXPECT_EQ(form.BandWizardCheckBox->isEnabled(), QString(c.Checked) == "new") << name;
  }
}

TEST_F(StartFormTest, CancelWritesTheOptionAndOkAlsoTheWizardBox) {
  {
    TStartForm form(*ini, ulAdmin, recent, "Verolant");
    form.show();
    Click(form.OpenLabelRBtn);
    Click(form.CancelBtn);
  }
  EXPECT_EQ(ini->ReadInteger("Settings", "LastStartWindowOption", -1), 2);
  EXPECT_FALSE(ini->ValueExists("Settings", "BandWizard"));
  TStartForm form(*ini, ulAdmin, recent, "Verolant");
  form.show();
  Click(form.OpenLastLabelRBtn);
  form.LastLabelsListBox->setCurrentRow(2);
  Click(form.OKBtn);
  EXPECT_EQ(ini->ReadInteger("Settings", "LastStartWindowOption", -1), 3);
  EXPECT_TRUE(ini->ValueExists("Settings", "BandWizard"));
  EXPECT_EQ(form.Choice(), TStartChoice::Recent);
  EXPECT_EQ(form.SelectedRecentFile(), "/labels/third.vlx");
}

TEST_F(StartFormTest, ALongRecentPathLosesItsMiddleButOpensWhole) {
  const QString longPath = "/srv/labels/" + QString("very-long-folder-name/").repeated(12) + "label.vlx";
  recent[0] = longPath;
  TStartForm form(*ini, ulAdmin, recent, "Verolant");
  form.show();
  const QString shown = form.LastLabelsListBox->item(0)->text();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("/srv/"));
  EXPECT_TRUE(shown.endsWith("label.vlx")) << shown.toStdString();
  EXPECT_EQ(form.LastLabelsListBox->count(), 4) << "empty entries keep their lines";
  EXPECT_EQ(form.SelectedRecentFile(), longPath);
  EXPECT_EQ(form.WelcomeText->text(), "Verolant - welcome! Please select one of the following options:");
}

TEST(AboutBox, ShowsTheVersionAndTheSystemsPrettyName) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder("about_box");
  WriteAll(folder + "/os-release", "NAME=\"Test Linux\"\nPRETTY_NAME=\"Test Linux 12 (\\\"bookworm\\\")\"\nID=test\n");
  TAboutBox box("Verolant", folder + "/os-release");
  EXPECT_EQ(box.windowTitle(), "About");
  EXPECT_EQ(box.ProductName->text(), "Verolant");
  EXPECT_EQ(box.Version->text(), " Version " + ProgramVersionString() + " for Linux Test Linux 12 (\"bookworm\")");
  EXPECT_FALSE(box.Image1->pixmap().isNull());
}

TEST(AboutBox, TheHiddenDeveloperButtonTellsEachScreensResolutionInPlainBoxes) {
  LoadLanguage("EN");
  TAboutBox box("Verolant", TestEnv::FreshFolder("about_box_dpi") + "/os-release");
  box.show();
  EXPECT_FALSE(box.Button2->isVisible());
  QList<TMessageBoxRequest> shown;
  const TMessageBoxHandler previous = SetMessageBoxHandler([&shown](const TMessageBoxRequest& request) {
    shown.append(request);
    return mrOk;
  });
  box.Button2->click();
  SetMessageBoxHandler(previous);
  // The primary screen, the window's screen, then every screen.
  const QList<QScreen*> screens = QGuiApplication::screens();
  ASSERT_EQ(shown.size(), 2 + screens.size());
  const auto ppi = [](const QScreen* screen) { return QString::number(Delphi::Round(screen->logicalDotsPerInch())); };
  EXPECT_EQ(shown[0].Text, ppi(QGuiApplication::primaryScreen()));
  EXPECT_EQ(shown[1].Text, ppi(box.screen()));
  for (int i = 0; i < screens.size(); ++i) EXPECT_EQ(shown[2 + i].Text, ppi(screens[i]));
  for (const TMessageBoxRequest& request : shown) {
    EXPECT_TRUE(request.Caption.isEmpty());
    EXPECT_GT(request.Text.toInt(), 0);
  }
}

TEST(OsRelease, ValuesAreUnquotedAsTheShellWould) {
  const std::pair<QString, QString> cases[] = {
      {"Debian GNU/Linux 12", "Debian GNU/Linux 12"},
      {"\"Debian GNU/Linux 12 (bookworm)\"", "Debian GNU/Linux 12 (bookworm)"},
      {"'Fedora Linux 40'", "Fedora Linux 40"},
      {"\"a \\\"quoted\\\" \\\\ name\"", "a \"quoted\" \\ name"},
  };
  for (const auto& [raw, value] : cases) EXPECT_EQ(UnquoteOsReleaseValue(raw), value) << raw.toStdString();
  EXPECT_EQ(OsPrettyName(TestEnv::FreshFolder("no_os_release") + "/os-release"), "");
}

}  // namespace
