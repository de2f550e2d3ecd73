// Data Matrix ECC 200 encoder: whole encodings (encodation, size, error correction, placement),
// each beside zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "barcodes/datamatrix/datamatrix.h"
#include "zint_yardstick.h"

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

void EncodeDmZint(benchmark::State& state, const std::string& data, int inputMode = DATA_MODE) {
  EncodeWithZint(state, {BARCODE_DATAMATRIX, inputMode, -1, 0}, data);
}

std::string Mixed1000() {
  std::string data;
  while (data.size() < 1000) data += "Lot 4711 ABC-123 serial 000123456789 made in EU; ";
  return data.substr(0, 1000);
}

std::string Digits3000() {
  std::string digits;
  for (int i = 0; i < 3000; ++i) digits += char('0' + i % 10);
  return digits;
}

void BM_DmShortText(benchmark::State& state) { EncodeDm(state, "Data_Matrix_test", TEncoding::E_AUTO, false); }
void BM_DmShortText_Zint(benchmark::State& state) { EncodeDmZint(state, "Data_Matrix_test"); }
void BM_DmGs1(benchmark::State& state) { EncodeDm(state, "~101095011015300031725010110ABC", TEncoding::E_AUTO, true); }
void BM_DmGs1_Zint(benchmark::State& state) { EncodeDmZint(state, "[01]09501101530003[17]250101[10]ABC", GS1_MODE); }
void BM_DmMixed1000(benchmark::State& state) {
  EncodeDm(state, QByteArray::fromStdString(Mixed1000()), TEncoding::E_AUTO, false);
}
void BM_DmMixed1000_Zint(benchmark::State& state) { EncodeDmZint(state, Mixed1000()); }
void BM_Dm144Digits(benchmark::State& state) {
  EncodeDm(state, QByteArray::fromStdString(Digits3000()), TEncoding::E_ASCII, false);
}
void BM_Dm144Digits_Zint(benchmark::State& state) { EncodeDmZint(state, Digits3000()); }

}  // namespace

BENCHMARK(BM_DmShortText);
BENCHMARK(BM_DmShortText_Zint);
BENCHMARK(BM_DmGs1);
BENCHMARK(BM_DmGs1_Zint);
BENCHMARK(BM_DmMixed1000);
BENCHMARK(BM_DmMixed1000_Zint);
BENCHMARK(BM_Dm144Digits);
BENCHMARK(BM_Dm144Digits_Zint);
