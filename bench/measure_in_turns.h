#pragma once
// Two ways of doing one job, measured in turns in one process: each round times a batch of the
// first and a batch of the second (about 20 ms of the thread's CPU time each, in alternating
// order) and gives one ratio first / second; the benchmark reports the medians of 9 rounds. A
// slow spell of the shared machine then lands on both sides of a pair instead of on one side
// of the comparison.
//
// Columns: Time is the first's median CPU time per operation; the counters <first>_us and
// <second>_us are the medians per operation, <first>/<second> the median of the rounds'
// ratios. The CPU column is the whole comparison's and means nothing here. Work a library
// hands to threads of its own is not counted.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

struct TTurn {
  std::string Name;
  std::function<void()> Run;
};

namespace InTurns {

constexpr int kRounds = 9;
constexpr double kBatchNs = 20e6;

// The measuring thread's CPU time: on the shared machine, time the thread waits for a core
// would be noise larger than the differences measured.
inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

inline double NsPerRun(const std::function<void()>& run, int runs) {
  const double start = ThreadCpuNs();
  for (int i = 0; i < runs; ++i) run();
  return (ThreadCpuNs() - start) / runs;
}

// How many runs fill a batch. The first run is left out: what it sets up once (a table built on
// first use) would pass for the cost of every run, and a slow one would leave a batch of a
// few runs that measures the clock rather than the work.
inline int RunsPerBatch(const std::function<void()>& run) {
  run();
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
      // Every other round starts with the second, so neither always runs on what the other
      // left behind (caches, freed memory).
      if (round % 2 == 0) {
        firstNs.push_back(NsPerRun(first.Run, firstRuns));
        secondNs.push_back(NsPerRun(second.Run, secondRuns));
      } else {
        secondNs.push_back(NsPerRun(second.Run, secondRuns));
        firstNs.push_back(NsPerRun(first.Run, firstRuns));
      }
      ratios.push_back(firstNs.back() / secondNs.back());
    }
    state.SetIterationTime(Median(firstNs) * 1e-9);
    state.counters[first.Name + "_us"] = Median(firstNs) / 1000;
    state.counters[second.Name + "_us"] = Median(secondNs) / 1000;
    state.counters[first.Name + "/" + second.Name] = Median(ratios);
  }
}

// Registers a benchmark that measures in turns: one iteration holds all the rounds.
#define BENCHMARK_IN_TURNS(function) BENCHMARK(function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond)
