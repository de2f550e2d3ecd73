#pragma once
// The golden-job tables of the 203-dpi driver tests (SBPL, Astro-Med): objects placed in the
// driver's dots, a case of a table and the job it runs on a label of 800 x 400 dots.

#include <gtest/gtest.h>

#include "model/numerator_model.h"
#include "printers/support/barcode_box.h"
#include "printers/support/driver_job_rig.h"
#include "printers/support/driver_test_folder.h"

#include <functional>

namespace DriverTest {

// Tenths of a millimetre that a 203-dpi driver turns into the given dots.
inline int Tenths(int dots) { return int(dots * 254.0 / 203.0 + 0.5); }

// A sans-serif text of height 10 with its box at (left, top) dots, 300 x 40 dots.
inline TNumeratorModel& AddText(TFakePrinterLabel& label, const QString& name, const QString& text, int left = 100,
                                int top = 50) {
  TNumeratorModel& m = label.Add<TNumeratorModel>(name);
  m.SetBoundsMM(Tenths(left), Tenths(top), Tenths(300), Tenths(40));
  m.SetPrinterFont(pfSansSerif);
  m.SetFontHeight(10);
  m.SetText(text);
  return m;
}

// The barcode "Code" without its text line, bars of 3 and 6 dots, its box 400 x 120 dots at
// (100, 50).
inline TBarcodeModel& AddBarcode(TFakePrinterLabel& label, TBarcodes kind, const QString& text) {
  return AddBarcodeBox(label, QStringLiteral("Code"), kind, text, {Tenths(100), Tenths(50), Tenths(400), Tenths(120)},
                       3, 6, false);
}

template <class TDriver>
struct TGoldenCaseOf {
  const char* Name;
  std::function<void(TFakePrinterLabel&, TDriver&)> Setup;
  TJob Job;
  QList<QByteArray> Present;  // runs of whole commands joined and closed by "|" (SBPL: or one bare command)
  QList<QByteArray> Absent;   // command starts the job must not hold
};

// The case's job from a driver of the model on a label of 800 x 400 dots; what the port
// received when it is a file.
template <class TDriver>
QByteArray RunGoldenJob(const TGoldenCaseOf<TDriver>& c, const QString& port, TPrinters model) {
  TRigOf<TDriver> rig(port, model);
  rig.Label.Width = Tenths(800);
  rig.Label.Height = Tenths(400);
  c.Setup(rig.Label, rig.Driver);
  RunLabelJob(rig.Driver, rig.Label, c.Job, QString());
  return ReadFile(port);
}

}  // namespace DriverTest
