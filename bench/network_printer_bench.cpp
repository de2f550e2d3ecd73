// The program as shipped printing a parameter file to a network printer that reads what arrived
// every 10 ms, beside the same print to a file: the ZPL II label of BM_CommandLineEveryLanguage,
// one label a line, both as processes in pairs by turns (the order swapped each pair). Each pair
// gives the ratio of the wall times, network over file; the figure is their median. The run
// never waits for the printer's acknowledgement of a label, only at its end for the last ones,
// so the network print keeps up with the file until the printer's reading is what is left.
//
// BM_CommandLineNetworkPrinter/<lines>/<pairs>/<kept counter>: counters network/file (the median
// of the pairs' ratios), network_s and file_s (the median wall times, process start included)
// and labels/s of each. Kept counter 1 adds a counter kept in the label file, which every line
// reads, advances and writes back while the printer has not yet confirmed the labels before.
// The printer's bytes are compared with the file's: a network print that lost or repeated a
// label ends the benchmark with an error.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "every_language_label.h"
#include "program_installation.h"
#include "support/loopback_listener.h"

namespace {

constexpr int kNetworkPrintLimitSeconds = 600;
constexpr int kPrinterReadsEveryMs = 10;

void BM_CommandLineNetworkPrinter(benchmark::State& state) {
  const int lines = int(state.range(0));
  const int pairs = int(state.range(1));
  const bool keptCounter = state.range(2) != 0;
  QTemporaryDir dir;
  const ProgramInstallation::TInstallation installation(dir.path(), EveryLanguageIni());
  const QString label = installation.Root + "/job/label.xml";
  const QString file = installation.Root + "/job/label.prn";
  WriteEveryLanguageParameterFile(installation.Root + "/job/label.par", lines);

  std::vector<double> network, onFile, ratio;
  qsizetype jobBytes = 0;
  for (auto _ : state) {
    for (int pair = 0; pair < pairs; ++pair) {
      double seconds[2] = {0, 0};  // network, file
      QByteArray jobs[2];
      for (int turn = 0; turn < 2; ++turn) {
        const bool toNetwork = (turn == 0) == (pair % 2 == 0);
        // Each print starts from the same label: a kept counter moved by the last one goes back.
        WriteEveryLanguageLabel(label, pmZeb105SL200, keptCounter);
        QFile::remove(file);
        if (!toNetwork) {
          const TProcessRun run = ProgramInstallation::RunOurs(installation, label, file, kNetworkPrintLimitSeconds);
          if (!run.Finished || run.ExitCode != 0)
            return ProgramInstallation::ReportFailure(state, "file", run, installation.Root + "/verolant.err");
          seconds[1] = run.WallSeconds;
          QFile job(file);
          job.open(QIODevice::ReadOnly);
          jobs[1] = job.readAll();
          continue;
        }
        TestEnv::TLoopbackListener printer({.WaitBeforeRead = [](const QByteArray&) { return kPrinterReadsEveryMs; },
                                            .HangGuardMs = kNetworkPrintLimitSeconds * 1000});
        const TProcessRun run =
            ProgramInstallation::RunOurs(installation, label, printer.PortName(), kNetworkPrintLimitSeconds);
        if (!run.Finished || run.ExitCode != 0)
          return ProgramInstallation::ReportFailure(state, "network", run, installation.Root + "/verolant.err");
        seconds[0] = run.WallSeconds;
        jobs[0] = printer.Received();
      }
      if (jobs[0] != jobs[1] || jobs[1].isEmpty())
        return state.SkipWithError("the network printer's job is not the file's");
      jobBytes = jobs[1].size();
      network.push_back(seconds[0]);
      onFile.push_back(seconds[1]);
      ratio.push_back(seconds[0] / seconds[1]);
    }
    state.SetIterationTime(ProgramInstallation::Median(network));
  }
  state.counters["load_avg"] = ProgramInstallation::LoadAverage();
  state.counters["network/file"] = ProgramInstallation::Median(ratio);
  state.counters["job_MB"] = double(jobBytes) / 1e6;
  state.counters["network_s"] = ProgramInstallation::Median(network);
  state.counters["file_s"] = ProgramInstallation::Median(onFile);
  state.counters["network_labels/s"] = lines / std::max(ProgramInstallation::Median(network), 1e-9);
  state.counters["file_labels/s"] = lines / std::max(ProgramInstallation::Median(onFile), 1e-9);
}
// Lines, pairs, kept counter.
BENCHMARK(BM_CommandLineNetworkPrinter)
    ->Args({10000, 7, 0})
    ->Args({1000, 5, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
