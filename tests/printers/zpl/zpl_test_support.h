#pragma once
// A label for the ZPL II driver tests, the job sequence as the print run drives it, and a
// loopback listener that keeps every connection's bytes (a cutter job reconnects).

#include "printers/drivers/zpl/zebra_printer.h"
#include "printers/support/driver_job_rig.h"

namespace ZplTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;

inline void RunJob(TZebraPrinter& driver, TFakePrinterLabel& label, const TJob& job) {
  DriverTest::RunLabelJob(driver, label, job, QString());
}

// A label of 50 x 30 mm at 203 dpi printed by a ZPL II printer on the given port.
struct TRig {
  explicit TRig(const QString& port, TPrinters model = pmZeb105SL200) : Driver(port, &Label) {
    Driver.SetModel(model);
    Label.ThPrinter = &Driver;
  }
  TFakePrinterLabel Label;
  TZebraPrinter Driver;
};

// The fields the objects of the rig's label send for column 1, copy 1 of 1.
inline QByteArray Fields(TRig& rig, const QString& file) {
  rig.Driver.OpenPort();
  rig.Driver.SendLabelElements(1, 1, 1, 32767);
  rig.Driver.ClosePort();
  return ReadFile(file);
}

}  // namespace ZplTest
