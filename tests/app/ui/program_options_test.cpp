// The program options, the print-button settings and the language choice, driven as a user
// would, against a private installation.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <QLocale>
#include <gtest/gtest.h>

#include "app/global_tables.h"
#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/registry_settings.h"
#include "app/ui/print_button_dialogs.h"
#include "app/ui/program_options_form.h"
#include "app/user_messages.h"
#include "printers/printer_models.h"
#include "printers/th_printer_info.h"
#include "support/modal_dialog_script.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"
#include "support/widget_input.h"
#include "support/python.h"

namespace {

// The INI file as Python's RawConfigParser reads it: {section: {key: value}} (keys in lower
// case, as the parser gives them).
QJsonObject ParsedIni(const QString& path) {
  QProcess python;
  python.start(TestEnv::Python(), {"-c",
                                   "import configparser,json,sys\n"
                                   "p=configparser.RawConfigParser(strict=False)\n"
                                   "p.read(sys.argv[1],encoding='latin-1')\n"
                                   "print(json.dumps({s:dict(p[s]) for s in p.sections()}))",
                                   path});
  EXPECT_TRUE(python.waitForFinished(60000));
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool tables = [] {
      RegisterPrinterTables();
      InitGlobalTables();
      return true;
    }();
    (void)tables;
    f = UseFreshInstallation(env, "program_options");
    TRegistryItems items;
    items.Language = "EN";
    items.IniPathType = iptProgramFolder;
    items.CurrAppPath = CurrentAppFolder();
    ASSERT_TRUE(SetCurrentAppRegistrySettings(items));
    WriteAll(IniPath(), "[Settings]\n");
    previous = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      boxes.append(request.Text);
      if (answers.empty()) return request.DefaultResult;
      const TModalResult answer = answers.front();
      answers.pop_front();
      return answer;
    });
    CreateMyApplication();
    ASSERT_NE(MyApplication(), nullptr);
  }
  void TearDown() override {
    FreeMyApplication();
    LoadLanguage("EN");
    SetMessageBoxHandler(previous);
  }

  QString IniPath() const { return f.Program + "/Verolant.ini"; }
  TMyApplication& Settings() { return *MyApplication(); }
  TMyIniFile& Ini() { return *MyApplication()->GetIniFile(); }

  std::unique_ptr<TProgramOptionsForm> Open(TPrinters model = DefaultLastPrinter) {
    TProgramOptionsContext context;
    context.Model = model;
    context.RestartPrintButton = [this](bool active, const QString& port) { restarts.append({active, port}); };
    auto form = std::make_unique<TProgramOptionsForm>(Settings(), context);
    form->SystemPrinters = [] { return QStringList{"PDF", "Queue1"}; };
    form->OpenFolder = [this](const QString& folder) { opened.append(folder); };
    form->show();
    return form;
  }

  TestFolders f;
  ScopedEnv env;
  TMessageBoxHandler previous;
  QStringList boxes;
  std::deque<TModalResult> answers;
  QList<QPair<bool, QString>> restarts;
  QStringList opened;
};

