// The plug-in-wide keys and the engine switches of an eight-channel surround plug-in with every setting away
// from its default (so every key is written and read), saved into a fresh element and loaded back. "save_us"
// and "load_us" are the microseconds of one save and of one load; "keys" the attributes written.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YChannelModeNames.h"

namespace {

double Microseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

void BM_StoreGlobal_AllKeys(benchmark::State& state) {
  bench_model::SystemRunning system;
  YAudioPlugin plugin;
  plugin.channelCount = 8;
  plugin.minimumChannels = 3;
  plugin.SetupChannels();
  YAudioPlugin::FeatureFlags& features = plugin.Features;
  features.storeAuditionDifference = features.storeMPEControllers = features.storeParallelization = true;
  features.storeSinc = true;
  plugin.channelMode = kSurroundChannelMode;
  for (int32_t c = 0; c < 8; ++c) plugin.Surround.gains[c] = 0.5 + 0.0625 * c;
  plugin.Surround.enabled[3] = 0;
  plugin.GetBypassParameter().SetValue(true);
  plugin.GetOversamplingNormal().GetSetting()->SetIndex(3);
  plugin.PluginSwitches.Limiter = plugin.PluginSwitches.AGC = true;
  plugin.PluginSwitches.SleepOnSilence = false;
  for (int32_t k = 0; k < YAudioPlugin::kMainAssignmentCount; ++k) {
    plugin.SetMainControllerAssignment(k, 20 + k);
    plugin.SetMainControllerMPE(k, true);
  }

  std::chrono::steady_clock::duration saving{}, loading{};
  int32_t keys = 0;
  for (auto _ : state) {
    YXMLItem element(YString("settings"));
    const auto t0 = std::chrono::steady_clock::now();
    const YStoreContext save{YStoreContext::kSaving, &element};
    plugin.StoreGlobal(save);
    plugin.StoreEngineSettings(save);
    const auto t1 = std::chrono::steady_clock::now();
    const YStoreContext load{0, &element};
    plugin.StoreGlobal(load);
    plugin.StoreEngineSettings(load);
    const auto t2 = std::chrono::steady_clock::now();
    saving += t1 - t0;
    loading += t2 - t1;
    keys = element.GetAttributeCount();
    benchmark::DoNotOptimize(keys);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = Microseconds(saving) / n;
  state.counters["load_us"] = Microseconds(loading) / n;
  state.counters["keys"] = keys;
}
BENCHMARK(BM_StoreGlobal_AllKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
