// The modulators' share of rebuilding the host list: eight modulators with an audio input (every
// group registered) append their rows to an emptied list. "rows" is the list's length after one
// pass; "allocations" reports operator new calls per iteration (row records and their names).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

void BM_LFORegisterParametersEight(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.SetInputBusCount(2);
  plugin.CreateModulators(8);
  int32_t rows = 0;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (int32_t i = 0; i < plugin.GetModulatorListCount(); ++i) plugin.GetModulator(i)->RegisterParameters();
    rows = plugin.GetRowCount();
    state.PauseTiming();
    plugin.ClearParameters();
    state.ResumeTiming();
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LFORegisterParametersEight)->Unit(benchmark::kMicrosecond);

}  // namespace
