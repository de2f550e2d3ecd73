// A typical value definition of about ten lines: text joins, a date, a counter and an IF.
// A print run compiles and evaluates it once per label.
#include <benchmark/benchmark.h>

#include "document/formula/art_formula.h"

namespace {

const QString kDefinition = QStringLiteral(
    "BEGIN\n"
    "  DEFINE('n', 41);\n"
    "  DEFINE('lot', 'L' @ FORMAT('000000', 1234));\n"
    "  $n := $n + 1;\n"
    "  DEFINE('d', FORMATDATE('yyyy-mm-dd', ENCODEDATE(2024, 3, 5) + 30));\n"
    "  DEFINE('w', WEEKOFTHEYEAR(ENCODEDATE(2024, 3, 5)));\n"
    "  IF $n % 2 = 0 THEN $lot := $lot @ '-E' ELSE $lot := $lot @ '-O' ENDD;\n"
    "  CONCAT($lot, ' / ', $d, ' / W', $w, ' / #', FORMAT('0000', $n))\n"
    "END");

void BM_FormulaComputeTypicalDefinition(benchmark::State& state) {
  TArtFormula f;
  f.SetSettings(TFormulaSettings::Fixed());
  for (auto _ : state) benchmark::DoNotOptimize(f.ComputeStr(kDefinition));
}
BENCHMARK(BM_FormulaComputeTypicalDefinition);

void BM_FormulaRunOnly(benchmark::State& state) {
  TArtFormula f;
  f.SetSettings(TFormulaSettings::Fixed());
  f.Compile(kDefinition);
  for (auto _ : state) benchmark::DoNotOptimize(f.Compute());
}
BENCHMARK(BM_FormulaRunOnly);

}  // namespace
