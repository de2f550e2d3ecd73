// The program as shipped printing a parameter file to a file port, in every thermal printer
// language: the built verolant executable started as a script starts it, on a 100 x 50 mm label
// of four printer-font texts, a Code 128 and a QR Code whose values change from line to line
// (one label a line). Each round starts the program once for every language, the order turned
// by one language each round, so a slow spell of the shared machine falls on different
// languages; a language's rate beside ZPL II's is the median over the rounds of ZPL II's wall
// time divided by its own in the same round.
//
// BM_CommandLineEveryLanguage/<lines>/<rounds>: counters <language>_labels/s (lines over the
// median wall time, process start included) and <language>/ZplII (the median ratio of rates).
// VEROLANT_BENCH_KEEP_JOBS names a folder that receives each language's job of the last round
// (<language>.prn), so two builds' jobs can be compared byte for byte (VEROLANT_BENCH_PROGRAM
// starts the other build).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "every_language_label.h"
#include "program_installation.h"

namespace {

constexpr int kEveryLanguageLimitSeconds = 600;

struct TBenchLanguage {
  const char* Name;
  TPrinters Model;
};

// ZPL II first: the others are measured against it.
constexpr TBenchLanguage kBenchLanguages[] = {
    {"ZplII", pmZeb105SL200},      {"CitizenDpl", pmCitizen200}, {"DatamaxDpl", pmDmaxTitan}, {"TecTpcl", pmTecBSX4T},
    {"Intermec", pmIntermec3400A}, {"SatoSbpl", pmSatoCX200},    {"AstroMed", pmAstromed},    {"TscTspl", pmTSCTTP243},
    {"Epl2", pmAveryAP24},         {"EasyPlug", pmAveryAP7t200},
};

void BM_CommandLineEveryLanguage(benchmark::State& state) {
  const int lines = int(state.range(0));
  const int rounds = int(state.range(1));
  constexpr int languages = int(std::size(kBenchLanguages));
  QTemporaryDir dir;
  const ProgramInstallation::TInstallation installation(dir.path(), EveryLanguageIni());
  std::vector<QString> labels;
  for (const TBenchLanguage& language : kBenchLanguages) {
    const QString base = installation.Root + "/job/" + QLatin1String(language.Name);
    WriteEveryLanguageLabel(base + ".xml", language.Model);
    WriteEveryLanguageParameterFile(base + ".par", lines);
    labels.push_back(base + ".xml");
  }
  const QString keep = qEnvironmentVariable("VEROLANT_BENCH_KEEP_JOBS");
  if (!keep.isEmpty()) QDir().mkpath(keep);

  std::vector<std::vector<double>> wall(languages), ratio(languages);
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      std::vector<double> seconds(languages);
      for (int k = 0; k < languages; ++k) {
        const int l = (k + round) % languages;
        const QString port = installation.Root + "/job/" + QLatin1String(kBenchLanguages[l].Name) + ".prn";
        QFile::remove(port);
        const TProcessRun run =
            ProgramInstallation::RunOurs(installation, labels[size_t(l)], port, kEveryLanguageLimitSeconds);
        if (!run.Finished || run.ExitCode != 0)
          return ProgramInstallation::ReportFailure(state, QLatin1String(kBenchLanguages[l].Name), run,
                                                    installation.Root + "/verolant.err");
        seconds[size_t(l)] = run.WallSeconds;
        if (round + 1 == rounds && !keep.isEmpty()) {
          const QString kept = keep + "/" + QLatin1String(kBenchLanguages[l].Name) + ".prn";
          QFile::remove(kept);
          QFile::copy(port, kept);
        }
        QFile::remove(port);
      }
      for (int l = 0; l < languages; ++l) {
        wall[size_t(l)].push_back(seconds[size_t(l)]);
        ratio[size_t(l)].push_back(seconds[0] / seconds[size_t(l)]);
      }
    }
    state.SetIterationTime(ProgramInstallation::Median(wall[0]));
  }
  state.counters["load_avg"] = ProgramInstallation::LoadAverage();
  for (int l = 0; l < languages; ++l) {
    const std::string name = kBenchLanguages[l].Name;
    state.counters[name + "_labels/s"] = lines / std::max(ProgramInstallation::Median(wall[size_t(l)]), 1e-9);
    if (l > 0) state.counters[name + "/ZplII"] = ProgramInstallation::Median(ratio[size_t(l)]);
  }
}
// Lines, rounds.
BENCHMARK(BM_CommandLineEveryLanguage)
    ->Args({1000, 1})
    ->Args({10000, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
