// The start of the designer starts the devices the program INI asks for: the printer status
// monitor with [Monitoring] Active and the print-button watcher with [PrintButton] Active; the
// main window going stops both.
#include <QWidget>
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "designer/main_form.h"
#include "designer/support/designer_test_env.h"
#include "printers/ui/monitor_form.h"
#include "startup/startup.h"
#include "support/test_env.h"

namespace {

TEST(StartDevices, TheIniDecidesWhetherTheMonitorShowsAndTheButtonIsWatched) {
  // Ports this computer does not have: the monitor's polls and the watcher find nothing.
  const QString folder = TestEnv::FreshFolder("start_devices");
  struct TCase {
    bool Monitoring, PrintButton;
  };
  for (const TCase c : {TCase{true, false}, TCase{false, true}, TCase{false, false}, TCase{true, true}}) {
    SCOPED_TRACE(testing::Message() << "monitoring " << c.Monitoring << ", print button " << c.PrintButton);
    TDesignerUnderTest designer;
    TMyIniFile* ini = designer.MainForm->GetIniFile();
    ASSERT_TRUE(ini);
    ini->EraseSection("KestalonPrzycisk");
    ini->WriteBool("Monitoring", "Active", c.Monitoring);
    ini->WriteString("Monitoring", "PortName", folder + "/no-printer");
    ini->WriteBool("PrintButton", "Active", c.PrintButton);
    ini->WriteString("PrintButton", "Port", "99");
    ASSERT_TRUE(StartDesigner(*designer.MainForm, CommandLineFirstLook({}, ';')));
    TMonitorForm* monitor = designer.MainForm->PrinterMonitor();
    EXPECT_EQ(monitor != nullptr && monitor->isVisible(), c.Monitoring);
    EXPECT_EQ(designer.MainForm->PrintButtonWatcher() != nullptr, c.PrintButton);
    designer.MainForm->StopDevices();
    EXPECT_EQ(designer.MainForm->PrinterMonitor(), nullptr);
    EXPECT_EQ(designer.MainForm->PrintButtonWatcher(), nullptr);
    for (const char* key : {"Active", "PortName"}) ini->DeleteKey("Monitoring", key);
    for (const char* key : {"Active", "Port"}) ini->DeleteKey("PrintButton", key);
  }
}

}  // namespace
