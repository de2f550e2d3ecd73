// The reset before a print, written once in the printer base: each language's reset command on
// a connection of its own (then the wait for the printer), and the commands that drop the jobs
// the printer holds, each on its own connection, as the program's INI asks.
#include <gtest/gtest.h>

#include "app/my_ini_file.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/tpcl/tec_printer.h"
#include "printers/drivers/tspl/tsc_printer.h"
#include "printers/support/driver_job_rig.h"
#include "printers/support/driver_test_folder.h"

namespace {

using PrinterResetFolderTest = DriverTest::TDriverFolderTest;

// The connections of one reset by a driver of class TDriver on a loopback printer.
template <class TDriver>
QList<QByteArray> PrinterResetConnections(TPrinters model, TMyIniFile& ini, int expected) {
  DriverTest::TcpCapture printer;
  DriverTest::TRigOf<TDriver> rig(printer.PortName(), model);
  rig.Label.Ini = &ini;
  rig.Driver.DoPrinterReset();
  if (expected > 0) return printer.Connections(expected);
  const QByteArray received = printer.Received();
  return received.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{received};
}

TEST_F(PrinterResetFolderTest, EachLanguageResetsOnItsOwnConnectionAndDropsHeldJobs) {
  TMyIniFile ini(Folder + "/reset.ini");
  ini.SetAutoSave(false);
  ini.WriteBool("Settings", "ResetBeforePrint", true);
  ini.WriteInteger("Settings", "ResetDuration", 0);  // the DPL and TSPL printers still get their second
  ini.WriteBool("Settings", "ResetPrintJobs", true);
  EXPECT_EQ(PrinterResetConnections<TCitizenPrinter>(pmCLP621, ini, 3), (QList<QByteArray>{"\x01#",
                                                                                           "\x01"
                                                                                           "C",
                                                                                           "\x01"
                                                                                           "B"}));
  EXPECT_EQ(PrinterResetConnections<TTSCPrinter>(pmTSCTE210, ini, 2), (QList<QByteArray>{"\x1b!R", "\x1b!."}));
  EXPECT_EQ(PrinterResetConnections<TTecPrinter>(pmTecBSX4T, ini, 1), (QList<QByteArray>{QByteArray("\x1bWR\n\0", 5)}));

  // Only the jobs dropped: no reset, no wait.
  ini.WriteBool("Settings", "ResetBeforePrint", false);
  ini.WriteInteger("Settings", "ResetDuration", 3600);
  EXPECT_EQ(PrinterResetConnections<TTSCPrinter>(pmTSCTE210, ini, 1), QList<QByteArray>{"\x1b!."});
  EXPECT_EQ(PrinterResetConnections<TTecPrinter>(pmTecBSX4T, ini, 0), QList<QByteArray>{});
}

}  // namespace
