/*
 * Checks the application object across its whole life: finding or creating the program INI,
 * reading and clamping its settings, moving the file, and resolving folders. A test prepares files
 * and registry entries first, because CreateMyApplication decides from them which INI to use;
 * afterwards it inspects the object that MyApplication returns. Message boxes and questions go to
 * handlers set by the tests, so the count and text of boxes serve as evidence of what a user would
 * have been told. Since the application object and the handlers are process-wide, the teardown
 * puts them back after each test.
 */
#include "app/my_application.h"

#include "app/global_tables.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/my_ini_file.h"
#include "app/registry_settings.h"
#include "app/user_messages.h"
#include "platform/registry.h"
#include "support/scoped_env.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Gives each test a fresh installation with its own folders and a recorder for message boxes.
// Tests that need a certain starting state must build it before they call CreateMyApplication.
class MyApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobalTables();
    f = UseFreshInstallation(env, "my_application");
    // A value inherited from the shell would take the place of the default port name and spoil the
    // port checks, as PortAndPortNameRules shows.
    env.Unset("VLOPORTNAME");
    // The handler reads answer at the time of each box, so a test may change the reply between two
    // calls. It captures this, which is why TearDown must put the previous handler back before the
    // fixture is destroyed.
    previousHandler = SetMessageBoxHandler([this](const TMessageBoxRequest& request) {
      boxes.push_back(request);
      return answer;
    });
  }

  void TearDown() override {
    // Releasing comes first, while the recorder is still installed, because the release may write
    // the INI and report a failure in a box. The call must also cope with a test that has already
    // released the application.
    FreeMyApplication();
    // The choice and restart handlers capture locals of a test body by reference, so they must not
    // stay installed for the next test.
    SetIniChoiceHandler(nullptr);
    SetRestartHandler(nullptr);
    // The fixture INI switches the exception file on for the whole process; without this,
    // exceptions in later tests would still go to this installation's log.
    SetExceptionFileTarget(false, QString());
    SetMessageBoxHandler(previousHandler);
  }

  QString CommonIni() const { return f.Common + "/Molvera/Verolant/Verolant.ini"; }

  // A registry key of this installation saying where its INI lies.
  void StoreIniLocation(TINIPathType type, const QString& fixed = QString()) {
    // The items are read before three of them are changed, so the others keep what the read gave.
    // Its result is not checked because tests call this helper before the installation has a key.
    // The ASSERT below leaves only this helper, not the calling test.
    TRegistryItems items;
    GetCurrentAppRegistrySettings(items);
    items.Language = "EN";
    items.IniPathType = type;
    items.IniPathFixed = fixed;
    ASSERT_TRUE(SetCurrentAppRegistrySettings(items));
  }

  // The INI and its stored location must both be in place before the start, otherwise the program
  // would search for a file and ask or warn. The returned reference ends with FreeMyApplication.
  TMyApplication& StartWithFixture(const QString& fixture) {
    WriteAll(f.Program + "/Verolant.ini", ReadAll(TestEnv::Fixture("ini/" + fixture)));
    StoreIniLocation(iptProgramFolder);
    CreateMyApplication();
    return *MyApplication();
  }

  // Lists the subkeys under the product key, one for each installation that has started. If the
  // product key cannot be opened the list is empty.
  static QStringList InstallationKeys() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QStringList names;
    if (reg.OpenKeyReadOnly(ProductRegistryKey())) reg.GetKeyNames(names);
    return names;
  }

  // Gathers the texts in the order the boxes appeared, so one comparison checks wording, number
  // and sequence.
  QStringList BoxTexts() const {
    QStringList texts;
    for (const auto& box : boxes) texts << box.Text;
    return texts;
  }

  TestFolders f;
  ScopedEnv env;
  TMessageBoxHandler previousHandler;
  std::vector<TMessageBoxRequest> boxes;
  // What every recorded box returns; mrOk unless a test sets something else.
  TModalResult answer = mrOk;
};

