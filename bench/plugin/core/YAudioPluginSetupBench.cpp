// A whole set-up of an initialised stereo plug-in (4 MultiParameters, 32 MIDI and 32 note controllers,
// the defaults) at 48000 Hz with "HQ oversampling" on, at factors 1 and 4: what a host pays for
// every rate, channel or oversampling change. The oversampler is designed once, in the first set-up;
// later ones find the same parameters and only reset its states, so the figure is the set-up's own
// work. "allocations" reports operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

void BM_PluginSetup_Stereo48k_HQ(benchmark::State& state) {
  bench_model::SystemRunning system;
  const int32_t factorIndex = static_cast<int32_t>(state.range(0));
  YAudioPlugin plugin;
  plugin.Initialize();
  plugin.hostSampleRate = 48000.0;
  plugin.GetHQOversampling().SetValue(true);
  plugin.GetOversamplingNormal().GetSetting()->SetIndex(factorIndex);
  if (!plugin.Setup()) {
    state.SkipWithError("set-up refused");
    return;
  }
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.Setup());
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetLabel(factorIndex == 0 ? "factor 1" : "factor 4");
  plugin.Shutdown();
}
// List indices 0 ("1x") and 3 ("4x").
BENCHMARK(BM_PluginSetup_Stereo48k_HQ)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
