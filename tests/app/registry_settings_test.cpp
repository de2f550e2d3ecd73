#include "app/registry_settings.h"

#include "app/global_tables.h"
#include "platform/registry.h"
#include "support/scoped_env.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
class RegistrySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobalTables();
    f = UseFreshInstallation(env, "registry_settings", "Program Files/Verolant");
  }

  static QStringList InstallationKeys() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    QStringList names;
    if (reg.OpenKeyReadOnly(ProductRegistryKey())) reg.GetKeyNames(names);
    return names;
  }

  static void Touch(const QString& path, const QByteArray& content = "[Settings]\n") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  TestFolders f;
  ScopedEnv env;
};

TEST_F(RegistrySettingsTest, NewInstallationGetsTimeNamedKeyAndReadsItBack) {
  TRegistryItems items;
  EXPECT_FALSE(GetCurrentAppRegistrySettings(items));
  EXPECT_EQ(items.IniPathType, iptUnknown);
  EXPECT_EQ(items.CurrAppPath, f.Program) << "stored without the trailing delimiter";
  EXPECT_EQ(items.Language, GetSystemDefLang());

  items.Language = "DE";
  items.IniPathType = iptUserAppData;
  items.OnlyOneInstance = true;
  ASSERT_TRUE(SetCurrentAppRegistrySettings(items));

  const QStringList keys = InstallationKeys();
  ASSERT_EQ(keys.size(), 1);
  EXPECT_TRUE(QRegularExpression("^\\d{14}_001$").match(keys[0]).hasMatch()) << keys[0].toStdString();

  TRegistryItems back;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(back));
  EXPECT_EQ(back.Language, "DE");
  EXPECT_EQ(back.IniPathType, iptUserAppData);
  EXPECT_TRUE(back.OnlyOneInstance);
  EXPECT_EQ(back.CurrAppPath, f.Program);
}

TEST_F(RegistrySettingsTest, TwoInstallationsFindTheirOwnKeysWithoutRegardToCase) {
  const QString second = f.Program + "2";
  QDir().mkpath(second);
  TRegistryItems first;
  GetCurrentAppRegistrySettings(first);
  first.Language = "PL";
  ASSERT_TRUE(SetCurrentAppRegistrySettings(first));

  env.Set("VEROLANT_PROGRAM_DIR", second);
  TRegistryItems other;
  EXPECT_FALSE(GetCurrentAppRegistrySettings(other));
  other.Language = "RU";
  ASSERT_TRUE(SetCurrentAppRegistrySettings(other));
  EXPECT_EQ(InstallationKeys().size(), 2) << "the second key of the same second takes the next counter";

  // The first installation's key stored in upper case is still found from the real folder.
  QString firstKey;
  env.Set("VEROLANT_PROGRAM_DIR", f.Program);
  ASSERT_TRUE(GetCurrentAppRegistryKey(firstKey));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(firstKey, false));
    reg.WriteString("CurrAppPath", f.Program.toUpper());
  }
  TRegistryItems again;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(again));
  EXPECT_EQ(again.Language, "PL");
  env.Set("VEROLANT_PROGRAM_DIR", second + "/");
  ASSERT_TRUE(GetCurrentAppRegistrySettings(again));
  EXPECT_EQ(again.Language, "RU");
}

TEST_F(RegistrySettingsTest, StoredPathTypeOutOfRangeReadsAsProgramFolder) {
  TRegistryItems items;
  GetCurrentAppRegistrySettings(items);
  ASSERT_TRUE(SetCurrentAppRegistrySettings(items));
  QString key;
  ASSERT_TRUE(GetCurrentAppRegistryKey(key));
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(key, false));
    reg.WriteInteger("IniPathType", 9);
  }
  bool changed = false;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(items, &changed));
  EXPECT_EQ(items.IniPathType, iptProgramFolder);
  EXPECT_TRUE(changed);
}