// With neither key nor INI present, the start settles on the common data folder, creates the file
// there and warns once. The second half starts again to show that the decision was stored.
TEST_F(MyApplicationTest, FirstStartCreatesKeyAndDefaultIniWithOneWarning) {
  CreateMyApplication();
  ASSERT_NE(MyApplication(), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // If the language were not loaded, empty texts on both sides could let the caption comparison
  // below pass.
  EXPECT_FALSE(GetLangText("strWarning").isEmpty()) << "the language was loaded first";
  EXPECT_EQ(boxes[0].Caption, GetLangText("strWarning"));
  EXPECT_EQ(boxes[0].Icon, TMsgIcon::Warning);
  QString expected = GetLangText("strINISearch_UseDefaultFile");
  expected.replace("%s", CommonIni());
  EXPECT_EQ(boxes[0].Text, expected);
  // Needed besides the equality above: had the language text no %s, the replacement would change
  // nothing and both sides would still agree without naming the path.
  EXPECT_TRUE(boxes[0].Text.contains(CommonIni()));

  EXPECT_EQ(MyApplication()->IniPath, CommonIni());
  EXPECT_EQ(MyApplication()->IniPathType, iptCommonAppData);
  EXPECT_TRUE(QFile::exists(CommonIni()));
  const QStringList keys = InstallationKeys();
  ASSERT_EQ(keys.size(), 1);
  EXPECT_TRUE(QRegularExpression("^\\d{14}_001$").match(keys[0]).hasMatch()) << keys[0].toStdString();
  TRegistryItems stored;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(stored));
  EXPECT_EQ(stored.IniPathType, iptCommonAppData);

  // Release and creation within one process stand for a second program start. The box count
  // staying at 1 and the single key show that neither the search nor the registration was
  // repeated.
  FreeMyApplication();
  EXPECT_EQ(MyApplication(), nullptr);
  CreateMyApplication();
  EXPECT_EQ(boxes.size(), 1u) << "the stored location is used without asking again";
  EXPECT_EQ(MyApplication()->IniPath, CommonIni());
  EXPECT_EQ(InstallationKeys().size(), 1);
}

// A file found by the search is not taken silently: the choice handler gets the candidates and its
// answer is what the registry keeps.
TEST_F(MyApplicationTest, FoundFileIsOfferedAndTheChoiceIsStored) {
  WriteAll(f.Program + "/Verolant.ini", "[Settings]\nPortName=LPT2:\n");
  QStringList offered;
  SetIniChoiceHandler([&](const QString& program, const QString& common,
                          const QString& user) -> std::optional<std::pair<TINIPathType, QString>> {
    offered = {program, common, user};
    return std::make_pair(iptProgramFolder, program);
  });
  CreateMyApplication();
  // The handler gets one path per place, and an empty string where no file was found. Here only
  // the program folder holds one, so the other two are empty.
  EXPECT_EQ(offered, QStringList({f.Program + "/Verolant.ini", "", ""}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(MyApplication()->IniPathType, iptProgramFolder);
  // This value occurs only in the file written above, so it proves that the chosen INI was really
  // read.
  EXPECT_EQ(MyApplication()->PortName, "LPT2:");
  TRegistryItems stored;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(stored));
  EXPECT_EQ(stored.IniPathType, iptProgramFolder);
}

// Returning nullopt means that no candidate was chosen. The start then behaves as if nothing had
// been found: common location, one warning, although the user folder holds a file.
TEST_F(MyApplicationTest, DeclinedChoiceFallsBackToDefaultWithWarning) {
  WriteAll(f.User + "/Molvera/Verolant/Verolant.ini", "[Settings]\n");
  int asked = 0;
  SetIniChoiceHandler(
      [&](const QString&, const QString&, const QString& user) -> std::optional<std::pair<TINIPathType, QString>> {
        ++asked;
        EXPECT_FALSE(user.isEmpty());
        return std::nullopt;
      });
  CreateMyApplication();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(MyApplication()->IniPath, CommonIni());
  EXPECT_EQ(boxes.size(), 1u);
}

// The registry key belongs to the program folder, so a second folder on the same machine must get
// its own key and leave the first one alone.
TEST_F(MyApplicationTest, TwoInstallationsKeepTheirOwnKeys) {
  CreateMyApplication();
  FreeMyApplication();
  const QString other = f.Program + "-second";
  QDir().mkpath(other);
  // Pointing the program folder elsewhere makes the next start a different installation. The
  // folder is created beforehand, and it holds no INI, hence the empty program path in the
  // handler.
  env.Set("VEROLANT_PROGRAM_DIR", other);
  // The second installation finds the first one's INI in common data and is offered it.
  int asked = 0;
  SetIniChoiceHandler([&](const QString& program, const QString& common,
                          const QString&) -> std::optional<std::pair<TINIPathType, QString>> {
    ++asked;
    EXPECT_TRUE(program.isEmpty());
    return std::make_pair(iptCommonAppData, common);
  });
  CreateMyApplication();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(boxes.size(), 1u) << "only the first installation's first start warns";
  EXPECT_EQ(InstallationKeys().size(), 2);
  TRegistryItems second;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(second));
  // Reading the settings back must give the entry whose path is the second folder; the first
  // installation's key would show f.Program.
  EXPECT_EQ(second.CurrAppPath, other);
}

