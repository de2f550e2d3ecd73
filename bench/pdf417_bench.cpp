// PDF417 encoding speed (codewords and module matrix) on label-sized data, beside zint's
// encoding of the same data (6 data columns, error correction level 4; zint picks its
// compaction itself).
#include <benchmark/benchmark.h>

#include "barcodes/pdf417/pdf417.h"
#include "zint_yardstick.h"

namespace {

const char kBinaryData[] = "PDF417_test_data_123 lot 4711, best before 2025-01-01, serial 0000123456789";
const char kTextData[] = "PDF417 test data 123 lot 4711, best before 2025-01-01, serial 0000123456789";

void EncodePdf(benchmark::State& state, const char* data, TPDF417Encoding mode) {
  for (auto _ : state) {
    TPDF417 p;
    p.PDFMode = mode;
    p.PDFColumns = 6;
    p.PDFECLevel = 4;
    p.Code = QString::fromLatin1(data);
    p.Encode();
    benchmark::DoNotOptimize(p.Matrix());
  }
}

void BM_PDF417Binary(benchmark::State& state) { EncodePdf(state, kBinaryData, PDF_BINARY); }
void BM_PDF417Binary_Zint(benchmark::State& state) { EncodeWithZint(state, {BARCODE_PDF417, DATA_MODE, 4, 6}, kBinaryData); }
void BM_PDF417Text(benchmark::State& state) { EncodePdf(state, kTextData, PDF_TEXT); }
void BM_PDF417Text_Zint(benchmark::State& state) { EncodeWithZint(state, {BARCODE_PDF417, DATA_MODE, 4, 6}, kTextData); }

}  // namespace

BENCHMARK(BM_PDF417Binary);
BENCHMARK(BM_PDF417Binary_Zint);
BENCHMARK(BM_PDF417Text);
BENCHMARK(BM_PDF417Text_Zint);
