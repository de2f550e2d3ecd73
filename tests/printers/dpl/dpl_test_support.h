#pragma once
// A label for the DPL driver tests and the job sequence as the print run drives it.

#include "printers/drivers/dpl/citizen_printer.h"
#include "../zpl/zpl_test_support.h"
#include "printers/support/barcode_box.h"
#include "printers/support/driver_job_rig.h"

namespace DplTest {

using DriverTest::ReadFile;
using DriverTest::TcpCapture;
using DriverTest::TJob;
using DriverTest::TRigOf;

// The job sequence of one label, stored under the name BOX unless named.
inline void RunJob(TThermalPrinter& driver, TFakePrinterLabel& label, const TJob& job,
                   const QString& labelName = QStringLiteral("BOX")) {
  DriverTest::RunLabelJob(driver, label, job, labelName);
}

using TCitizenRig = TRigOf<TCitizenPrinter>;

// The barcode "Code" with its text line, bars of 2 and 6 dots, its box 400 x 150 at (100, 100).
template <class TRig>
TBarcodeModel& AddBarcode(TRig& rig, TBarcodes kind, const QString& text) {
  return DriverTest::AddBarcodeBox(rig.Label, QStringLiteral("Code"), kind, text, {100, 100, 400, 150}, 2, 6, true);
}

}  // namespace DplTest
