// QR Code encoder: whole encodings (segments, error correction, mask choice) to a module matrix,
// each against zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include <QString>

#include "barcodes/qr/qr_code.h"
#include "zint_yardstick.h"

namespace {

// zint's option_1 is the level from 1 (L) to 4 (H).
void CompareQr(benchmark::State& state, const std::string& data, TQRCodeECLevel level, TQRCodeFNC1Mode fnc1,
               const std::string& zintData, int zintLevel, int zintInputMode = DATA_MODE) {
  const QString text = QString::fromStdString(data);
  CompareWithZint(
      state,
      [&] {
        // A new encoder for each call keeps its construction and setup inside the measured work,
        // as ZintEncodeOnce does with its symbol.
        TQRCode qr;
        qr.code = text;
        qr.correctionLevel = level;
        qr.fnc1Mode = fnc1;
        qr.ProcessTilde = true;
        benchmark::DoNotOptimize(qr.Encode());
      },
      [&] {
        return ZintEncodeOnce({BARCODE_QRCODE, zintInputMode, zintLevel, 0}, zintData);
      });
}

const char kUrl[] = "QR_test_https://example.com/x?y=1";

// The phrase has 49 characters, so the loop stops at 11 copies (539) and the cut leaves exactly
// 500.
std::string Mixed500() {
  std::string text;
  while (text.size() < 500) text += "Lot 4711 ABC-123 serial 000123456789 made in EU; ";
  return text.substr(0, 500);
}

void BM_QrShortUrl(benchmark::State& state) { CompareQr(state, kUrl, qrecLEVEL_M, qrFNC1NO, kUrl, 2); }
// Both sides get the same GS1 elements, but only zint's string brackets the identifiers. 01 and 17
// have fixed lengths and the variable-length 10 comes last, so no separator is needed.
void BM_QrGs1(benchmark::State& state) {
  CompareQr(state, "01095011015300031725010110ABC", qrecLEVEL_M, qrFNC1FIRST, "[01]09501101530003[17]250101[10]ABC", 2,
            GS1_MODE);
}
void BM_QrMixed500(benchmark::State& state) { CompareQr(state, Mixed500(), qrecLEVEL_Q, qrFNC1NO, Mixed500(), 3); }
// Lower-case letters need byte mode, where level L holds 2809 bytes in version 39 and 2953 in
// version 40, so 2900 forces the largest symbol.
void BM_QrVersion40(benchmark::State& state) {
  CompareQr(state, std::string(2900, 'v'), qrecLEVEL_L, qrFNC1NO, std::string(2900, 'v'), 1);
}

}  // namespace

BENCHMARK_IN_TURNS(BM_QrShortUrl);
BENCHMARK_IN_TURNS(BM_QrGs1);
BENCHMARK_IN_TURNS(BM_QrMixed500);
BENCHMARK_IN_TURNS(BM_QrVersion40);
