// QR Code encoder: whole encodings (segments, error correction, mask choice) to a module matrix,
// each beside zint's encoding of the same data.
#include <benchmark/benchmark.h>

#include <QString>

#include "barcodes/qr/qr_code.h"
#include "zint_yardstick.h"

namespace {

void EncodeQr(benchmark::State& state, const QString& text, TQRCodeECLevel level, TQRCodeFNC1Mode fnc1) {
  for (auto _ : state) {
    TQRCode qr;
    qr.code = text;
    qr.correctionLevel = level;
    qr.fnc1Mode = fnc1;
    qr.ProcessTilde = true;
    benchmark::DoNotOptimize(qr.Encode());
  }
}

// zint's option_1 is the level from 1 (L) to 4 (H).
void EncodeQrZint(benchmark::State& state, const std::string& data, int level, int inputMode = DATA_MODE) {
  EncodeWithZint(state, {BARCODE_QRCODE, inputMode, level, 0}, data);
}

const char kUrl[] = "QR_test_https://example.com/x?y=1";

std::string Mixed500() {
  std::string text;
  while (text.size() < 500) text += "Lot 4711 ABC-123 serial 000123456789 made in EU; ";
  return text.substr(0, 500);
}

void BM_QrShortUrl(benchmark::State& state) { EncodeQr(state, kUrl, qrecLEVEL_M, qrFNC1NO); }
void BM_QrShortUrl_Zint(benchmark::State& state) { EncodeQrZint(state, kUrl, 2); }
void BM_QrGs1(benchmark::State& state) {
  EncodeQr(state, QStringLiteral("01095011015300031725010110ABC"), qrecLEVEL_M, qrFNC1FIRST);
}
void BM_QrGs1_Zint(benchmark::State& state) { EncodeQrZint(state, "[01]09501101530003[17]250101[10]ABC", 2, GS1_MODE); }
void BM_QrMixed500(benchmark::State& state) { EncodeQr(state, QString::fromStdString(Mixed500()), qrecLEVEL_Q, qrFNC1NO); }
void BM_QrMixed500_Zint(benchmark::State& state) { EncodeQrZint(state, Mixed500(), 3); }
void BM_QrVersion40(benchmark::State& state) { EncodeQr(state, QString(2900, QLatin1Char('v')), qrecLEVEL_L, qrFNC1NO); }
void BM_QrVersion40_Zint(benchmark::State& state) { EncodeQrZint(state, std::string(2900, 'v'), 1); }

}  // namespace

BENCHMARK(BM_QrShortUrl);
BENCHMARK(BM_QrShortUrl_Zint);
BENCHMARK(BM_QrGs1);
BENCHMARK(BM_QrGs1_Zint);
BENCHMARK(BM_QrMixed500);
BENCHMARK(BM_QrMixed500_Zint);
BENCHMARK(BM_QrVersion40);
BENCHMARK(BM_QrVersion40_Zint);
