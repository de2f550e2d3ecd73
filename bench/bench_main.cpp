// The benchmark program's main: the widget application lives inside main, so it is gone
// before Qt's own statics are destroyed at exit (a static application outlived them and
// crashed the program after the start-up benchmark). Widgets draw offscreen unless
// QT_QPA_PLATFORM says otherwise.
// The allocator is set as the program sets it (platform/memory_settings.h), no more.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/memory_settings.h"

int main(int argc, char** argv) {
  KeepFreedMemoryInProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
