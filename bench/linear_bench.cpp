// Linear painters: encode and paint into a bitmap, 2 dots per module and 100 rows, against
// zint encoding and rasterising the same data at the same size (scale 1 = 2 pixels per
// module, height 50 modules, no human-readable text).
#include <benchmark/benchmark.h>
#include <zint.h>

#include <QImage>
#include <string>

#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "zint_yardstick.h"

namespace {

constexpr int kModule = 2, kHeight = 100;

int ZintPaintOnce(int symbology, int inputMode, const std::string& data) {
  zint_symbol* symbol = ZBarcode_Create();
  symbol->symbology = symbology;
  symbol->input_mode = inputMode;
  symbol->scale = 1.0f;
  symbol->height = float(kHeight / kModule);
  symbol->show_hrt = 0;
  const int rc =
      ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()), 0);
  benchmark::DoNotOptimize(symbol->bitmap);
  ZBarcode_Delete(symbol);
  return rc;
}

void BM_LinearCode128(benchmark::State& state) {
  const QString text = QStringLiteral("Hello-128_abc 0123456789");
  CompareWithZint(
      state,
      [&] {
        QImage bitmap(1, kHeight, QImage::Format_Mono);
        benchmark::DoNotOptimize(PaintCode128Bitmap(bitmap, text, ssAuto, kModule));
        benchmark::DoNotOptimize(bitmap.constBits());
      },
      [] { return ZintPaintOnce(BARCODE_CODE128, DATA_MODE, "Hello-128_abc 0123456789"); });
}

// Ours takes the raw GS1 data the barcode model builds from its AI table; zint parses and
// checks the bracketed form.
void BM_LinearGS1128(benchmark::State& state) {
  const QString data = QStringLiteral("01095011015300031725010110ABC123&G21S/N42");
  CompareWithZint(
      state,
      [&] {
        QImage bitmap(1, kHeight, QImage::Format_Mono);
        PaintGS1128Bitmap(bitmap, data, kModule);
        benchmark::DoNotOptimize(bitmap.constBits());
      },
      [] { return ZintPaintOnce(BARCODE_GS1_128, GS1_MODE, "[01]09501101530003[17]250101[10]ABC123[21]S/N42"); });
}

void BM_LinearEAN13(benchmark::State& state) {
  const QString text = QStringLiteral("501234567890");
  CompareWithZint(
      state,
      [&] {
        QImage bitmap(1, kHeight, QImage::Format_Mono);
        PaintEAN13Bitmap(bitmap, 0, text, kModule);
        benchmark::DoNotOptimize(bitmap.constBits());
      },
      [] { return ZintPaintOnce(BARCODE_EANX, DATA_MODE, "501234567890"); });
}

}  // namespace

BENCHMARK_IN_TURNS(BM_LinearCode128);
BENCHMARK_IN_TURNS(BM_LinearGS1128);
BENCHMARK_IN_TURNS(BM_LinearEAN13);