// Only the old file name exists although the registry points to the program folder. The start must
// rename the file rather than create an empty one beside it, which would lose the COM4: setting.
TEST_F(MyApplicationTest, OldIniNameInProgramFolderIsRenamedAndUsed) {
  WriteAll(f.Program + "/ravonel.ini", "[Settings]\nPortName=COM4:\n");
  StoreIniLocation(iptProgramFolder);
  CreateMyApplication();
  EXPECT_EQ(MyApplication()->IniPath, f.Program + "/Verolant.ini");
  EXPECT_EQ(MyApplication()->PortName, "COM4:");
  EXPECT_FALSE(QFile::exists(f.Program + "/ravonel.ini"));
  EXPECT_TRUE(boxes.empty());
}

// The typed helper can store only a TINIPathType, so the number 12 is written over its entry
// directly.
TEST_F(MyApplicationTest, StoredLocationOutOfRangeUsesProgramFolderAndSaysSo) {
  // This call is there to create the key; the OpenKey below passes false and therefore does not
  // create one.
  StoreIniLocation(iptUnknown);
  QString key;
  ASSERT_TRUE(GetCurrentAppRegistryKey(key));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, false));
    reg.WriteInteger("IniPathType", 12);
  }
  CreateMyApplication();
  EXPECT_TRUE(MyApplication()->IniPathChangedToDefault);
  // A stored value that cannot be understood leads to the program folder, unlike a first start,
  // which settles on common data. IniPathChangedToDefault is how the caller learns of it.
  EXPECT_EQ(MyApplication()->IniPathType, iptProgramFolder);
  EXPECT_EQ(MyApplication()->IniPath, f.Program + "/Verolant.ini");
}

// IniPathFixed holds the full file name, not just a folder. Neither shared nor cfg exists at the
// start, so both levels have to be made, and no box appears because the location was already
// decided.
TEST_F(MyApplicationTest, FixedLocationIsCreatedWhenMissing) {
  const QString fixed = f.Root + "/shared/cfg/Verolant.ini";
  StoreIniLocation(iptFixed, fixed);
  CreateMyApplication();
  EXPECT_EQ(MyApplication()->IniPathType, iptFixed);
  EXPECT_EQ(MyApplication()->IniPath, fixed);
  EXPECT_EQ(MyApplication()->IniPathFixed, fixed);
  EXPECT_TRUE(QDir(f.Root + "/shared/cfg").exists());
  EXPECT_TRUE(boxes.empty());
}

