// The benchmark program replaces the global operator new once, for every benchmark: a benchmark that
// must show that its steady state allocates nothing reads the count before and after its loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// operator new calls (every form) made by the whole program so far, from every thread.
int64_t BenchAllocationCount();

// The operator new calls since before, per iteration, as the benchmark's "allocations" counter.
inline void ReportAllocations(benchmark::State& state, int64_t before) {
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(BenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
}
