// Start-up to the main window shown, offscreen: the modules' initialisation (tables, settings
// object with its registry key, INI file and language), the main window created, shown and
// painted, then closed and the modules finalized (which writes the INI file).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "startup/startup.h"
#include "designer/main_form.h"

namespace {

void PointTo(const char* variable, const QString& folder) {
  QDir().mkpath(folder);
  qputenv(variable, folder.toLocal8Bit());
}

void BM_StartupToMainWindowShown(benchmark::State& state) {
  QTemporaryDir root(QDir::tempPath() + "/verolant-bench-XXXXXX");
  PointTo("VEROLANT_REGISTRY_DIR", root.path() + "/registry");
  PointTo("VEROLANT_COMMON_DATA_DIR", root.path() + "/common");
  PointTo("VEROLANT_USER_DATA_DIR", root.path() + "/user");
  PointTo("VEROLANT_PROGRAM_DIR", root.path() + "/program");
  qputenv("VEROLANT_NONINTERACTIVE", "1");
  for (auto _ : state) {
    InitializeModules();
    {
      TMainForm mainForm;
      mainForm.show();
      QApplication::processEvents();
      mainForm.close();
    }
    FinalizeModules();
  }
}
BENCHMARK(BM_StartupToMainWindowShown)->Unit(benchmark::kMillisecond);

}  // namespace
