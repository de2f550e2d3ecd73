// PDF417 encoding speed (codewords and module matrix) on label-sized data.
#include <benchmark/benchmark.h>

#include "barcodes/pdf417/pdf417.h"

static void BM_PDF417Binary(benchmark::State& state) {
  TPDF417 p;
  p.PDFColumns = 6;
  p.PDFECLevel = 4;
  p.Code = QStringLiteral("PDF417_test_data_123 lot 4711, best before 2025-01-01, serial 0000123456789");
  for (auto _ : state) {
    p.Encode();
    benchmark::DoNotOptimize(p.Matrix());
  }
}
BENCHMARK(BM_PDF417Binary);

static void BM_PDF417Text(benchmark::State& state) {
  TPDF417 p;
  p.PDFMode = PDF_TEXT;
  p.PDFColumns = 6;
  p.PDFECLevel = 4;
  p.Code = QStringLiteral("PDF417 test data 123 lot 4711, best before 2025-01-01, serial 0000123456789");
  for (auto _ : state) {
    p.Encode();
    benchmark::DoNotOptimize(p.Matrix());
  }
}
BENCHMARK(BM_PDF417Text);
