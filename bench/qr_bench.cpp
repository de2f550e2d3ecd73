// QR Code encoder: whole encodings (segments, error correction, mask choice) to a module matrix.
#include <benchmark/benchmark.h>

#include <QString>

#include "barcodes/qr/qr_code.h"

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

void BM_QrShortUrl(benchmark::State& state) {
  EncodeQr(state, QStringLiteral("QR_test_https://example.com/x?y=1"), qrecLEVEL_M, qrFNC1NO);
}
void BM_QrGs1(benchmark::State& state) {
  EncodeQr(state, QStringLiteral("0109501101530003172501011~d02910ABC"), qrecLEVEL_M, qrFNC1FIRST);
}
void BM_QrMixed500(benchmark::State& state) {
  QString text;
  while (text.size() < 500) text += QStringLiteral("Lot 4711 ABC-123 serial 000123456789 made in EU; ");
  EncodeQr(state, text.left(500), qrecLEVEL_Q, qrFNC1NO);
}
void BM_QrVersion40(benchmark::State& state) {
  EncodeQr(state, QString(2900, QLatin1Char('v')), qrecLEVEL_L, qrFNC1NO);
}

}  // namespace

BENCHMARK(BM_QrShortUrl);
BENCHMARK(BM_QrGs1);
BENCHMARK(BM_QrMixed500);
BENCHMARK(BM_QrVersion40);
