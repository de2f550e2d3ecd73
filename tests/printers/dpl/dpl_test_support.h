#pragma once
// A label for the DPL driver tests and the job sequence as the print run drives it.

#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/support/fake_printer_label.h"
#include "../zpl/zpl_test_support.h"

namespace DplTest {

using ZplTest::ReadFile;
using ZplTest::TcpCapture;
using ZplTest::TJob;

// The job sequence of one label: header, graphics of each column, format header, the
// objects of each column and copy, the end. The port is opened and closed around it.
inline void RunJob(TThermalPrinter& driver, TFakePrinterLabel& label, const TJob& job,
                   const QString& labelName = QStringLiteral("BOX")) {
  driver.OpenPort();
  if (driver.SendLabelHeader1(false, job.Copies, label.ColumnCount, 1)) {
    if (job.Bitmaps)
      for (int col = 1; col <= label.ColumnCount; ++col) driver.SendLabelBitmaps(col, false, false, 32767);
    driver.SendLabelHeader2(false, labelName);
    for (int col = 1; col <= label.ColumnCount; ++col)
      for (int copy = 1; copy <= job.Copies; ++copy) driver.SendLabelElements(col, copy, job.Copies, 32767);
    driver.FinishLabel(job.Quantity, job.Copies, false, labelName, job.WithoutPrint);
  }
  driver.ClosePort();
}

// A label of 50 x 30 mm printed by a DPL printer of the given model on the given port.
template <class TDriver>
struct TRigOf {
  explicit TRigOf(const QString& port, TPrinters model) : Driver(port, &Label) {
    Driver.SetModel(model);
    Driver.SetDefaultMemoryModules(false, false);
    Label.ThPrinter = &Driver;
  }
  TFakePrinterLabel Label;
  TDriver Driver;
};
using TCitizenRig = TRigOf<TCitizenPrinter>;

}  // namespace DplTest
