// Data Matrix ECC 200 encoder: whole encodings (encodation, size, error correction, placement).
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "barcodes/datamatrix/datamatrix.h"

namespace {

void EncodeDm(benchmark::State& state, const QByteArray& data, TEncoding encoding, bool tilde) {
  for (auto _ : state) {
    TDatamatrix dm;
    dm.code = data;
    dm.Encoding = encoding;
    dm.ProcessTilde = tilde;
    benchmark::DoNotOptimize(dm.Encode());
  }
}

void BM_DmShortText(benchmark::State& state) { EncodeDm(state, "Data_Matrix_test", TEncoding::E_AUTO, false); }
void BM_DmGs1(benchmark::State& state) {
  EncodeDm(state, "~10109501101530003172501011~110ABC", TEncoding::E_AUTO, true);
}
void BM_DmMixed1000(benchmark::State& state) {
  QByteArray data;
  while (data.size() < 1000) data += "Lot 4711 ABC-123 serial 000123456789 made in EU; ";
  EncodeDm(state, data.left(1000), TEncoding::E_AUTO, false);
}
void BM_Dm144Digits(benchmark::State& state) {
  QByteArray digits;
  for (int i = 0; i < 3000; ++i) digits += char('0' + i % 10);
  EncodeDm(state, digits, TEncoding::E_ASCII, false);
}

}  // namespace

BENCHMARK(BM_DmShortText);
BENCHMARK(BM_DmGs1);
BENCHMARK(BM_DmMixed1000);
BENCHMARK(BM_Dm144Digits);