// One start with a prepared INI checks the settings as a whole, so the expected values below and
// the fixture file have to be changed together.
TEST_F(MyApplicationTest, FixtureSettingsAreReadWithClampingAndWarnings) {
  TMyApplication& app = StartWithFixture("settings.ini");
  const QString changed = GetLangText("strChangedToDefaultValue") + " ";
  // Each box names the type whose stored value was replaced. Two boxes in this order mean that the
  // other settings, the clamped port included, were read without a warning.
  EXPECT_EQ(BoxTexts(), QStringList({changed + "TLabelFileFormat", changed + "TPrinters"}));

  EXPECT_EQ(app.LastPrinter, DefaultLastPrinter);
  EXPECT_EQ(app.DefaultLabelFileFormat, lffVlxOnly);
  EXPECT_EQ(app.WhereLabels, lpFixed) << "a plain integer read keeps the low byte";
  EXPECT_EQ(app.Port, 5);
  EXPECT_EQ(app.PortName, "COM2:");
  EXPECT_EQ(app.FCutting, cutOff) << "the cutting words compare with their letter case";
  EXPECT_EQ(app.FCutNumber, 4);
  EXPECT_EQ(app.PaperKind, 1);
  EXPECT_TRUE(app.OpenLastLabel);
  EXPECT_TRUE(app.FastDatabasePrinting());
  EXPECT_EQ(app.LastOpenedFiles[0], "/labels/a.vlx");
  EXPECT_EQ(app.LastOpenedFiles[2], "");
  EXPECT_EQ(app.LabelsPath, f.Program + "/");
  EXPECT_EQ(app.AppName, "Verolant");

  // The loop indexes three entries, so a shorter list has to end the test here instead of being
  // read past its end.
  ASSERT_EQ(app.DefinedPrintersList.size(), 3u);
  const struct {
    const char* name;
    int model;
    const char* port;
    bool global;
  } printers[] = {{"First", 33, "COM1:", false},
                  {"Second", 39, "TCP_10.0.0.5", true},
                  {"Third", static_cast<int>(DefaultPrinterInfoModel), "LPT1:", false}};
  for (size_t i = 0; i < 3; ++i) {
    const TPrinterInfo& p = *app.DefinedPrintersList[i];
    EXPECT_EQ(p.PrinterName, printers[i].name);
    EXPECT_EQ(static_cast<int>(p.Model), printers[i].model) << printers[i].name;
    EXPECT_EQ(p.PortName, printers[i].port);
    EXPECT_EQ(p.IsGlobal, printers[i].global) << printers[i].name;
    EXPECT_EQ(p.OpePrintOutOffset, 0);
  }

  const TSaveToLogSettings& log = app.SaveToLogSettings;
  EXPECT_TRUE(log.FSaveToLogEnabled);
  EXPECT_TRUE(log.FLogToTextEnabled) << "enabled without the key logs to a text file";
  EXPECT_EQ(log.FLogFilename, "/var/log/labels.csv");
  EXPECT_EQ(log.FLogDatabaseType, "file");
  EXPECT_EQ(log.FLogDatabaseProtocol, "ado");
  EXPECT_EQ(log.FLogDividingChar, ";");
  EXPECT_EQ(log.FLogDelimitingChar, "\"");
  ASSERT_EQ(log.FSaveToLogList.size(), 2u) << "the items stop at the first number with neither key";
  EXPECT_EQ(log.FSaveToLogList[0].ID, 20001);
  EXPECT_EQ(log.FSaveToLogList[0].Name, "Weight");
  EXPECT_EQ(log.FSaveToLogList[0].FieldName, "weight_col");
  EXPECT_EQ(log.FSaveToLogList[1].ID, 10002);

  // Log and archive share one type but have their own values: the log goes to a text file, the
  // archive to a database. Mixing up their sections would show here.
  const TSaveToLogSettings& archive = app.SaveToArchiveSettings;
  EXPECT_TRUE(archive.FSaveToLogEnabled);
  EXPECT_FALSE(archive.FLogToTextEnabled);
  EXPECT_TRUE(archive.FLogToDatabase);
  EXPECT_EQ(archive.FLogDatabaseProtocol, "sqlite-3");
  ASSERT_EQ(archive.FSaveToLogList.size(), 1u);
  EXPECT_EQ(archive.FSaveToLogList[0].ID, 20001) << "an identifier that is no number names the object";

  // What labels read of it through the settings interface.
  const IProgramSettings& settings = app;
  // The values must equal the fields checked above, printer, cut number and cutting, because the
  // interface is only another view of the same object.
  const std::optional<TNewLabelDefaults> start = settings.NewLabelDefaults();
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(start->Printer, DefaultLastPrinter);
  EXPECT_EQ(start->CutNumber, 4);
  EXPECT_EQ(start->Cutting, cutOff);
  EXPECT_TRUE(settings.PrintLogEnabled());
  EXPECT_EQ(settings.CustomerOptions().QVCounter, app.QVCounter);
  // Comparing addresses shows that the caller gets the application's own list and not a copy, so
  // later changes to it are seen on both sides.
  EXPECT_EQ(app.DefinedPrinters(), &app.DefinedPrintersList);

  // [Debugging] SaveExceptionToFile switched the exception file on, beside the program.
  EMyException probe("probe message");
  EXPECT_TRUE(ReadAll(f.Program + "/errors.log").contains("probe message"));
}

