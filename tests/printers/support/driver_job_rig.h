#pragma once
// The rig of the printer-language driver tests: a job run as the print run drives it, a
// label printed by a driver of any family, whole files read back, and the loopback listener
// that keeps every connection's bytes (a cutter job reconnects).

#include <QFile>

#include "printers/support/fake_printer_label.h"
#include "printers/thermal_printer.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"

namespace DriverTest {

inline QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct TJob {
  int Quantity = 1;
  int Copies = 1;
  bool WithoutPrint = false;
  bool Bitmaps = false;  // upload the objects that go as graphics before the format
};

// The job sequence of one label stored under labelName: header, graphics of each column,
// format header, the objects of each column and copy, the end. The port is opened and closed
// around it.
inline void RunLabelJob(TThermalPrinter& driver, TFakePrinterLabel& label, const TJob& job, const QString& labelName) {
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

// A label of 50 x 30 mm printed by a driver of the given model on the given port.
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

// Accepts connections one after the other on 127.0.0.1 and keeps what each sent.
using TcpCapture = TestEnv::TLoopbackListener;

}  // namespace DriverTest
