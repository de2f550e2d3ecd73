// Linear painters of every linear kind: encode and paint into a bitmap, 2 dots per module and 100 rows, against
// zint encoding and rasterising the same data at the same size (scale 1 = 2 pixels per
// module, height 50 modules, no human-readable text).
#include <benchmark/benchmark.h>
#include <zint.h>

#include <QImage>
#include <functional>
#include <string>

#include "barcodes/linear/codabar_painter.h"
#include "barcodes/linear/code128_painter.h"
#include "barcodes/linear/code39_painter.h"
#include "barcodes/linear/code93_painter.h"
#include "barcodes/linear/ean_upc_painter.h"
#include "barcodes/linear/two_of_five_painter.h"
#include "zint_yardstick.h"

namespace {

// Both sides take their size from these two. ZintPaintOnce keeps its scale at 1.0f, so changing
// kModule alone would widen our modules but not zint's; the scale has to follow.
constexpr int kModule = 2, kHeight = 100;

// The symbol is created and deleted on every call, so zint's setup is part of each measured run.
int ZintPaintOnce(int symbology, int inputMode, const std::string& data) {
  zint_symbol* symbol = ZBarcode_Create();
  symbol->symbology = symbology;
  symbol->input_mode = inputMode;
  symbol->scale = 1.0f;
  // Zint takes the height in modules: 100 / 2 = 50. The division is on integers, so an odd kHeight
  // would lose a row.
  symbol->height = float(kHeight / kModule);
  symbol->show_hrt = 0;
  const int rc =
      ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()), 0);
  // The bitmap belongs to the symbol, so it must be used before ZBarcode_Delete frees it.
  benchmark::DoNotOptimize(symbol->bitmap);
  ZBarcode_Delete(symbol);
  return rc;
}

void BM_LinearCode128(benchmark::State& state) {
  const QString text = QStringLiteral("Hello-128_abc 0123456789");
  CompareWithZint(
      state,
      [&] {
        // A new bitmap for each run keeps its allocation inside our time, as the symbol's is
        // inside zint's.
        QImage bitmap(1, kHeight, QImage::Format_Mono);
        benchmark::DoNotOptimize(PaintCode128Bitmap(bitmap, text, ssAuto, kModule));
        benchmark::DoNotOptimize(bitmap.constBits());
      },
      [] { return ZintPaintOnce(BARCODE_CODE128, DATA_MODE, "Hello-128_abc 0123456789"); });
}

// Ours takes the raw GS1 data the barcode model builds from its AI table; zint parses and
// checks the bracketed form.
void BM_LinearGS1128(benchmark::State& state) {
  // The fields are 01 and 17, of fixed length, then 10 (ABC123) and 21 (S/N42). Batch 10 has
  // variable length, so &G marks its end; the bracketed form needs no such mark.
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
  // Twelve digits, without the check digit: 30 + 3 x 20 = 90, so the thirteenth is 0.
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

// The other linear kinds, each with zint on the same data: ours painted at 2 dots per narrow
// element (or module), wide elements 3 times as wide.
void CompareLinear(benchmark::State& state, const std::function<void(QImage&)>& paint, int symbology,
                   const std::string& zintData) {
  // The lambdas hold paint and zintData by reference, so they must not be run after this function
  // returns.
  CompareWithZint(
      state,
      [&] {
        QImage bitmap(1, kHeight, QImage::Format_Mono);
        paint(bitmap);
        benchmark::DoNotOptimize(bitmap.constBits());
      },
      [&] { return ZintPaintOnce(symbology, DATA_MODE, zintData); });
}

// The wide element is given in dots here, 3 x 2 = 6, where Codabar and Interleaved 2 of 5 take a
// ratio.
void BM_LinearCode39(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintCode39Bitmap(b, QStringLiteral("CODE39-0123"), kModule, 3 * kModule); },
      BARCODE_CODE39, "CODE39-0123");
}

void BM_LinearCode93(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintCode93Bitmap(b, QStringLiteral("CODE93-0123"), kModule); }, BARCODE_CODE93,
      "CODE93-0123");
}

// The letters A and B are the start and stop characters and belong to the data on both sides.
void BM_LinearCodabar(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintCodabarBitmap(b, QStringLiteral("A0123456789B"), bcr1to3, kModule); },
      BARCODE_CODABAR, "A0123456789B");
}

// Digits are encoded in pairs, one in the bars and one in the spaces; ten digits make five pairs,
// so no padding zero is needed.
void BM_LinearInterleaved2of5(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintInterleaved2of5Bitmap(b, QStringLiteral("0123456789"), bcr1to3, false, kModule); },
      BARCODE_C25INTER, "0123456789");
}

// BARCODE_EANX serves EAN-13 too; zint chooses EAN-8 from the seven digits. The check digit left
// out is 4 (3 x 24 + 14 = 86).
void BM_LinearEAN8(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintEAN8Bitmap(b, 0, QStringLiteral("9638507"), kModule); }, BARCODE_EANX, "9638507");
}

void BM_LinearUPCA(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintUPCABitmap(b, 0, QStringLiteral("72527273070"), kModule); }, BARCODE_UPCA,
      "72527273070");
}

// Number system 0 and six digits, without the check digit.
void BM_LinearUPCE(benchmark::State& state) {
  CompareLinear(
      state, [](QImage& b) { PaintUPCEBitmap(b, 0, QStringLiteral("0123456"), kModule); }, BARCODE_UPCE, "0123456");
}

}  // namespace

// The macro registers one iteration with manual time, so the reported time is the one set during
// the comparison, not the benchmark library's own clock.
BENCHMARK_IN_TURNS(BM_LinearCode128);
BENCHMARK_IN_TURNS(BM_LinearGS1128);
BENCHMARK_IN_TURNS(BM_LinearEAN13);
BENCHMARK_IN_TURNS(BM_LinearCode39);
BENCHMARK_IN_TURNS(BM_LinearCode93);
BENCHMARK_IN_TURNS(BM_LinearCodabar);
BENCHMARK_IN_TURNS(BM_LinearInterleaved2of5);
BENCHMARK_IN_TURNS(BM_LinearEAN8);
BENCHMARK_IN_TURNS(BM_LinearUPCA);
BENCHMARK_IN_TURNS(BM_LinearUPCE);
