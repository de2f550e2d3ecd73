// The benchmark program's main: the widget application lives inside main, so it is gone
// before Qt's own statics are destroyed at exit (a static application outlived them and
// crashed the program after the start-up benchmark). Widgets draw offscreen unless
// QT_QPA_PLATFORM says otherwise.
//
// Freed memory stays with the process: giving each image's memory back to the system and
// faulting it in again on the next allocation costs page faults and cross-core TLB flushes
// (Qt's worker threads run on other cores), which on the shared build machine varied a
// drawing's time several-fold and hid what the code itself costs.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
