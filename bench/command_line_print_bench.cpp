// The program as shipped, printing from the command line: the built verolant executable
// started as a script starts it, on a label whose parameter file holds one record a row of the
// CSV file glabels-3-batch merges into the same layout (bench/csv_label_layout.h), both
// printing to PDF. Each round starts both processes one after the other, the order swapped
// every round, so a slow spell of the shared machine lands on both sides of a pair; the figure
// is the median of the rounds' ours / glabels in wall time. Each side's peak memory is its
// process's own (wait4's maxrss), the largest over the rounds.
//
// BM_CommandLinePdfBesideGlabels/<rows>/<rounds>/<with glabels>: glabels is left out for the
// large case (it did not finish 10,000 rows in 15 minutes), and when it is not installed
// (Debian package glabels) or VEROLANT_BENCH_OURS_ONLY is set. VEROLANT_BENCH_PROGRAM names
// another build's executable to start instead of the one built beside the benchmark.
// BM_ParameterFilePeak/<lines>: a parameter file to a ZPL II printer writing a file, ours
// alone; the peak memory of a long file against a short one shows whether memory stays flat
// with its length.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "csv_label_layout.h"
#include "program_installation.h"

namespace {

using ProgramInstallation::LoadAverage;
using ProgramInstallation::Median;
using ProgramInstallation::ReportFailure;
using ProgramInstallation::TInstallation;

constexpr int kOursLimitSeconds = 600;
constexpr int kGlabelsLimitSeconds = 15 * 60;

TProcessRun RunOurs(const TInstallation& installation, const QString& label, const QString& port) {
  return ProgramInstallation::RunOurs(installation, label, port, kOursLimitSeconds);
}

void BM_CommandLinePdfBesideGlabels(benchmark::State& state) {
  const int rows = int(state.range(0));
  const int rounds = int(state.range(1));
  const bool glabels = state.range(2) != 0 &&
                       !QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch")).isEmpty() &&
                       qEnvironmentVariableIsEmpty("VEROLANT_BENCH_OURS_ONLY");
  QTemporaryDir dir;
  const TInstallation installation(dir.path(), CsvLabelLayout::ProgramIni());
  const QString label = installation.Root + "/job/items.xml";
  CsvLabelLayout::WriteLabel(label);
  CsvLabelLayout::WriteParameterFile(installation.Root + "/job/items.par", rows);
  const QString csv = installation.Root + "/job/items.csv";
  CsvLabelLayout::WriteCsv(csv, rows);
  const QString document = installation.Root + "/job/items.glabels";
  CsvLabelLayout::WriteGlabelsDocument(document, csv);
  const QString glabelsProgram = QStandardPaths::findExecutable(QStringLiteral("glabels-3-batch"));

  std::vector<double> ours, oursCpu, theirs, ratios;
  double oursPeak = 0, theirsPeak = 0;
  int pdfs = 0;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      TProcessRun mine, peer;
      const auto runOurs = [&] {
        mine = RunOurs(installation, label, QStringLiteral("SYSTEM"));
        const QStringList written = QDir(installation.Root + "/job").entryList({"*_items.pdf"}, QDir::Files);
        pdfs = int(written.size());
        for (const QString& pdf : written) QFile::remove(installation.Root + "/job/" + pdf);
      };
      const auto runTheirs = [&] {
        const QString pdf = installation.Root + "/glabels.pdf";
        peer = ProcessRun::Run(glabelsProgram, {QStringLiteral("-o"), pdf, document}, installation.Env,
                               installation.Root, kGlabelsLimitSeconds, installation.Root + "/glabels.err");
        if (!QFileInfo::exists(pdf)) peer.ExitCode = -1;
        QFile::remove(pdf);
      };
      if (round % 2 == 0 || !glabels) {
        runOurs();
        if (glabels) runTheirs();
      } else {
        runTheirs();
        runOurs();
      }
      if (!mine.Finished || mine.ExitCode != 0)
        return ReportFailure(state, QStringLiteral("verolant"), mine, installation.Root + "/verolant.err");
      if (glabels && (!peer.Finished || peer.ExitCode != 0))
        return ReportFailure(state, QStringLiteral("glabels-3-batch"), peer, installation.Root + "/glabels.err");
      ours.push_back(mine.WallSeconds);
      oursCpu.push_back(mine.CpuSeconds);
      oursPeak = std::max(oursPeak, mine.PeakMiB);
      if (glabels) {
        theirs.push_back(peer.WallSeconds);
        theirsPeak = std::max(theirsPeak, peer.PeakMiB);
        ratios.push_back(mine.WallSeconds / peer.WallSeconds);
      }
    }
    state.SetIterationTime(Median(ours));
  }
  state.counters["load_avg"] = LoadAverage();
  state.counters["ours_s"] = Median(ours);
  state.counters["ours_cpu_s"] = Median(oursCpu);
  state.counters["ours_labels/s"] = rows / std::max(Median(ours), 1e-9);
  state.counters["ours_peakRSS_MiB"] = oursPeak;
  state.counters["ours_pdf_files"] = pdfs;
  if (glabels) {
    state.counters["glabels_s"] = Median(theirs);
    state.counters["glabels_peakRSS_MiB"] = theirsPeak;
    state.counters["ours/glabels"] = Median(ratios);
  }
}
// Rows, rounds, with glabels.
BENCHMARK(BM_CommandLinePdfBesideGlabels)
    ->Args({1000, 7, 1})
    ->Args({10000, 1, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ParameterFilePeak(benchmark::State& state) {
  const int lines = int(state.range(0));
  QTemporaryDir dir;
  const TInstallation installation(dir.path(), "[Parameters]\r\n1=Name\r\n2=Place\r\n3=Code\r\n");
  const QString label = installation.Root + "/job/items.xml";
  // The same label on a ZPL II printer (its texts sent as graphics), each line one job.
  QFile::remove(label);
  CsvLabelLayout::WriteLabel(label);
  {
    QFile file(label);
    file.open(QIODevice::ReadOnly);
    QByteArray xml = file.readAll();
    xml.replace("<Printer>23</Printer>", "<Printer>7</Printer>");
    file.close();
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(xml);
  }
  CsvLabelLayout::WriteParameterFile(installation.Root + "/job/items.par", lines);
  const QString port = installation.Root + "/job.prn";
  std::vector<double> wall;
  double peak = 0;
  for (auto _ : state) {
    const TProcessRun run = RunOurs(installation, label, port);
    if (!run.Finished || run.ExitCode != 0)
      return ReportFailure(state, QStringLiteral("verolant"), run, installation.Root + "/verolant.err");
    wall.push_back(run.WallSeconds);
    peak = std::max(peak, run.PeakMiB);
    QFile::remove(port);
    state.SetIterationTime(run.WallSeconds);
  }
  state.counters["load_avg"] = LoadAverage();
  state.counters["peakRSS_MiB"] = peak;
  state.counters["lines/s"] = lines / std::max(Median(wall), 1e-9);
}
BENCHMARK(BM_ParameterFilePeak)->Arg(1000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
