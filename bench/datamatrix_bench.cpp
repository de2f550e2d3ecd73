// Data Matrix ECC 200 encoder: whole encodings (encodation, size, error correction, placement),
// each against zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "barcodes/datamatrix/datamatrix.h"
#include "zint_yardstick.h"

namespace {

// data and zintData are separate because the two encoders may write the same content differently,
// as BM_DmGs1 does. Callers build both strings before the measuring starts, so only encoder set-up
// and encoding are timed.
void CompareDm(benchmark::State& state, const QByteArray& data, TEncoding encoding, bool tilde,
               const std::string& zintData, int zintInputMode = DATA_MODE) {
  CompareWithZint(
      state,
      [&] {
        TDatamatrix dm;
        dm.code = data;
        dm.Encoding = encoding;
        dm.ProcessTilde = tilde;
        benchmark::DoNotOptimize(dm.Encode());
      },
      [&] {
        return ZintEncodeOnce({BARCODE_DATAMATRIX, zintInputMode, -1, 0}, zintData);
      });
}

std::string Mixed1000() {
  std::string data;
  while (data.size() < 1000) data += "Lot 4711 ABC-123 serial 000123456789 made in EU; ";
  // The phrase is 49 characters long, so the loop stops at 21 copies (1029) and the cut leaves
  // exactly 1000.
  return data.substr(0, 1000);
}

std::string Digits3000() {
  std::string digits;
  for (int i = 0; i < 3000; ++i) digits += char('0' + i % 10);
  return digits;
}

void BM_DmShortText(benchmark::State& state) {
  CompareDm(state, "Data_Matrix_test", TEncoding::E_AUTO, false, "Data_Matrix_test");
}
// With tilde on, ~1 is an escape for the leading FNC1 that marks GS1 data; zint adds it itself in
// GS1_MODE. The digits after it start with identifier 01.
void BM_DmGs1(benchmark::State& state) {
  CompareDm(state, "~101095011015300031725010110ABC", TEncoding::E_AUTO, true, "[01]09501101530003[17]250101[10]ABC",
            GS1_MODE);
}
void BM_DmMixed1000(benchmark::State& state) {
  CompareDm(state, QByteArray::fromStdString(Mixed1000()), TEncoding::E_AUTO, false, Mixed1000());
}
// ASCII encodation packs two digits into a codeword, so 3000 digits take 1500. That exceeds the
// 1304 of a 132 x 132 symbol and fits the 1558 of 144 x 144, the largest size.
void BM_Dm144Digits(benchmark::State& state) {
  CompareDm(state, QByteArray::fromStdString(Digits3000()), TEncoding::E_ASCII, false, Digits3000());
}

}  // namespace

BENCHMARK_IN_TURNS(BM_DmShortText);
BENCHMARK_IN_TURNS(BM_DmGs1);
BENCHMARK_IN_TURNS(BM_DmMixed1000);
BENCHMARK_IN_TURNS(BM_Dm144Digits);