TEST_F(ProgramOptionsTest, OkOnAnEmptyIniWritesTheDefaults) {
  auto form = Open();
  EXPECT_FALSE(form->OnlyOneInstanceCheckBox->isChecked());
  // A missing TrueAutoLineBreaksImage means on, as the main window reads it: smoothing is off.
  EXPECT_FALSE(form->AntialiasOnScreenTTChBox->isChecked());
  form->OnlyOneInstanceCheckBox->setChecked(true);  // a registry value, not in the INI
  Click(form->OKBtn);
  TRegistryItems items;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(items));
  EXPECT_TRUE(items.OnlyOneInstance);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  FreeMyApplication();  // writes the file
  const QJsonObject ini = ParsedIni(IniPath());
  const QJsonObject settings = ini["Settings"].toObject();
  const QJsonObject expected{{"showdbwindow", "1"},
                             {"startdatabase", ""},
                             {"databaseautomaticfiltering", "0"},
                             {"databaseaccuratefiltering", "1"},
                             {"databaselocatesearch", "1"},
                             {"globalheat", "0"},
                             {"globalheatvalue", "13"},
                             {"globalspeed", "0"},
                             {"globalspeedvalue", "3"},
                             {"globalwaitforpeeloff", "0"},
                             {"portwithlabel", "0"},
                             {"trueautolinebreaksimage", "1"},
                             {"selectasklisttext", "0"},
                             {"askbeforeeachlabelon", "0"},
                             {"defaultlabelfileformat", "3"},
                             {"resetbeforeprint", "0"},
                             {"resetprintjobs", "0"},
                             {"onscreenkeyboard", "0"},
                             {"driverusescopies", "0"},
                             {"openlastlabel", "0"},
                             {"wherelabels", "3"},
                             {"wheregraphics", "4"},
                             {"wheredatabase", "4"},
                             {"wheretemplates", "2"}};
  for (auto it = expected.begin(); it != expected.end(); ++it)
    EXPECT_EQ(settings[it.key()].toString(), it.value().toString()) << it.key().toStdString();
  EXPECT_FALSE(settings.contains("defaultdriver")) << "a printer nobody chose is not written";
  EXPECT_TRUE(settings["labelspath"].toString().endsWith('/'));
  const QJsonObject ean = ini["EAN128"].toObject();
  EXPECT_EQ(ean["incrementsscc"].toString(), "0");
  EXPECT_EQ(ean["ssccincrementdigits"].toString(), "4");
  EXPECT_EQ(ean["lastsscc"].toString(), "");
}

