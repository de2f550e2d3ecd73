// GS1 DataBar layout speed: omnidirectional, Limited, Expanded (the GS1 compaction dominates)
// and Expanded Stacked in rows of 2 pairs, each against zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include "barcodes/databar/rss_expanded.h"
#include "barcodes/databar/rss_limited.h"
#include "zint_yardstick.h"

namespace {

// Thirteen digits go to both encoders without the GTIN's check digit, which is 3 here
// (09501101530003). The encoder is built inside the measured function, so each encoding starts
// from fresh state and its construction counts in the time.
void BM_DataBarOmni(benchmark::State& state) {
  CompareWithZint(
      state,
      [] {
        TJ4LRSS e;
        e.code = QStringLiteral("0950110153000");
        e.paintBarcode();
        benchmark::DoNotOptimize(e.Layout);
      },
      [] {
        return ZintEncodeOnce({BARCODE_DBAR_OMN, DATA_MODE, -1, 0}, "0950110153000");
      });
}

// Both sides carry the same element string, written differently: zint's GS1_MODE takes the
// application identifiers in brackets, our encoder takes them run together. 01 + 09501101530003,
// 17 + 250101 and 10 + ABC join to the text in code. The variable-length lot (10) stands last, so
// no separator is needed after it.
void BM_DataBarExpanded(benchmark::State& state) {
  CompareWithZint(
      state,
      [] {
        TJ4LRSSExpanded e;
        e.code = QStringLiteral("01095011015300031725010110ABC");
        e.paintBarcode();
        benchmark::DoNotOptimize(e.Layout);
      },
      [] {
        return ZintEncodeOnce({BARCODE_DBAR_EXP, GS1_MODE, -1, 0}, "[01]09501101530003[17]250101[10]ABC");
      });
}

// DataBar Limited only holds GTINs that begin with 0 or 1, so a replacement number must keep such
// a first digit.
void BM_DataBarLimited(benchmark::State& state) {
  CompareWithZint(
      state,
      [] {
        TJ4LRSSLimited e;
        e.code = QStringLiteral("0950110153000");
        e.paintBarcode();
        benchmark::DoNotOptimize(e.Layout);
      },
      [] {
        return ZintEncodeOnce({BARCODE_DBAR_LTD, DATA_MODE, -1, 0}, "0950110153000");
      });
}

void BM_DataBarExpandedStacked(benchmark::State& state) {
  CompareWithZint(
      state,
      [] {
        TJ4LRSSExpanded e;
        // Format and row width are set before paintBarcode, which builds the layout from them. The
        // width of 2 has to match the last value in zint's settings, or the two symbols would
        // differ in shape.
        e.setFormat(FORMAT_EXPANDED_STACKED);
        e.setStackedRowWidth(2);
        e.code = QStringLiteral("01095011015300031725010110ABC");
        e.paintBarcode();
        benchmark::DoNotOptimize(e.Layout);
      },
      [] {
        return ZintEncodeOnce({BARCODE_DBAR_EXPSTK, GS1_MODE, -1, 2}, "[01]09501101530003[17]250101[10]ABC");
      });
}

}  // namespace

BENCHMARK_IN_TURNS(BM_DataBarOmni);
BENCHMARK_IN_TURNS(BM_DataBarExpanded);
BENCHMARK_IN_TURNS(BM_DataBarLimited);
BENCHMARK_IN_TURNS(BM_DataBarExpandedStacked);
