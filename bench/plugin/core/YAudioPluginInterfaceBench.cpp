// The interface's 100 ms GUI tick with 16 open edit gestures (the records kept inside the object):
// the steady walk when none is stale, and a round that opens 16 gestures (16 BeginTouch) and lets
// all of them expire (16 EndEdit), to an adapter that does nothing. No plug-in is attached, so no
// latency work is done. "allocations" reports operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

uint32_t gNow = 0;
uint32_t BenchClock() noexcept { return gNow; }

class SilentAdapter final : public YAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override { ++edits; }
  void EndEdit(int32_t) override { ++edits; }
  int64_t edits = 0;
};

constexpr int32_t kTouches = 16;

void BM_ExpireTouches_16open(benchmark::State& state) {
  const YMillisecondTimer previous = SetMillisecondTimerOverride(&BenchClock);
  {
    SilentAdapter adapter;
    for (int32_t i = 0; i < kTouches; ++i) adapter.BeginTouch(i);
    const int64_t before = BenchAllocationCount();
    for (auto _ : state) adapter.ExpireTouches();
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(adapter.GetTouchCount());
  }
  SetMillisecondTimerOverride(previous);
}
BENCHMARK(BM_ExpireTouches_16open);

void BM_BeginAndExpireTouches_16(benchmark::State& state) {
  const YMillisecondTimer previous = SetMillisecondTimerOverride(&BenchClock);
  {
    SilentAdapter adapter;
    const int64_t before = BenchAllocationCount();
    for (auto _ : state) {
      for (int32_t i = 0; i < kTouches; ++i) adapter.BeginTouch(i);
      gNow += 2000;
      adapter.ExpireTouches();
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(adapter.edits);
  }
  SetMillisecondTimerOverride(previous);
}
BENCHMARK(BM_BeginAndExpireTouches_16);

}  // namespace
