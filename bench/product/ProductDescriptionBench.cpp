// BM_LoadProductDescription: the compiled description inflated and parsed into a settings block
// with its automation switches read, µs. BM_CustomPluginInitializeCore: the product's parameter
// creation and channel set-up on a fresh CustomPlugin (52 MultiParameters, 2 modulators), µs; the
// construction and destruction around it are not timed. Neither runs on the audio thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/streams/YMemoryStream.h"
#include "model/base/YAutomationSwitches.h"
#include "plugin/core/YSettingsBlock.h"
#include "product/CorvaneProductData.h"
#include "product/CustomPlugin.h"

namespace {

void BM_LoadProductDescription(benchmark::State& state) {
  YSettingsBlock block;
  YAutomationSwitches switches;
  for (auto _ : state) {
    YMemoryStream stream;
    stream.AttachMemory(const_cast<unsigned char*>(kProductDescription), kProductDescriptionSize);
    benchmark::DoNotOptimize(block.LoadFromStream(stream));
    ReadAutomationSwitches(switches, block);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadProductDescription)->Unit(benchmark::kMicrosecond);

void BM_CustomPluginInitializeCore(benchmark::State& state) {
  const YPluginCreateInfo info{nullptr, YString("Corvane"), YString()};
  for (auto _ : state) {
    state.PauseTiming();
    auto plugin = std::make_unique<CustomPlugin>(info);
    state.ResumeTiming();
    plugin->CreateParameters();
    plugin->SetupChannels();
    benchmark::DoNotOptimize(plugin->GetMultiParameterCount());
    state.PauseTiming();
    plugin.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CustomPluginInitializeCore)->Unit(benchmark::kMicrosecond);

}  // namespace
