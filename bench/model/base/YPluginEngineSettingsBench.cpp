// The modulators' phase sync per block: eight modulators in two groups each call SyncModulatorPhase,
// then the cycle ends (the groups reset), as a top-level plug-in's block does. Time per call and
// the allocations made while running (expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/base/YPluginEngineSettings.h"

namespace {

void BM_SyncModulatorPhase(benchmark::State& state) {
  YPluginEngineSettings settings;
  double phases[8] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
  double rates[8] = {};
  int64_t block = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (int32_t m = 0; m < 8; ++m) {
      // Every 16th block the first modulator of each group brings a new rate.
      rates[m] = 0.001 * static_cast<double>(1 + (block / 16 + m % 2) % 5);
      benchmark::DoNotOptimize(SyncModulatorPhase(settings, m % 2, phases[m], rates[m], 256));
    }
    settings.ResetPhaseSyncGroups();
    ++block;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(BenchAllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_SyncModulatorPhase);

}  // namespace
