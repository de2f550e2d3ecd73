#pragma once
// A barcode of the driver tests' labels, placed and sized as each test lays out its label.

#include "model/barcode_model.h"
#include "printers/support/fake_printer_label.h"

#include <QRect>
#include <QString>

namespace DriverTest {

// The barcode name of kind holding value: its box (left, top, width, height in tenths of a
// millimetre), its narrow and wide bars in dots, with or without its text line.
inline TBarcodeModel& AddBarcodeBox(TFakePrinterLabel& label, const QString& name, TBarcodes kind, const QString& value,
                                    const QRect& box, int thinBar, int thickBar, bool humanReadable) {
  TBarcodeModel& m = label.Add<TBarcodeModel>(name);
  m.SetKind(kind);
  m.SetBoundsMM(box.left(), box.top(), box.width(), box.height());
  m.SetThinBar(thinBar);
  m.SetThickBar(thickBar);
  m.SetHumanReadable(humanReadable);
  m.SetText(value);
  return m;
}

}  // namespace DriverTest
