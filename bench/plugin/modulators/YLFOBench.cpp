// The modulator's set-up cost, none of it on the audio thread: one modulator built (its parameters
// defined on the way) and deleted, a second CreateParameters on a living one, and a plug-in making
// its modulators (none, then eight: construction, MIDI children, Attach) and deleting them with itself.
// "object_bytes" is the modulator's own size; "allocations" reports operator new calls per
// iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"

namespace {

void BM_LFOConstructAndDestroy(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto lfo = std::make_unique<YAudioPlugin::YLFO>(plugin);
    benchmark::DoNotOptimize(lfo.get());
    lfo.reset();
    GetDeferredCallQueue().Flush();
  }
  ReportAllocations(state, before);
  state.counters["object_bytes"] = static_cast<double>(sizeof(YAudioPlugin::YLFO));
}
BENCHMARK(BM_LFOConstructAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_LFOCreateParametersAgain(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.CreateModulators(1);
  YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    lfo.CreateParameters();
    benchmark::DoNotOptimize(lfo.Phase);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_LFOCreateParametersAgain)->Unit(benchmark::kMicrosecond);

// Arg: the modulator count; 0 gives the plug-in's own share.
void BM_PluginWithModulators(benchmark::State& state) {
  bench_model::SystemRunning system;
  const auto count = static_cast<int32_t>(state.range(0));
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto plugin = std::make_unique<YAudioPlugin>();
    plugin->CreateModulators(count);
    benchmark::DoNotOptimize(plugin->GetModulatorListCount());
    plugin.reset();
    GetDeferredCallQueue().Flush();
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_PluginWithModulators)->Arg(0)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
