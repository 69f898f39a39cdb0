// The shared random draw: one compare-exchange of the process-wide state. Alone it costs a multiply
// and an uncontended atomic; from 8 threads at once the state's cache line moves between cores and
// failed exchanges retry, which is what a randomizer on every voice of a busy host would see.
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "core/system/YRandom.h"

namespace {

void BM_RandomDraw(benchmark::State& state) {
  const int64_t allocations = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(YRandom::Draw());
  // The program-wide count also sees the benchmark's own thread start-up, so only the lone draw
  // reports it.
  if (state.threads() == 1) state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - allocations);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomDraw);
// Each thread's figure is per draw of that thread while all draw together.
BENCHMARK(BM_RandomDraw)->Threads(8)->UseRealTime();

}  // namespace
