// GS1 DataBar layout speed: omnidirectional and Expanded (the GS1 compaction dominates), each
// beside zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include "barcodes/databar/rss_expanded.h"
#include "zint_yardstick.h"

namespace {

void BM_DataBarOmni(benchmark::State& state) {
  for (auto _ : state) {
    TJ4LRSS e;
    e.code = QStringLiteral("0950110153000");
    e.paintBarcode();
    benchmark::DoNotOptimize(e.Layout);
  }
}
void BM_DataBarOmni_Zint(benchmark::State& state) { EncodeWithZint(state, {BARCODE_DBAR_OMN, DATA_MODE, -1, 0}, "0950110153000"); }

void BM_DataBarExpanded(benchmark::State& state) {
  for (auto _ : state) {
    TJ4LRSSExpanded e;
    e.code = QStringLiteral("01095011015300031725010110ABC");
    e.paintBarcode();
    benchmark::DoNotOptimize(e.Layout);
  }
}
void BM_DataBarExpanded_Zint(benchmark::State& state) {
  EncodeWithZint(state, {BARCODE_DBAR_EXP, GS1_MODE, -1, 0}, "[01]09501101530003[17]250101[10]ABC");
}

}  // namespace

BENCHMARK(BM_DataBarOmni);
BENCHMARK(BM_DataBarOmni_Zint);
BENCHMARK(BM_DataBarExpanded);
BENCHMARK(BM_DataBarExpanded_Zint);
