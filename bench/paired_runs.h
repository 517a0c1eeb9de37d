// Timing helpers of the benchmarks that give a figure as a ratio to an anchor: the two are run in
// turn, and the best of several pairs is taken, so that both meet the same state of a shared machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>

template <class F>
double Seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(f());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The best times of the anchor and of the measured run; `reset`, untimed, runs before each
// measured run, for a run that leaves a state behind.
template <class Anchor, class Measured, class Reset>
std::pair<double, double> BestOfPairs(int pairs, Anchor anchor, Measured measured, Reset reset) {
  double a = 1e9, m = 1e9;
  for (int i = 0; i < pairs; ++i) {
    a = std::min(a, Seconds(anchor));
    reset();
    m = std::min(m, Seconds(measured));
  }
  return {a, m};
}

template <class Anchor, class Measured>
std::pair<double, double> BestOfPairs(int pairs, Anchor anchor, Measured measured) {
  return BestOfPairs(pairs, anchor, measured, [] {});
}
