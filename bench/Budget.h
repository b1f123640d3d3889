// A benchmark's budget, stated beside the benchmark and read by `make bench`
// (scripts/bench-budgets.py), which names every run whose mean time per iteration passes it.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace orb {

// The most one iteration may take on average, in milliseconds of wall time.
inline void Budget(benchmark::State& state, double milliseconds) {
  state.counters["budget_ms"] = milliseconds;
}

// The most a counter the benchmark reports may reach (in the counter's own unit), for figures
// that are not the mean time, such as the longest of a run's frames.
inline void CounterBudget(benchmark::State& state, const char* counter, double most) {
  state.counters[std::string("budget:") + counter] = most;
}

}  // namespace orb
