#pragma once
// Two ways of doing one job, measured in turns in one process: each round times a batch of the
// first (about 10 ms) and then a batch of the second, and gives one ratio first / second; the
// benchmark reports the medians of 9 rounds. A slow spell of the shared machine then lands on
// both sides of a pair instead of on one side of the comparison.
//
// Columns: Time is the first's median per operation; the counters <first>_us and
// <second>_us are the medians per operation, <first>/<second> the median of the rounds'
// ratios. CPU is the whole comparison's and means nothing here.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct TTurn {
  std::string Name;
  std::function<void()> Run;
};

namespace InTurns {

constexpr int kRounds = 9;
constexpr double kBatchNs = 10e6;

inline double NsPerRun(const std::function<void()>& run, int runs) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < runs; ++i) run();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / runs;
}

// How many runs fill a batch.
inline int RunsPerBatch(const std::function<void()>& run) {
  int runs = 1;
  for (;;) {
    const double ns = NsPerRun(run, runs) * runs;
    if (ns >= kBatchNs / 4 || runs >= (1 << 24)) return std::max(1, int(double(runs) * kBatchNs / std::max(ns, 1.0)));
    runs *= 4;
  }
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace InTurns

inline void MeasureInTurns(benchmark::State& state, const TTurn& first, const TTurn& second) {
  using namespace InTurns;
  const int firstRuns = RunsPerBatch(first.Run);
  const int secondRuns = RunsPerBatch(second.Run);
  for (auto _ : state) {
    std::vector<double> firstNs, secondNs, ratios;
    for (int round = 0; round < kRounds; ++round) {
      firstNs.push_back(NsPerRun(first.Run, firstRuns));
      secondNs.push_back(NsPerRun(second.Run, secondRuns));
      ratios.push_back(firstNs.back() / secondNs.back());
    }
    state.SetIterationTime(Median(firstNs) * 1e-9);
    state.counters[first.Name + "_us"] = Median(firstNs) / 1000;
    state.counters[second.Name + "_us"] = Median(secondNs) / 1000;
    state.counters[first.Name + "/" + second.Name] = Median(ratios);
  }
}

// Registers a benchmark that measures in turns: one iteration holds all the rounds.
#define BENCHMARK_IN_TURNS(function) \
  BENCHMARK(function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond)
