// PDF417 encoding speed (codewords and module matrix) on label-sized data, against zint's
// encoding of the same data (6 data columns, error correction level 4; zint picks its
// compaction itself).
#include <benchmark/benchmark.h>

#include "barcodes/pdf417/pdf417.h"
#include "zint_yardstick.h"

namespace {

const char kBinaryData[] = "PDF417_test_data_123 lot 4711, best before 2025-01-01, serial 0000123456789";
const char kTextData[] = "PDF417 test data 123 lot 4711, best before 2025-01-01, serial 0000123456789";

void ComparePdf(benchmark::State& state, const char* data, TPDF417Encoding mode) {
  CompareWithZint(
      state,
      [&] {
        TPDF417 p;
        p.PDFMode = mode;
        p.PDFColumns = 6;
        p.PDFECLevel = 4;
        p.Code = QString::fromLatin1(data);
        p.Encode();
        benchmark::DoNotOptimize(p.Matrix());
      },
      [&] {
        return ZintEncodeOnce({BARCODE_PDF417, DATA_MODE, 4, 6}, data);
      });
}

void BM_PDF417Binary(benchmark::State& state) { ComparePdf(state, kBinaryData, PDF_BINARY); }
void BM_PDF417Text(benchmark::State& state) { ComparePdf(state, kTextData, PDF_TEXT); }

}  // namespace

BENCHMARK_IN_TURNS(BM_PDF417Binary);
BENCHMARK_IN_TURNS(BM_PDF417Text);