// The INI object is changed in memory and ReadDefinedPrintersFromIni reads it again. Despite its
// name that method also refreshes the port, port name and cutting, so no restart is needed between
// the cases.
TEST_F(MyApplicationTest, PortAndPortNameRules) {
  TMyApplication& app = StartWithFixture("settings.ini");
  TMyIniFile& ini = *app.GetIniFile();
  // Ports 1 to 6 are accepted, with both ends tested. Just outside, 0 and 7 give 5, and so do -1
  // and a text that is no number.
  const struct {
    const char* stored;
    int port;
  } ports[] = {{"0", 5}, {"7", 5}, {"1", 1}, {"6", 6}, {"-1", 5}, {"x", 5}};
  for (const auto& c : ports) {
    ini.WriteString("Settings", "Port", c.stored);
    app.ReadDefinedPrintersFromIni();
    EXPECT_EQ(app.Port, c.port) << c.stored;
  }
  ini.DeleteKey("Settings", "PortName");
  app.ReadDefinedPrintersFromIni();
  EXPECT_EQ(app.PortName, "LPT1:");

  // The PortName key stays deleted from here on, so the variable is what supplies the name. Set
  // but empty, it counts as absent and LPT1: returns.
  env.Set("VLOPORTNAME", "COM3:");
  app.ReadDefinedPrintersFromIni();
  EXPECT_EQ(app.PortName, "COM3:");
  env.Set("VLOPORTNAME", "");
  app.ReadDefinedPrintersFromIni();
  EXPECT_EQ(app.PortName, "LPT1:");

  const struct {
    const char* word;
    TCutting cutting;
  } cuttings[] = {
      {"After job", cutAfterJob}, {"After labels", cutAfterLabels}, {"after labels", cutOff}, {"Off", cutOff}};
  // Only the exact spelling counts: "After labels" selects cutAfterLabels, while "after labels"
  // ends as cutOff like an unknown word.
  for (const auto& c : cuttings) {
    ini.WriteString("Label", "Cutting", c.word);
    app.ReadDefinedPrintersFromIni();
    EXPECT_EQ(app.FCutting, c.cutting) << c.word;
  }
}

TEST_F(MyApplicationTest, LastOpenedFilesMoveToFront) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  // The list always has four places. A known name moves to the front and those before it shift
  // down, so adding b gives b, a, c, d. A new name pushes out the last one, so e then drops d. A
  // name already in front changes nothing.
  app.LastOpenedFiles = {"a", "b", "c", "d"};
  app.AddToLastOpenedFiles("b");
  EXPECT_EQ(app.LastOpenedFiles, (std::array<QString, 4>{"b", "a", "c", "d"}));
  app.AddToLastOpenedFiles("e");
  EXPECT_EQ(app.LastOpenedFiles, (std::array<QString, 4>{"e", "b", "a", "c"}));
  app.AddToLastOpenedFiles("c");
  EXPECT_EQ(app.LastOpenedFiles, (std::array<QString, 4>{"c", "e", "b", "a"}));
  app.AddToLastOpenedFiles("c");
  EXPECT_EQ(app.LastOpenedFiles, (std::array<QString, 4>{"c", "e", "b", "a"}));
  app.AddToLastOpenedFiles("C");
  EXPECT_EQ(app.LastOpenedFiles, (std::array<QString, 4>{"C", "c", "e", "b"})) << "names compare exactly";
}

