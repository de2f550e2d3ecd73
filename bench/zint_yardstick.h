#pragma once
// The yardstick: one whole zint encoding per iteration (create, set up, encode, delete; no
// output file), on the same data as the benchmark of ours beside it.

#include <benchmark/benchmark.h>
#include <zint.h>

#include <string>

struct TZintSetup {
  int Symbology = 0;
  int InputMode = DATA_MODE;
  int Option1 = -1;  // -1: zint's default
  int Option2 = 0;
};

inline int ZintEncodeOnce(const TZintSetup& s, const std::string& data) {
  zint_symbol* symbol = ZBarcode_Create();
  symbol->symbology = s.Symbology;
  symbol->input_mode = s.InputMode;
  if (s.Option1 >= 0) symbol->option_1 = s.Option1;
  symbol->option_2 = s.Option2;
  const int rc = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
  benchmark::DoNotOptimize(symbol->width);
  ZBarcode_Delete(symbol);
  return rc;
}

inline void EncodeWithZint(benchmark::State& state, const TZintSetup& s, const std::string& data) {
  if (const int rc = ZintEncodeOnce(s, data); rc >= ZINT_ERROR) {
    state.SkipWithError(("zint refused the data: " + std::to_string(rc)).c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ZintEncodeOnce(s, data));
}