TEST_F(RegistrySettingsTest, FixedPathIsOverwrittenOnlyForTheFixedType) {
  TRegistryItems items;
  GetCurrentAppRegistrySettings(items);
  items.IniPathType = iptFixed;
  items.IniPathFixed = "/srv/a/Verolant.ini";
  ASSERT_TRUE(SetCurrentAppRegistrySettings(items));

  items.IniPathType = iptCommonAppData;
  items.IniPathFixed.clear();
  ASSERT_TRUE(SetCurrentAppRegistrySettings(items));
  TRegistryItems back;
  ASSERT_TRUE(GetCurrentAppRegistrySettings(back));
  EXPECT_EQ(back.IniPathType, iptCommonAppData);
  EXPECT_EQ(back.IniPathFixed, "/srv/a/Verolant.ini") << "kept for a later switch back";
}

TEST_F(RegistrySettingsTest, WithoutWritableRegistryTheWriteReportsFalse) {
  const QString blocked = f.Registry + "/blocked";
  Touch(blocked, "");  // a file where the registry folder should be
  env.Set("VEROLANT_REGISTRY_DIR", blocked);
  TRegistryItems items;
  GetCurrentAppRegistrySettings(items);
  EXPECT_FALSE(SetCurrentAppRegistrySettings(items));
}

TEST_F(RegistrySettingsTest, SystemLanguagesMapToTheirCodes) {
  const struct {
    QLocale::Language language;
    const char* code;
  } cases[] = {{QLocale::Bulgarian, "BG"}, {QLocale::Czech, "CZ"},    {QLocale::German, "DE"},
               {QLocale::Spanish, "ES"},   {QLocale::French, "FR"},   {QLocale::Italian, "IT"},
               {QLocale::Polish, "PL"},    {QLocale::Romanian, "RO"}, {QLocale::Russian, "RU"},
               {QLocale::Croatian, "CR"},  {QLocale::Serbian, "CR"},  {QLocale::Slovak, "SK"},
               {QLocale::Danish, "EN"},    {QLocale::English, "EN"},  {QLocale::Japanese, "EN"}};
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeFor(c.language), c.code) << c.code;
}

TEST_F(RegistrySettingsTest, FolderOfEachLocationType) {
  const QString common = f.Common + "/Molvera/Verolant/";
  EXPECT_EQ(GetDefinedINIPath(iptCommonAppData, ""), common);
  EXPECT_EQ(GetDefinedINIPath(iptUnknown, "/x/y.ini"), common);
  EXPECT_EQ(GetDefinedINIPath(static_cast<TINIPathType>(7), ""), common);
  EXPECT_EQ(GetDefinedINIPath(iptUserAppData, ""), f.User + "/Molvera/Verolant/");
  EXPECT_EQ(GetDefinedINIPath(iptProgramFolder, ""), f.Program + "/");
  EXPECT_EQ(GetDefinedINIPath(iptFixed, "/srv/labels/Verolant.ini"), "/srv/labels/");
  EXPECT_EQ(GetDefinedINIPath(iptFixed, "x"), common);
}

TEST_F(RegistrySettingsTest, FindIniFileTakesCandidateThenCurrentThenOldNames) {
  const QString dir = f.Program + "/";
  EXPECT_TRUE(FindIniFile(dir + "Verolant.ini").isEmpty());

  Touch(dir + "own.ini");
  EXPECT_EQ(FindIniFile(dir + "own.ini"), dir + "own.ini");

  Touch(dir + "RAVONEL.INI", "[Settings]\nDebug=1\n");
  Touch(dir + "molvera.ini");
  EXPECT_EQ(FindIniFile(dir + "Verolant.ini"), dir + "Verolant.ini");
  EXPECT_FALSE(QFile::exists(dir + "RAVONEL.INI")) << "the older name is renamed, not copied";
  QFile renamed(dir + "Verolant.ini");
  ASSERT_TRUE(renamed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(renamed.readAll().contains("Debug=1"));
  EXPECT_TRUE(QFile::exists(dir + "molvera.ini"));

  // A second look finds the renamed file directly.
  EXPECT_EQ(FindIniFile(dir + "Verolant.ini"), dir + "Verolant.ini");
}

TEST_F(RegistrySettingsTest, FindIniFileFallsBackToMolveraName) {
  const QString dir = f.User + "/";
  Touch(dir + "molvera.ini");
  EXPECT_EQ(FindIniFile(dir + "Verolant.ini"), dir + "Verolant.ini");
  EXPECT_FALSE(QFile::exists(dir + "molvera.ini"));
}
}  // namespace
