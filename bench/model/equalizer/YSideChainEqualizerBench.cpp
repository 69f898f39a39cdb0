// The side-chain equalizer's update as the audio thread runs it after a band change: six enabled
// peak bands redesigned under the plug-in lock, without harmonics and with sixteen harmonic copies
// each. The counters report the sections designed and the allocations of the timed loop (none:
// the section records are kept from one update to the next).
#include <benchmark/benchmark.h>

#include "YBenchAllocations.h"
#include "core/threads/YLock.h"
#include "model/YModelBenchSupport.h"
#include "model/equalizer/YSideChainEqualizer.h"

namespace {

using bench_model::SystemRunning;

void BM_SideChainEqualizer_Update(benchmark::State& state) {
  SystemRunning system;
  const int32_t harmonics = static_cast<int32_t>(state.range(0));
  YLock lock;
  YSideChainEqualizer eq;
  eq.bandCount = 6;
  eq.bandParameters.Build(eq, YString());
  eq.ResetBands(false);
  eq.lock = &lock;
  for (int32_t i = 0; i < eq.bands.Count(); ++i) {
    YEqualizerBand& band = eq.bands[i];
    band.Enabled = true;
    band.Type = 0;
    band.Y = 6.0;
    band.HarmonicsDepth = harmonics > 0 ? 0.9 : 0.0;
    band.HarmonicsMaxCount = harmonics;
  }
  eq.SetSampleRate(1, 192000.0);
  eq.Update();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    eq.updatePending.store(true);
    if (eq.updatePending.exchange(false)) eq.Update();
    benchmark::DoNotOptimize(eq.sectionCount);
  }
  const int64_t allocations = BenchAllocationCount() - before;  // before the counters map allocates
  state.counters["allocations"] = static_cast<double>(allocations);
  state.counters["sections"] = eq.sectionCount;
}
BENCHMARK(BM_SideChainEqualizer_Update)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
