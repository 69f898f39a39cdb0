// The modulator's store: one modulator in each mode (argument: 0 Normal, 1 Follower, 2 Envelope,
// 3 Random, 4 Pitch) of a plug-in with a side chain, saved into a fresh item and loaded back; and
// the plug-in's "LFOs" item with 8 modulators in all modes, each with one enabled link (both
// passes). "save_us" and "load_us" are the microseconds of one save and of one load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/modulators/YLFO.h"
#include "plugin/modulators/YLFOStore.h"

namespace {

double Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Settings away from their defaults, so that the save writes the keys of the mode.
void Configure(YAudioPlugin::YLFO& lfo, int32_t mode) {
  lfo.Mode = static_cast<YLFOMode>(mode);
  lfo.Frequency.GetSetting()->SetValue(2.0);
  lfo.Follower.Attack.WriteLoaded(0.05);
  lfo.Follower.BandPassMin.WriteLoaded(200.0);
  lfo.Envelope.ThresholdOn.WriteLoaded(-30.0);
  lfo.Envelope.MIDINoteMax = 100;
  lfo.Randomizer.Speed.WriteLoaded(1.0);
  lfo.Pitch.Accuracy.WriteLoaded(0.5);
}

void BM_LFOStoreOneModulator(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.SetInputBusCount(2);
  plugin.SetSampleRate(48000.0);
  plugin.CreateModulators(1);
  YAudioPlugin::YLFO& lfo = *plugin.GetModulator(0);
  Configure(lfo, static_cast<int32_t>(state.range(0)));

  std::chrono::steady_clock::duration saving{}, loading{};
  for (auto _ : state) {
    YXMLItem item(YString("LFO0"));
    const auto t0 = std::chrono::steady_clock::now();
    StoreModulator(lfo, YStoreContext{YStoreContext::kSaving, &item});
    const auto t1 = std::chrono::steady_clock::now();
    StoreModulator(lfo, YStoreContext{0, &item});
    const auto t2 = std::chrono::steady_clock::now();
    saving += t1 - t0;
    loading += t2 - t1;
    benchmark::DoNotOptimize(item.GetSubitemCount());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = Microseconds(saving) / n;
  state.counters["load_us"] = Microseconds(loading) / n;
}
BENCHMARK(BM_LFOStoreOneModulator)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_LFOStoreEightModulators(benchmark::State& state) {
  bench_model::SystemRunning system;
  YRangeParameterOf<> target;
  target.Register(nullptr, YString("Gain"), YString(), YTinyString());
  YAudioPlugin plugin;
  YString prefix;
  plugin.AddParameter(&target, prefix);
  plugin.RebuildParameterTable();
  plugin.SetInputBusCount(2);
  plugin.SetSampleRate(48000.0);
  plugin.CreateModulators(8);
  for (int32_t k = 0; k < 8; ++k) {
    YAudioPlugin::YLFO& lfo = *plugin.GetModulator(k);
    Configure(lfo, k % 5);
    auto* link = new YParameterLink(&plugin);
    link->SetParameterName(YString("Gain"));
    link->ResolveTarget();
    lfo.GetLinks().Append(link);
    lfo.AttachLinks();
  }

  std::chrono::steady_clock::duration saving{}, loading{};
  for (auto _ : state) {
    YXMLItem element(YString("settings"));
    const auto t0 = std::chrono::steady_clock::now();
    plugin.StoreLFOs(YStoreContext{YStoreContext::kSaving, &element});
    const auto t1 = std::chrono::steady_clock::now();
    plugin.StoreLFOs(YStoreContext{0, &element});
    const auto t2 = std::chrono::steady_clock::now();
    saving += t1 - t0;
    loading += t2 - t1;
    benchmark::DoNotOptimize(element.GetSubitemCount());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = Microseconds(saving) / n;
  state.counters["load_us"] = Microseconds(loading) / n;
  state.counters["links"] = plugin.GetModulator(7)->GetLinks().Count();
}
BENCHMARK(BM_LFOStoreEightModulators)->Unit(benchmark::kMicrosecond);

}  // namespace
