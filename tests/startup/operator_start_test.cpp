// Operator mode's start on the real main window: it starts neither the printer monitor nor the
// print button whatever the program INI says, and with users in use on a platform that shows
// nothing it says that a login needs a screen and fails.
#include <QDir>
#include <gtest/gtest.h>
#include <cstdio>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/users/user.h"
#include "designer/main_form.h"
#include "designer/support/designer_test_env.h"
#include "startup/startup.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

// A panel whose close-all button the argument presses: operator mode ends by itself.
QString OperatorStartPanel(const QString& folder) {
  WriteAll(folder + "/operatorStart.ini",
           "[Panel]\r\nVersion=2\r\n[Button1x1]\r\nButtonType=2\r\nButtonAction=1\r\nVisible=1\r\n");
  return folder + "/operatorStart;Button1x1";
}

TEST(OperatorStart, NeitherTheMonitorNorThePrintButtonStarts) {
  const QString folder = TestEnv::FreshFolder("operator_start_devices");
  TDesignerUnderTest designer;
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->WriteBool("Monitoring", "Active", true);
  ini->WriteString("Monitoring", "PortName", folder + "/no-printer");
  ini->WriteBool("PrintButton", "Active", true);
  ini->WriteString("PrintButton", "Port", "99");
  const std::optional<int> status = StartOperatorMode(*designer.MainForm, OperatorStartPanel(folder), false, stderr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(designer.MainForm->PrinterMonitor(), nullptr);
  EXPECT_EQ(designer.MainForm->PrintButtonWatcher(), nullptr);
  designer.MainForm->StopDevices();
  for (const char* key : {"Active", "PortName"}) ini->DeleteKey("Monitoring", key);
  for (const char* key : {"Active", "Port"}) ini->DeleteKey("PrintButton", key);
}

TEST(OperatorStart, UsersWithoutAScreenAreToldThatALoginNeedsOne) {
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder("operator_start_users");
  TDesignerUnderTest designer;
  TMyIniFile* ini = designer.MainForm->GetIniFile();
  ASSERT_TRUE(ini);
  ini->WriteBool(UsersSection, "DontAskAboutUsers", false);
  char* text = nullptr;
  size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  ASSERT_NE(err, nullptr);
  const std::optional<int> status = StartOperatorMode(*designer.MainForm, OperatorStartPanel(folder), true, err);
  std::fclose(err);
  const QString said = QString::fromLocal8Bit(text, qsizetype(size));
  std::free(text);
  ini->DeleteKey(UsersSection, "DontAskAboutUsers");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "verolant: " + GetLangText("strLoginNeedsScreen") + "\n");
}

}  // namespace
