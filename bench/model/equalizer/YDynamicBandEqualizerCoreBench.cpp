// The dynamic-band equalizer's core update as the audio thread runs it after a band change, in µs
// per update: ten peak bands at 48 kHz, stereo, static (no dynamics), dynamic with the band's own
// detector times, dynamic with automatic times, and one dynamic peak with sixteen harmonic copies.
// The counters report the caches and followers set up and the allocations of the timed loop (none:
// caches, followers and section values are kept from one update to the next).
#include <benchmark/benchmark.h>

#include <cmath>

#include "YBenchAllocations.h"
#include "core/threads/YLock.h"
#include "model/YModelBenchSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "model/equalizer/YDynamicBandEqualizer.h"
#include "model/equalizer/YDynamicBandEqualizerCore.h"

namespace {

using bench_model::SystemRunning;

enum CoreCase : int32_t { kStatic, kDynamic, kAutomaticTimes, kHarmonics };

void BM_DynEq_CoreUpdate(benchmark::State& state) {
  SystemRunning system;
  const auto which = static_cast<CoreCase>(state.range(0));
  YLock lock;
  YDynamicBandEqualizerCore eq;
  eq.lock = &lock;
  const int32_t bands = which == kHarmonics ? 1 : 10;
  for (int32_t i = 0; i < bands; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = std::log10(60.0 * std::pow(1.6, i));
    band->Y = 3.0;
    band->Dynamics.Depth = which == kStatic ? 0.0 : 6.0;
    if (which == kDynamic) {
      band->Dynamics.Attack = 0.005;
      band->Dynamics.Release = 0.1;
    }
    if (which == kHarmonics) {
      band->X = std::log10(100.0);
      band->HarmonicsDepth = 0.9;
      band->HarmonicsLinear = true;
    }
  }
  eq.bandCount = bands;
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    eq.updatePending.store(true);
    if (eq.updatePending.exchange(false)) eq.Update();
    benchmark::DoNotOptimize(eq.sectionCount);
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["caches"] = eq.sectionCount;
  state.counters["followers"] = eq.followers.Count();
  const char* const labels[] = {"static peaks", "dynamic peaks", "automatic times", "one peak, 16 harmonics"};
  state.SetLabel(labels[which]);
}
BENCHMARK(BM_DynEq_CoreUpdate)->DenseRange(kStatic, kHarmonics)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The engine's update around the core's: ten dynamic peak bands, stereo, with "Dry/Wet" and "Shift"
// registered as the compressor registers them; next to BM_DynEq_CoreUpdate/1 it shows what the
// engine layer (parameters, channel states) adds.
class BenchOwner : public YAudioPluginBase {};

void BM_DynEq_EngineUpdate(benchmark::State& state) {
  SystemRunning system;
  BenchOwner owner;
  YDynamicBandEqualizer eq;
  eq.owner = &owner;
  eq.dryWet.Register(&owner, YString("Dry/Wet"), YString("DryWet"), YTinyString());
  eq.shift.Register(&owner, YString("Shift"), YString("Shift"), YTinyString());
  eq.dryWet.WriteLoaded(1.0);
  for (int32_t i = 0; i < 10; ++i) {
    auto* band = new YEqualizerBand(YBandKind::DynamicBand);
    eq.bands.Add(band);
    band->X = std::log10(60.0 * std::pow(1.6, i));
    band->Y = 3.0;
    band->Dynamics.Depth = 6.0;
    band->Dynamics.Attack = 0.005;
    band->Dynamics.Release = 0.1;
  }
  eq.bandCount = 10;
  eq.SetSampleRate(2, 48000.0);
  eq.Update();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    eq.updatePending.store(true);
    if (eq.updatePending.exchange(false)) eq.Update();
    benchmark::DoNotOptimize(eq.updateCount);
  }
  state.counters["allocations"] = static_cast<double>(BenchAllocationCount() - before);
  state.counters["caches"] = eq.sectionCount;
}
BENCHMARK(BM_DynEq_EngineUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
