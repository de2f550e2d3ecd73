// Labels per second through the ZPL II driver: the whole job of a 100 x 50 mm label with a
// printer-font text, a counter, a Code 128 and a QR Code, with values that change from
// label to label. The job goes to /dev/null through the driver's port writer, opened once,
// so the figure is the driver's own work (fields, barcode data strings, escaping, counters)
// and the write calls.
#include <benchmark/benchmark.h>

#include <memory>

#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/drivers/zpl/zebra_printer.h"

#include "four_object_label.h"

namespace {

void BM_ZplLabelJob(benchmark::State& state) {
  TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("bench"));
  label.SetThPrinter(std::make_unique<TZebraPrinter>(QStringLiteral("/dev/null"), &label));
  TZebraPrinter& driver = *static_cast<TZebraPrinter*>(label.ThPrinter());
  driver.SetModel(pmZeb105SL200);

  const TFourObjects objects = AddFourObjects(label, false);
  TNumeratorModel* textRef = objects.Text;
  TBarcodeModel* codeRef = objects.Code128;
  TBarcodeModel* qrRef = objects.QR;

  driver.OpenPort();
  int n = 0;
  for (auto _ : state) {
    ++n;
    textRef->SetText(QStringLiteral("Batch %1 ^ line").arg(n));
    codeRef->SetText(QStringLiteral("SN-%1").arg(n, 8, 10, QLatin1Char('0')));
    qrRef->SetText(QStringLiteral("https://example.com/item?id=%1").arg(n));
    driver.SendLabelHeader1(false, 1, 1, 1);
    driver.SendLabelHeader2(false, QString());
    driver.SendLabelElements(1, 1, 1, 32767);
    driver.FinishLabel(1, 1, false, QString(), false);
  }
  driver.ClosePort();
  state.counters["labels/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ZplLabelJob)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
