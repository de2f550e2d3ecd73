// Labels per second of a whole one-by-one print run: a label with a printer-font text, a
// counter, a Code 128 and a QR Code, each but the counter bound to a column of a CSV file,
// printed record by record through the ZPL II driver to a file port. The peak resident
// memory is recorded after 1,000 and after 10,000 rows (the 1,000-row run goes first, so
// a peak that does not grow means memory does not grow with the rows).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "document/label_database.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/drivers/zpl/zebra_printer.h"

#include "four_object_label.h"

namespace {

// A label bound to a data file through its own binding, as opening a label binds it.
class TBoundLabel : public TThermalLabel {
 public:
  TBoundLabel() : TThermalLabel(pmZeb105SL200, QStringList{}, QStringLiteral("bench")) {}
  bool Bind(const QString& file, const QString& table) {
    FFullDatabaseName = file;
    FDatabaseTableName = table;
    FColumnNamesInFirstRow = true;
    return LoadDatabase() && TableActive();
  }
};

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

void BM_PrintRunFromCsv(benchmark::State& state) {
  const int rows = int(state.range(0));
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("items.csv"));
  {
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write("Name,Code,Url\r\n");
    for (int i = 1; i <= rows; ++i)
      f.write(QStringLiteral("Batch %1 line,SN-%2,https://example.com/item?id=%1\r\n")
                  .arg(i)
                  .arg(i, 8, 10, QLatin1Char('0'))
                  .toUtf8());
  }
  for (auto _ : state) {
    state.PauseTiming();
    TBoundLabel label;
    if (!label.Bind(csv, QStringLiteral("items.csv"))) {
      state.SkipWithError("the CSV file did not open");
      return;
    }
    auto driver = std::make_unique<TZebraPrinter>(dir.filePath(QStringLiteral("job.prn")), &label);
    driver->SetModel(pmZeb105SL200);
    label.SetThPrinter(std::move(driver));
    AddFourObjects(label, true);
    TPrintRun run(label);
    run.CheckSomeThings();
    TPrintRequest request;
    request.RecordsRange = rrAll;
    label.ThPrinter()->OpenPort();
    state.ResumeTiming();
    run.Print(request);
    state.PauseTiming();
    label.ThPrinter()->ClosePort();
    state.ResumeTiming();
  }
  state.counters["labels/s"] =
      benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peakRSS_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_PrintRunFromCsv)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The cost of each object of a label: 1,000 printer-font texts (every tenth bound to a column,
// every hundredth a counter) printed for 20 records, per label.
void BM_ThousandObjectLabel(benchmark::State& state) {
  constexpr int kRows = 20;
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("items.csv"));
  {
    QFile f(csv);
    f.open(QIODevice::WriteOnly);
    f.write("Name\r\n");
    for (int i = 1; i <= kRows; ++i) f.write(QStringLiteral("Zażółć %1\r\n").arg(i).toUtf8());
  }
  TBoundLabel label;
  label.FWidthMM = 1000;
  label.FHeightMM = 1000;
  if (!label.Bind(csv, QStringLiteral("items.csv"))) {
    state.SkipWithError("the CSV file did not open");
    return;
  }
  auto driver = std::make_unique<TZebraPrinter>(dir.filePath(QStringLiteral("job.prn")), &label);
  driver->SetModel(pmZeb105SL200);
  label.SetThPrinter(std::move(driver));
  for (int n = 0; n < 1000; ++n) {
    auto text = std::make_unique<TNumeratorModel>(&label);
    text->SetObjectName(QStringLiteral("Text%1").arg(n));
    text->SetBoundsMM(10 + (n % 25) * 38, 10 + (n / 25) * 24, 300, 20);
    text->SetPrinterFont(pf0);
    text->SetFontHeight(20);
    if (n % 100 == 0) {
      text->SetText(QStringLiteral("000001"));
      text->SetIsCounter(true);
      text->SetStep(1);
    } else if (n % 10 == 0) {
      text->SetField(QStringLiteral("Name"));
    } else {
      text->SetText(QStringLiteral("Łódź text %1").arg(n));
    }
    label.AddModel(std::move(text));
  }
  TPrintRun run(label);
  run.CheckSomeThings();
  for (auto _ : state) {
    TPrintRequest request;
    request.RecordsRange = rrAll;
    label.ThPrinter()->OpenPort();
    run.Print(request);
    label.ThPrinter()->ClosePort();
  }
  state.counters["labels/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThousandObjectLabel)->Unit(benchmark::kMillisecond);

}  // namespace
