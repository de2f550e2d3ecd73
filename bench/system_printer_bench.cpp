// A CSV merged into 100 x 50 mm labels (two TrueType texts and a Code 128) and printed to one
// PDF: our one-by-one print run through the system printer beside glabels-3-batch merging the
// same CSV into the same layout, in turns in one process (ours, then glabels, then glabels,
// then ours ...), so a slow spell of the shared machine lands on both. Wall-clock times, as
// glabels runs as a child process; the ratio is the median of the rounds' ours / glabels.
// Peak memory: ours is this process's (the 1,000-row case runs first, so a peak that does
// not grow with 10,000 rows means memory that stays flat), glabels' the largest child's.
//
// Needs glabels-3-batch (Debian package glabels); without it (or with VEROLANT_BENCH_OURS_ONLY
// set) only our side is measured. VEROLANT_BENCH_KEEP_PDF=<folder> keeps our PDFs there, to
// compare the pages of two builds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "document/label_database.h"
#include "document/print_run/print_run.h"
#include "document/thermal_label.h"
#include "model/barcode_model.h"
#include "model/barcode_model_types.h"
#include "model/truetype/text_tt_model.h"
#include "printers/drivers/system/driver_printer.h"
#include "csv_label_layout.h"

namespace {

class TDriverBoundLabel : public TThermalLabel {
 public:
  TDriverBoundLabel() : TThermalLabel(pmDriver, QStringList{}, QStringLiteral("bench")) {}
  bool Bind(const QString& file, const QString& table) {
    FFullDatabaseName = file;
    FDatabaseTableName = table;
    FColumnNamesInFirstRow = true;
    return LoadDatabase() && TableActive();
  }
  TLabelDataSet* Table() { return Database().Table(); }
};

double PeakRssMiBOf(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

double MedianSeconds(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Our side: the label built as the designer would, bound to the CSV, printed in one batch.
double PrintOurs(const QString& folder, const QString& csv) {
  QElapsedTimer timer;
  timer.start();
  TDriverBoundLabel label;
  label.FWidthMM = 1000;
  label.FHeightMM = 500;
  label.FName = folder + QStringLiteral("/bench.vlx");
  if (!label.Bind(csv, QFileInfo(csv).fileName())) return -1;
  auto driver = std::make_unique<TDriverPrinter>(QString(), &label);
  driver->SetModel(pmDriver);
  driver->SetNewDPI(203);
  driver->SetNewDriverName(QStringLiteral("PDF"));
  label.SetThPrinter(std::move(driver));
  const auto addText = [&](const QString& field, int top, int points, bool bold) {
    auto text = std::make_unique<TTextTTModel>(&label);
    text->SetObjectName(field);
    text->SetBoundsMM(50, top, 900, 80);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    text->SetFont(font);
    text->SetField(field);
    label.AddModel(std::move(text));
  };
  addText(QStringLiteral("Name"), 30, 14, false);
  addText(QStringLiteral("Place"), 120, 12, true);
  auto code = std::make_unique<TBarcodeModel>(&label);
  code->SetObjectName(QStringLiteral("Code"));
  code->SetKind(bc128);
  code->SetSubset128(ssAuto);
  code->SetBoundsMM(50, 220, 900, 250);
  code->SetThinBar(2);
  code->SetThickBar(4);
  code->SetField(QStringLiteral("Code"));
  label.AddModel(std::move(code));
  TPrintRun run(label);
  run.CheckSomeThings();
  TPrintRequest request;
  request.RecordsRange = rrAll;
  label.ThPrinter()->StartBatch();
  run.Print(request);
  label.ThPrinter()->FinishBatch();
  return double(timer.nsecsElapsed()) * 1e-9;
}

// glabels' side: its time, kFailed when it ends in an error or without a PDF, kTimedOut when it
// runs past the time it is given (then it is stopped). What it said on failing goes to stderr.
constexpr double kFailed = -1;
constexpr double kTimedOut = -2;
constexpr int kGlabelsMinutes = 15;

double PrintGlabels(const QString& document, const QString& pdf) {
  QElapsedTimer timer;
  timer.start();
  QProcess batch;
  batch.setProcessChannelMode(QProcess::MergedChannels);
  batch.start(QStringLiteral("glabels-3-batch"), {QStringLiteral("-o"), pdf, document});
  if (!batch.waitForFinished(kGlabelsMinutes * 60 * 1000)) {
    const bool running = batch.state() == QProcess::Running;
    batch.kill();
    batch.waitForFinished();
    return running ? kTimedOut : kFailed;
  }
  if (batch.exitStatus() != QProcess::NormalExit || batch.exitCode() != 0 || !QFileInfo::exists(pdf)) {
    qWarning("glabels-3-batch failed (exit status %d, code %d): %s", int(batch.exitStatus()), batch.exitCode(),
             batch.readAll().right(500).constData());
    return kFailed;
  }
  return double(timer.nsecsElapsed()) * 1e-9;
}

void BM_CsvToPdfBesideGlabels(benchmark::State& state) {
  const int rows = int(state.range(0));
  const int rounds = int(state.range(1));
  // VEROLANT_BENCH_OURS_ONLY leaves glabels out (for profiling our side).
  const bool glabels = !QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch")).isEmpty() &&
                       qEnvironmentVariableIsEmpty("VEROLANT_BENCH_OURS_ONLY");
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("items.csv"));
  CsvLabelLayout::WriteCsv(csv, rows);
  const QString document = dir.filePath(QStringLiteral("bench.glabels"));
  CsvLabelLayout::WriteGlabelsDocument(document, csv);
  std::vector<double> ours, theirs, ratios;
  int failures = 0, timeouts = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const auto runOurs = [&] {
        const QString folder = dir.filePath(QStringLiteral("ours%1").arg(round));
        QDir().mkpath(folder);
        ours.push_back(PrintOurs(folder, csv));
        if (const QString keep = qEnvironmentVariable("VEROLANT_BENCH_KEEP_PDF"); !keep.isEmpty())
          for (const QString& pdf : QDir(folder).entryList({QStringLiteral("*.pdf")}))
            QFile::copy(QDir(folder).filePath(pdf),
                        QDir(keep).filePath(QStringLiteral("%1_%2_%3").arg(rows).arg(round).arg(pdf)));
        QDir(folder).removeRecursively();
      };
      const auto runTheirs = [&] {
        if (!glabels) return;
        const QString pdf = dir.filePath(QStringLiteral("glabels%1.pdf").arg(round));
        const double seconds = PrintGlabels(document, pdf);
        QFile::remove(pdf);
        if (seconds == kTimedOut)
          ++timeouts;
        else if (seconds < 0)
          ++failures;
        else
          theirs.push_back(seconds);
      };
      if (round % 2 == 0) {
        runOurs();
        runTheirs();
      } else {
        runTheirs();
        runOurs();
      }
      if (!theirs.empty() && theirs.size() == ours.size()) ratios.push_back(ours.back() / theirs.back());
    }
    state.SetIterationTime(MedianSeconds(ours));
  }
  state.counters["ours_s"] = MedianSeconds(ours);
  state.counters["ours_labels/s"] = rows / std::max(MedianSeconds(ours), 1e-9);
  state.counters["ours_peakRSS_MiB"] = PeakRssMiBOf(RUSAGE_SELF);
  if (glabels) {
    state.counters["glabels_s"] = MedianSeconds(theirs);
    state.counters["glabels_failures"] = failures;
    state.counters["glabels_timeouts"] = timeouts;
    state.counters["ours/glabels"] = MedianSeconds(ratios);
    state.counters["glabels_peakRSS_MiB"] = PeakRssMiBOf(RUSAGE_CHILDREN);
  }
}
// Rows, rounds.
BENCHMARK(BM_CsvToPdfBesideGlabels)
    ->Args({1000, 3})
    ->Args({10000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
