// The engine's set-up paths. BM_EqParameter_ChangeToUpdate: one band "Gain" change on a ten-band
// engine set up as its owner sets it up (band, dry/wet, shift and cascade parameters), then the
// engine update the change asks for, as the owner's next block runs it. BM_StoreGraph: a ten-band
// engine with three areas and both markers bound, its graph saved into a fresh item and loaded back.
#include <benchmark/benchmark.h>

#include <cmath>

#include "YBenchAllocations.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YDeferredCallQueue.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"

namespace {

using bench_model::SystemRunning;

constexpr int32_t kBands = 10;

void SetUpEngine(YAudioPluginBase& owner, YDynamicBandEqualizer& eq) {
  eq.SetupParameters(owner, kBands);
  eq.CreateDryWetParameter();
  eq.CreateShiftParameter();
  eq.CreateHighPassParameters(owner, YString());
  eq.CreateLowPassParameters(owner, YString());
  for (int32_t i = 0; i < kBands; ++i) {
    YEqualizerBand& band = eq.bands[i];
    band.Enabled = true;
    band.Type = 0;
    band.Y = 3.0;
    band.Dynamics.Depth = 6.0;
    band.Dynamics.Attack = 0.005;
    band.Dynamics.Release = 0.1;
  }
  eq.TakeOverBandSettings();
}

void BM_EqParameter_ChangeToUpdate(benchmark::State& state) {
  SystemRunning system;
  YAudioPluginBase owner;
  YDynamicBandEqualizer eq;
  SetUpEngine(owner, eq);
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  auto& gain = eq.bandParameters.Set(4).Gain;
  double position = 0.25;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    position = position < 0.5 ? 0.75 : 0.25;
    gain.SetNormalized(position);
    gain.SetCurrentNormalized(position);
    if (eq.updatePending.exchange(false)) eq.Update();
    benchmark::DoNotOptimize(eq.updateCount);
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["caches"] = eq.sectionCount;
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_EqParameter_ChangeToUpdate)->Unit(benchmark::kMicrosecond);

void BM_StoreGraph(benchmark::State& state) {
  SystemRunning system;
  YAudioPluginBase owner;
  YDynamicBandEqualizer eq;
  SetUpEngine(owner, eq);
  for (int32_t i = 0; i < 3; ++i) {
    auto* area = new YGraphArea;
    area->Name = YString("Area");
    area->Min.SetValue(1.5 + i);
    area->Max.SetValue(2.0 + i);
    area->Row = i;
    eq.areaGraph.Add(area);
  }
  eq.highPassMarker.MoveTo(2.0);
  eq.lowPassMarker.MoveTo(4.0);
  for (auto _ : state) {
    YXMLItem item(YString("Eq"));
    eq.StoreGraph(YStoreContext{YStoreContext::kSaving, &item});
    eq.StoreGraph(YStoreContext{0, &item});
    benchmark::DoNotOptimize(eq.bands.Count());
  }
  state.counters["areas"] = eq.areaGraph.Count();
  GetDeferredCallQueue().Flush();
}
BENCHMARK(BM_StoreGraph)->Unit(benchmark::kMicrosecond);

}  // namespace
