// GS1 DataBar layout speed: omnidirectional and Expanded (the GS1 compaction dominates).
#include <benchmark/benchmark.h>

#include "barcodes/databar/rss_expanded.h"

static void BM_DataBarOmni(benchmark::State& state) {
  for (auto _ : state) {
    TJ4LRSS e;
    e.code = QStringLiteral("0950110153000");
    e.paintBarcode();
    benchmark::DoNotOptimize(e.Layout);
  }
}
BENCHMARK(BM_DataBarOmni);

static void BM_DataBarExpanded(benchmark::State& state) {
  for (auto _ : state) {
    TJ4LRSSExpanded e;
    e.code = QStringLiteral("0109501101530003172501011" "0ABC");
    e.paintBarcode();
    benchmark::DoNotOptimize(e.Layout);
  }
}
BENCHMARK(BM_DataBarExpanded);