TEST_F(MyApplicationTest, ErrorLogOnlyWithDebug) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  EXPECT_EQ(app.ErrorLogFilename, f.Program + "/errors.log");
  // With Debug off even the file must not appear; checking only its content would miss an empty
  // log.
  app.Debug = false;
  app.SaveToErrorLog("hidden");
  EXPECT_FALSE(QFile::exists(app.ErrorLogFilename));

  app.Debug = true;
  app.SaveToErrorLog("first line");
  const QString other = f.Root + "/other.log";
  // The second argument names another log file and arrives in single quotes, which must be
  // stripped before the file is opened.
  app.SaveToErrorLog("elsewhere", "'" + other + "'");
  // This is read after the second message was written. The pattern covers the whole content from
  // start to end, so it also proves that "elsewhere" did not land here, and that the line ends
  // with a carriage return and line feed.
  const QByteArray log = ReadAll(app.ErrorLogFilename);
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} first line\\r\\n$")
                  .match(QString::fromLatin1(log))
                  .hasMatch())
      << log.toStdString();
  EXPECT_TRUE(ReadAll(other).contains("elsewhere"));
}

// Moving the INI has to carry over what is still only in memory, then switch path, type, open
// object and registry entry together. If one lagged behind, the next start would read the wrong
// file.
TEST_F(MyApplicationTest, RecreateIniCopiesPendingChangesAndSwitches) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  const QString oldPath = app.IniPath;
  app.GetIniFile()->WriteString("Settings", "PendingKey", "not yet on disk");
  const QString target = f.Root + "/moved";

  // The argument is a folder; the method adds Verolant.ini and keeps the full name in
  // IniPathFixed.
  app.RecreateINIFile(target, iptFixed);
  const QString moved = target + "/Verolant.ini";
  EXPECT_TRUE(ReadAll(moved).contains("PendingKey=not yet on disk"));
  EXPECT_EQ(app.IniPath, moved);
  EXPECT_EQ(app.IniPathType, iptFixed);
  EXPECT_EQ(app.IniPathFixed, moved);
  EXPECT_EQ(app.GetIniFile()->FileName(), moved);
  EXPECT_EQ(app.GetIniFile()->ReadString("Settings", "PendingKey", ""), "not yet on disk");
  EXPECT_TRUE(ReadAll(oldPath).contains("PendingKey")) << "the old object wrote its changes on release";
  TRegistryItems stored;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(stored));
  EXPECT_EQ(stored.IniPathType, iptFixed);
  EXPECT_EQ(stored.IniPathFixed, moved);
  // The one box is the first-start warning.
  EXPECT_EQ(boxes.size(), 1u) << "no question when the target holds no INI";
}

