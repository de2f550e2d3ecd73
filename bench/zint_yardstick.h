#pragma once
// The yardstick: zint on the same data as the encoder of ours beside it, measured in turns
// (measure_in_turns.h): the counters ours_us and zint_us are the medians per operation,
// ours/zint the median of the rounds' ratios.

#include <benchmark/benchmark.h>
#include <zint.h>

#include <functional>
#include <string>

#include "measure_in_turns.h"

struct TZintSetup {
  int Symbology = 0;
  int InputMode = DATA_MODE;
  int Option1 = -1;  // -1: zint's default
  int Option2 = 0;
};

// One whole zint encoding: create, set up, encode, delete; no output file.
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

// zint returns zint's result code, which must not be an error.
inline void CompareWithZint(benchmark::State& state, const std::function<void()>& ours,
                            const std::function<int()>& zint) {
  if (const int rc = zint(); rc >= ZINT_ERROR) {
    state.SkipWithError(("zint refused the data: " + std::to_string(rc)).c_str());
    return;
  }
  MeasureInTurns(state, {"ours", ours}, {"zint", [&] { benchmark::DoNotOptimize(zint()); }});
}
