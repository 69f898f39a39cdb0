// Applying and capturing the whole-plug-in preset (group 0) of a plug-in with 52 public
// MultiParameters and 17 modules whose own stores do nothing, so only the plug-in's share is
// measured. The plug-in is not initialised, so it records no undo step (the undo store has a
// benchmark of its own).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr int32_t kGroupedMultiParameters = 52;
constexpr int32_t kModules = 17;

class SilentModule final : public YAudioPlugin {
 public:
  void Store(const YStoreContext& context) override { (void)context; }
};

class PresetBench {
 public:
  PresetBench() {
    for (int32_t i = 0; i < kGroupedMultiParameters; ++i) plugin.AddMultiParameter();
    YSettingsBlock& block = *plugin.GetSettingsBlock();
    block.SetAttribute(YHashedName(YString("publicmulti")), YVariant(kGroupedMultiParameters));
    plugin.ReadPluginOptions();
    for (int32_t m = 0; m < kModules; ++m) {
      modules.push_back(std::make_unique<SilentModule>());
      std::string key = "Module";
      key += std::to_string(m + 1);
      block.PluginModules.push_back(YStoreModuleEntry{YString::FromUTF8(key), modules.back().get(), true});
    }
    plugin.CapturePreset(preset, YString());
  }

  YAudioPlugin plugin;
  std::vector<std::unique_ptr<SilentModule>> modules;
  YXMLItem preset{YString("preset")};
};

void BM_ApplyPreset_Group0(benchmark::State& state) {
  bench_model::SystemRunning system;
  PresetBench bench;
  for (auto _ : state) bench.plugin.ApplyPreset(bench.preset, YString());
  benchmark::DoNotOptimize(bench.plugin.GetSettingsBlock()->SlotValues[0].data());
}
BENCHMARK(BM_ApplyPreset_Group0)->Unit(benchmark::kMicrosecond);

void BM_CapturePreset_Group0(benchmark::State& state) {
  bench_model::SystemRunning system;
  PresetBench bench;
  for (auto _ : state) {
    YXMLItem item(YString("preset"));
    bench.plugin.CapturePreset(item, YString());
    benchmark::DoNotOptimize(item.GetAttributeCount());
  }
}
BENCHMARK(BM_CapturePreset_Group0)->Unit(benchmark::kMicrosecond);

}  // namespace