// The program INI written at the end of a run: the global counters as the disk holds them now
// (another station advanced them since this one last printed), everything else as this run
// changed it. A file that cannot be written raises naming it, and the release does not tell it a
// second time.
TEST_F(MyApplicationTest, SavingTheIniTakesTheCountersFromTheDiskAndFailsOnce) {
  // File and stored location exist before the start, so no first-start warning interferes.
  WriteAll(CommonIni(), "[GlobalCounters]\nBox=000005\n[Settings]\nPortName=FILE\n");
  StoreIniLocation(iptCommonAppData);
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  ASSERT_EQ(app.GetIniFile()->FileName(), CommonIni());
  // Rewriting the file behind the running application plays the other station. The object in
  // memory still holds 000005.
  WriteAll(CommonIni(), "[GlobalCounters]\nBox=000009\n[Settings]\nPortName=FILE\n");
  app.GetIniFile()->WriteString("Settings", "PortName", "TCP_station");
  boxes.clear();
  app.SaveIniFile();
  // Box comes from the disk as 000009 while PortName comes from memory. Saving everything from
  // memory would set the counter back to 5 and hand out numbers twice.
  EXPECT_EQ(ReadAll(CommonIni()), "[GlobalCounters]\nBox=000009\n\n[Settings]\nPortName=TCP_station\n\n");

  app.GetIniFile()->WriteString("Settings", "PortName", "TCP_other");
  const QByteArray before = ReadAll(CommonIni());
  QFile::setPermissions(CommonIni(), QFileDevice::ReadOwner);
  // A plain check that something is thrown would not do, since the message has to name the file.
  try {
    app.SaveIniFile();
    ADD_FAILURE() << "a file that cannot be written was taken for saved";
  } catch (const EMyException& e) {
    EXPECT_TRUE(e.Message().contains(CommonIni())) << e.Message().toStdString();
  }
  // The change to TCP_other is still unsaved at this point. The release must neither show a box,
  // because the exception already told the failure, nor touch the file.
  FreeMyApplication();
  EXPECT_TRUE(boxes.empty()) << BoxTexts().join('\n').toStdString();
  EXPECT_EQ(ReadAll(CommonIni()), before);
  QFile::setPermissions(CommonIni(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Goes through three outcomes when the target already holds an INI: declined, accepted with a
// restart handler, and accepted without one.
TEST_F(MyApplicationTest, RecreateIniOntoExistingFileAsksFirst) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  const QString oldPath = app.IniPath;
  const QString userIni = f.User + "/Molvera/Verolant/Verolant.ini";
  WriteAll(userIni, "[Settings]\nPortName=USER\n");
  boxes.clear();

  answer = mrCancel;
  // No folder is passed because the type alone determines the user data location.
  app.RecreateINIFile(QString(), iptUserAppData);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Caption, GetLangText("strInformation"));
  EXPECT_EQ(boxes[0].Buttons, mbOKCancel);
  EXPECT_EQ(boxes[0].DefaultResult, mrCancel);
  // After Cancel, path and type must both be as before; a half-made switch would leave them
  // contradicting each other.
  EXPECT_EQ(app.IniPath, oldPath);
  EXPECT_EQ(app.IniPathType, iptCommonAppData);

  answer = mrOk;
  int restarts = 0;
  SetRestartHandler([&] { ++restarts; });
  // With a restart handler set, the new path is recorded and the handler called once, but the open
  // object is left to the coming restart.
  app.RecreateINIFile(QString(), iptUserAppData);
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(app.IniPath, userIni);
  EXPECT_EQ(app.GetIniFile()->FileName(), oldPath) << "until the restart the old file stays in use";
  EXPECT_EQ(ReadAll(userIni), "[Settings]\nPortName=USER\n") << "an existing file is never overwritten";

  SetRestartHandler(nullptr);
  // A fixed location without a folder cannot be honoured, so the type becomes common data. That
  // leads back to the file still open, which clears the way for the last switch.
  app.RecreateINIFile(QString(), iptFixed);  // no folder given: the common location
  EXPECT_EQ(app.IniPathType, iptCommonAppData);
  EXPECT_EQ(app.GetIniFile()->FileName(), oldPath);
  // Without a restart handler the switch happens at once: the object now belongs to the user file
  // and reads USER from it.
  app.RecreateINIFile(QString(), iptUserAppData);
  EXPECT_EQ(app.GetIniFile()->FileName(), userIni);
  EXPECT_EQ(app.GetIniFile()->ReadString("Settings", "PortName", ""), "USER");
}

TEST_F(MyApplicationTest, AppliedDpiFromUserRegistry) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  // Debug has to be on before the first query, otherwise the missing log would prove only that
  // logging was off.
  app.Debug = true;
  EXPECT_EQ(app.GetAppliedDPI(), 96) << "no key: the default, silently";
  EXPECT_FALSE(QFile::exists(app.ErrorLogFilename));

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Control Panel\\Desktop\\WindowMetrics", true));
  reg.WriteInteger("AppliedDPI", 120);
  EXPECT_EQ(app.GetAppliedDPI(), 120);
  // The value may be stored as a number or as text holding one; "144" counts as 144. Text without
  // a number falls back to 96, and this time the log says so.
  reg.WriteString("AppliedDPI", "144");
  EXPECT_EQ(app.GetAppliedDPI(), 144);
  reg.WriteString("AppliedDPI", "large");
  EXPECT_EQ(app.GetAppliedDPI(), 96);
  EXPECT_TRUE(ReadAll(app.ErrorLogFilename).contains("Exception: applied DPI not found, current: 96"));
  // Switched off, the setting wins over a valid 120 in the registry.
  app.UseAppliedDPI = false;
  reg.WriteInteger("AppliedDPI", 120);
  EXPECT_EQ(app.GetAppliedDPI(), 96);
}