TEST_F(ProgramOptionsTest, OnlyOkWrites) {
  const std::vector<std::pair<const char*, std::function<void(TProgramOptionsForm&)>>> closers = {
      {"Cancel", [](TProgramOptionsForm& form) { Click(form.CancelBtn); }},
      {"Escape", [](TProgramOptionsForm& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
      {"close box", [](TProgramOptionsForm& form) { form.close(); }},
  };
  for (const auto& [name, close] : closers) {
    const QStringList before = Ini().GetStrings();
    auto form = Open();
    form->SSCCEnabledChBox->setChecked(true);
    form->ShowDBWindow->setChecked(false);
    close(*form);
    EXPECT_FALSE(form->isVisible()) << name;
    EXPECT_EQ(Ini().GetStrings(), before) << name;
  }
}

TEST_F(ProgramOptionsTest, DefaultDriverIsPresetAndWrittenOnlyWhenChosen) {
  Ini().WriteString("Settings", "DefaultDriver", "OfficeQueue");
  auto form = Open(pmDriver);
  EXPECT_EQ(form->DefaultDriver->currentText(), "OfficeQueue") << "a stored queue that is gone is still shown";
  Click(form->OKBtn);
  EXPECT_EQ(Ini().ReadString("Settings", "DefaultDriver", ""), "OfficeQueue");

  form = Open(pmDriver);
  form->DefaultDriver->setCurrentIndex(form->DefaultDriver->findText("PDF"));
  emit form->DefaultDriver->activated(form->DefaultDriver->currentIndex());
  Click(form->OKBtn);
  EXPECT_EQ(Ini().ReadString("Settings", "DefaultDriver", ""), "PDF");
}

// The speed shows the locale's decimal separator, as the print dialog shows it.
TEST_F(ProgramOptionsTest, StoredSpeedIsShownAndWrittenBack) {
  struct TCase {
    QLocale Locale;
    int Stored;
    QString Shown;
    int Written;
  };
  for (const TCase& c :
       {TCase{QLocale(QLocale::English), 36, "457.2", 36}, TCase{QLocale(QLocale::German), 36, "457,2", 36},
        TCase{QLocale(QLocale::English), 40, "76.2", 3}}) {
    QLocale::setDefault(c.Locale);
    Ini().WriteInteger("Settings", "GlobalSpeedValue", c.Stored);
    auto form = Open(pmZebZE511);
    EXPECT_EQ(form->PrintSpeedCBox->currentText(), c.Shown) << c.Stored;
    Click(form->OKBtn);
    EXPECT_EQ(Ini().ReadInteger("Settings", "GlobalSpeedValue", -9), c.Written) << c.Stored;
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(ProgramOptionsTest, SystemPrinterModelDisablesTheListsButKeepsTheirValues) {
  Ini().WriteInteger("Settings", "GlobalHeatValue", 25);
  Ini().WriteBool("Settings", "GlobalHeat", true);
  auto form = Open(pmDriver);
  EXPECT_FALSE(form->HeadHeatCBox->isEnabled());
  EXPECT_FALSE(form->GlobalHeadHeatCBox->isEnabled());
  EXPECT_FALSE(form->PrintSpeedCBox->isEnabled());
  EXPECT_FALSE(form->GlobalPrintSpeedCBox->isEnabled());
  EXPECT_EQ(form->HeadHeatCBox->count(), 30);
  EXPECT_EQ(form->HeadHeatCBox->currentText(), "25");
  Ini().WriteInteger("Settings", "GlobalHeatValue", 1);
  Click(form->OKBtn);
  EXPECT_EQ(Ini().ReadInteger("Settings", "GlobalHeatValue", 0), 25);
  EXPECT_TRUE(Ini().ReadBool("Settings", "GlobalHeat", false));
}

TEST_F(ProgramOptionsTest, BadSSCCAndEmptyFixedFoldersAreRefused) {
  struct TCase {
    const char* Name;
    std::function<void(TProgramOptionsForm&)> Set;
  };
  const std::vector<TCase> refused = {
      {"digits 0", [](TProgramOptionsForm& form) { Type(form.SSCCIncrementDigitsEdit, "0"); }},
      {"digits 18", [](TProgramOptionsForm& form) { Type(form.SSCCIncrementDigitsEdit, "18"); }},
      {"digits abc", [](TProgramOptionsForm& form) { Type(form.SSCCIncrementDigitsEdit, "abc"); }},
      {"SSCC too short", [](TProgramOptionsForm& form) { Type(form.SSCCValueEdit, "1234"); }},
      {"SSCC letters", [](TProgramOptionsForm& form) { Type(form.SSCCValueEdit, "1234567890123456A"); }},
      {"SSCC wrong check digit", [](TProgramOptionsForm& form) { Type(form.SSCCValueEdit, "123456789012345671"); }},
      {"fixed labels folder empty",
       [](TProgramOptionsForm& form) {
         auto& group = form.Group(TFolderGroupKind::Labels);
         group.Kinds->setCurrentIndex(group.Kinds->findData(lpFixed));
         group.Edit->clear();
       }},
      {"fixed INI folder empty",
       [](TProgramOptionsForm& form) {
         auto& group = form.Group(TFolderGroupKind::Ini);
         group.Kinds->setCurrentIndex(group.Kinds->findData(iptFixed));
         group.Edit->clear();
       }},
  };
  for (const TCase& c : refused) {
    const QStringList before = Ini().GetStrings();
    boxes.clear();
    auto form = Open();
    c.Set(*form);
    Click(form->OKBtn);
    EXPECT_TRUE(form->isVisible()) << c.Name;
    EXPECT_EQ(boxes.size(), 1) << c.Name;
    EXPECT_EQ(Ini().GetStrings(), before) << c.Name;
    EXPECT_EQ(Settings().IniPathType, iptProgramFolder) << c.Name;
  }
  // The accepted forms of the SSCC: 17 digits, and 18 with the right check digit.
  for (const QString sscc : {"12345678901234567", "123456789012345675"}) {
    auto form = Open();
    Type(form->SSCCIncrementDigitsEdit, "17");
    Type(form->SSCCValueEdit, sscc);
    Click(form->OKBtn);
    EXPECT_FALSE(form->isVisible()) << sscc.toStdString();
    EXPECT_EQ(Ini().ReadString("EAN128", "LastSSCC", ""), sscc);
    EXPECT_EQ(Ini().ReadString("EAN128", "SSCCIncrementDigits", ""), "17");
  }
}

TEST_F(ProgramOptionsTest, FolderEditsAreStoredAsTyped) {
  auto form = Open();
  auto& labels = form->Group(TFolderGroupKind::Labels);
  labels.Kinds->setCurrentIndex(labels.Kinds->findData(lpUserAppData));
  EXPECT_FALSE(labels.Edit->isEnabled());
  labels.Edit->clear();
  auto& graphics = form->Group(TFolderGroupKind::Graphics);
  graphics.Kinds->setCurrentIndex(graphics.Kinds->findData(gpFixed));
  EXPECT_TRUE(graphics.Edit->isEnabled());
  const QString missing = f.Root + "/pictures/new";
  Type(graphics.Edit, missing);
  answers = {mrYes};  // create the missing folder
  Click(form->OKBtn);
  EXPECT_EQ(Ini().ReadString("Settings", "LabelsPath", "x"), "") << "an empty edit is not the root folder";
  EXPECT_EQ(Ini().ReadInteger("Settings", "WhereLabels", -1), lpUserAppData);
  EXPECT_EQ(Ini().ReadString("Settings", "GraphicsPath", ""), missing + "/");
  EXPECT_EQ(Ini().ReadInteger("Settings", "WhereGraphics", -1), gpFixed);
  EXPECT_TRUE(QDir(missing).exists());
  EXPECT_EQ(Settings().GraphicsPath, missing + "/");
}

TEST_F(ProgramOptionsTest, FolderButtonOpensAnExistingFolderOrSaysItIsMissing) {
  auto form = Open();
  form->PageControl1->setCurrentIndex(1);
  EXPECT_TRUE(form->reFolderInfo->toPlainText().startsWith(GetLangText("strDefaultINIFolder")))
      << "the panel opens on the INI group";
  auto& templates = form->Group(TFolderGroupKind::Templates);
  QTest::mouseClick(templates.Box, Qt::LeftButton);
  EXPECT_TRUE(form->reFolderInfo->toPlainText().startsWith(GetLangText("strDefaultTemplateFolder")));
  templates.Kinds->setCurrentIndex(templates.Kinds->findData(tpFixed));
  Type(templates.Edit, f.Root);
  Click(templates.Button);
  EXPECT_EQ(opened, QStringList{f.Root});
  Type(templates.Edit, f.Root + "/nothing-here");
  Click(templates.Button);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(boxes, QStringList{GetLangText("strFolderNoExist")});
  // Without a label window the label's own folder has no place to open.
  auto& graphics = form->Group(TFolderGroupKind::Graphics);
  graphics.Kinds->setCurrentIndex(graphics.Kinds->findData(gpLabelPath));
  Click(graphics.Button);
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(boxes.size(), 1);
}

TEST_F(ProgramOptionsTest, ChangingTheIniKindMovesTheFileAndLaterKeysLandThere) {
  auto form = Open();
  auto& ini = form->Group(TFolderGroupKind::Ini);
  ini.Kinds->setCurrentIndex(ini.Kinds->findData(iptUserAppData));
  form->ShowDBWindow->setChecked(false);
  Click(form->OKBtn);
  const QString moved = f.User + "/Molvera/Verolant/Verolant.ini";
  EXPECT_EQ(Settings().IniPath, moved);
  EXPECT_EQ(Ini().FileName(), moved);
  FreeMyApplication();
  EXPECT_EQ(ParsedIni(moved)["Settings"].toObject()["showdbwindow"].toString(), "0");
  TRegistryItems items;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(items));
  EXPECT_EQ(items.IniPathType, iptUserAppData);
}

TEST_F(ProgramOptionsTest, LanguageChangeKeepsTheFolderKindsAndTranslates) {
  auto form = Open();
  const std::array<int, 5> picks = {iptUserAppData, lpProgramPath, gpUserAppData, dpFixed, tpUserAppData};
  for (size_t i = 0; i < picks.size(); ++i)
    form->FolderGroups[i].Kinds->setCurrentIndex(form->FolderGroups[i].Kinds->findData(picks[i]));
  WhenModal<TChooseLanguageForm>([](TChooseLanguageForm& dialog) {
    dialog.LanguagesCBox->setCurrentIndex(dialog.LanguagesCBox->findData("DE"));
    Click(dialog.OKBtn);
  });
  Click(form->ChooseLanguageBtn);
  for (size_t i = 0; i < picks.size(); ++i) EXPECT_EQ(form->FolderGroups[i].Kinds->currentData().toInt(), picks[i]);
  EXPECT_EQ(form->PageControl1->tabText(0), "Allgemein");
  EXPECT_EQ(form->LanguageLbl->text(), LanguageName("DE"));
  EXPECT_TRUE(form->windowTitle().startsWith("Programmeinstellungen - "));
  TRegistryItems items;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(items));
  EXPECT_EQ(items.Language, "DE");
  EXPECT_EQ(Settings().Language, "DE");
}

// "Choose language" shows the dialog in the new language at once; Cancel stores nothing, so
// the language the program had comes back, in the registry, the settings and the texts.
TEST_F(ProgramOptionsTest, CancelTakesBackALanguageChosenMeanwhile) {
  ASSERT_EQ(GetLangText("strCancel"), "Cancel");
  bool cancelled = false;
  WithModalDialog<TProgramOptionsForm>(
      [&] { cancelled = !ShowProgramOptions(Settings(), TProgramOptionsContext{}, nullptr); },
      [](TProgramOptionsForm& form) {
        WhenModal<TChooseLanguageForm>([](TChooseLanguageForm& dialog) {
          dialog.LanguagesCBox->setCurrentIndex(dialog.LanguagesCBox->findData("DE"));
          Click(dialog.OKBtn);
        });
        Click(form.ChooseLanguageBtn);
        EXPECT_EQ(form.LanguageLbl->text(), LanguageName("DE"));
        EXPECT_EQ(form.CancelBtn->text(), "Abbrechen");
        Click(form.CancelBtn);
      });
  EXPECT_TRUE(cancelled);
  TRegistryItems items;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(items));
  EXPECT_EQ(items.Language, "EN");
  EXPECT_EQ(Settings().Language, "EN");
  EXPECT_EQ(GetLangText("strCancel"), "Cancel");
}

TEST_F(ProgramOptionsTest, ShortRegistryLanguageMeansPolish) {
  for (const QString stored : {"", "E"}) {
    TRegistryItems items;
    ASSERT_TRUE(GetCurrentAppRegistrySettings(items));
    items.Language = stored;
    ASSERT_TRUE(SetCurrentAppRegistrySettings(items));
    TChooseLanguageForm form(&Settings());
    EXPECT_EQ(form.LanguagesCBox->currentData().toString(), "PL") << stored.toStdString();
  }
}

TEST_F(ProgramOptionsTest, PrintButtonSettingsAreCheckedAndRestartTheWatcher) {
  struct TCase {
    QString Port;
    QString Labels;
  };
  for (const TCase& c : {TCase{"abc", "1"}, TCase{"0", "1"}, TCase{"-1", "1"}, TCase{"257", "1"}, TCase{"3", "0"},
                         TCase{"3", "10000"}, TCase{"3", "x"}}) {
    boxes.clear();
    TButtonParamsForm form(Ini());
    form.show();
    Click(form.ButtonPrintActiveCheckBox);
    Type(form.PortNumberEdit, c.Port);
    Type(form.NumberOfLabelsEdit, c.Labels);
    Click(form.OKBtn);
    EXPECT_TRUE(form.isVisible()) << c.Port.toStdString() << " " << c.Labels.toStdString();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_FALSE(Ini().ValueExists("PrintButton", "Port"));
  }

  // Through the options: OK of the button dialog restarts the watcher on the new port.
  auto options = Open();
  WhenModal<TButtonParamsForm>([](TButtonParamsForm& dialog) {
    Click(dialog.ButtonPrintActiveCheckBox);
    Type(dialog.PortNumberEdit, "7");
    Type(dialog.NumberOfLabelsEdit, "12");
    Click(dialog.OKBtn);
  });
  Click(options->ButtonBtn);
  ASSERT_EQ(restarts.size(), 1);
  EXPECT_TRUE(restarts[0].first);
  EXPECT_EQ(restarts[0].second, "COM7");
  EXPECT_TRUE(Ini().ReadBool("PrintButton", "Active", false));
  EXPECT_EQ(Ini().ReadString("PrintButton", "Port", ""), "7");
  EXPECT_EQ(Ini().ReadString("PrintButton", "LabelsQuantity", ""), "12");

  WhenModal<TButtonParamsForm>([](TButtonParamsForm& dialog) { Click(dialog.CancelBtn); });
  Click(options->ButtonBtn);
  EXPECT_EQ(restarts.size(), 1) << "Cancel leaves the watcher alone";
}

}  // namespace
