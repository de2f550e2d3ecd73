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

namespace {

void BM_ZplLabelJob(benchmark::State& state) {
  TThermalLabel label(pmZeb105SL200, QStringList{}, QStringLiteral("bench"));
  label.FWidthMM = 1000;
  label.FHeightMM = 500;
  label.SetThPrinter(std::make_unique<TZebraPrinter>(QStringLiteral("/dev/null"), &label));
  TZebraPrinter& driver = *static_cast<TZebraPrinter*>(label.ThPrinter());
  driver.SetModel(pmZeb105SL200);

  auto text = std::make_unique<TNumeratorModel>(&label);
  text->SetObjectName(QStringLiteral("Text"));
  text->SetBoundsMM(50, 50, 500, 60);
  text->SetPrinterFont(pf0);
  text->SetFontHeight(30);
  auto counter = std::make_unique<TNumeratorModel>(&label);
  counter->SetObjectName(QStringLiteral("Counter"));
  counter->SetBoundsMM(600, 50, 300, 60);
  counter->SetPrinterFont(pf0);
  counter->SetFontHeight(30);
  counter->SetText(QStringLiteral("000001"));
  counter->SetIsCounter(true);
  counter->SetStep(1);
  auto code128 = std::make_unique<TBarcodeModel>(&label);
  code128->SetObjectName(QStringLiteral("Code128"));
  code128->SetKind(bc128);
  code128->SetSubset128(ssAuto);
  code128->SetBoundsMM(50, 150, 500, 150);
  code128->SetThinBar(2);
  code128->SetThickBar(4);
  auto qr = std::make_unique<TBarcodeModel>(&label);
  qr->SetObjectName(QStringLiteral("QR"));
  qr->SetKind(bcQRCode);
  qr->SetQRCodeEncoding(qreAUTO);
  qr->SetQRCodeModel(2);
  qr->SetBoundsMM(650, 150, 300, 300);
  qr->SetThinBar(4);
  TNumeratorModel* textRef = text.get();
  TBarcodeModel* codeRef = code128.get();
  TBarcodeModel* qrRef = qr.get();
  label.AddModel(std::move(text));
  label.AddModel(std::move(counter));
  label.AddModel(std::move(code128));
  label.AddModel(std::move(qr));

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