// Folder lookups return paths ending in a slash and report through create whether the folder would
// have to be made.
TEST_F(MyApplicationTest, FolderRules) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  const QString common = f.Common + "/Molvera/Verolant/";
  const QString user = f.User + "/Molvera/Verolant/";
  app.LabelsPath = "/fixed/labels/";
  bool create = false;

  // The program folder and the fixed folder are never marked for creation, while the two Labels
  // folders are, as they do not exist yet. The value 9 lies outside the enum and is treated as
  // common data.
  const struct {
    TLabelsPath type;
    QString folder;
    bool create;
  } labels[] = {{lpProgramPath, f.Program + "/", false},
                {lpFixed, "/fixed/labels/", false},
                {lpUserAppData, user + "Labels/", true},
                {lpCommonAppData, common + "Labels/", true},
                {static_cast<TLabelsPath>(9), common + "Labels/", true}};
  for (const auto& c : labels) {
    EXPECT_EQ(app.GetDefinedLabelsPath(c.type, create), c.folder) << c.type;
    EXPECT_EQ(create, c.create) << c.type;
  }

  app.WhereLabels = lpLastUsedPath;
  app.LastOpenedFiles = {};
  // With no file opened yet there is no last used folder. The call then returns the common one and
  // also changes WhereLabels itself, a side effect callers must expect.
  EXPECT_EQ(app.GetDefinedLabelsPath(lpLastUsedPath, create), common + "Labels/");
  EXPECT_EQ(app.WhereLabels, lpCommonAppData);
  app.LastOpenedFiles[0] = "/work/jobs/x.vlx";
  EXPECT_EQ(app.GetDefinedLabelsPath(lpLastUsedPath, create), "/work/jobs/");

  app.WhereLabels = lpUserAppData;
  // This call creates the folder as well, which is why the lookup after it no longer asks for
  // creation.
  EXPECT_EQ(app.GetDefaultLabelsPath(), user + "Labels/");
  EXPECT_TRUE(QDir(user + "Labels").exists());
  EXPECT_FALSE(app.GetDefinedLabelsPath(lpUserAppData, create).isEmpty());
  EXPECT_FALSE(create) << "an existing folder needs no creating";

  // gpLabelPath takes the folder of the label, the last argument, whereas gpPathWithLabel takes
  // that of the graphic, the second one.
  EXPECT_EQ(app.GetDefinedGraphicsPath(gpLabelPath, "", create, "/jobs/a.vlx"), "/jobs/");
  EXPECT_EQ(app.GetDefinedGraphicsPath(gpPathWithLabel, "/pics/logo.png", create, ""), "/pics/");
  EXPECT_EQ(app.GetDefinedDatabasePath(dpUserAppData, "", create, ""), user + "Databases/");
  EXPECT_EQ(app.GetDefinedTemplatePath(tpCommonAppData, create), common + "Templates/");
}

TEST_F(MyApplicationTest, SearchesFindFilesByNameAndCreateNoFolders) {
  CreateMyApplication();
  TMyApplication& app = *MyApplication();
  // The configured folder is common data but the picture is put under user data, so finding it
  // requires the search to go beyond the configured place.
  app.WhereGraphics = gpCommonAppData;
  const QString user = f.User + "/Molvera/Verolant/";
  WriteAll(user + "Graphics/logo.png", "x");
  WriteAll(f.Program + "/stock.csv", "x");

  // Only the file name of the old path matters, and it must be cut off correctly although the
  // separators are backslashes.
  EXPECT_EQ(app.SearchLabelGraphicsPath("C:\\old\\place\\logo.png", "/jobs/a.vlx"), user + "Graphics/logo.png");
  EXPECT_EQ(app.SearchLabelDatabasePath("/gone/stock.csv", ""), f.Program + "/stock.csv");
  EXPECT_EQ(app.SearchLabelTemplatePath("/gone/none.VLXT"), "");
  // These folders are looked into during the searches, and a mere search must not leave them
  // behind.
  EXPECT_FALSE(QDir(f.Common + "/Molvera/Verolant/Graphics").exists());
  EXPECT_FALSE(QDir(f.Common + "/Molvera/Verolant/Templates").exists());
}
}  // namespace
