// The plug-in object's life and its analysis feed. The lifecycle benchmark constructs, initialises,
// shuts down and destroys a plug-in with 4 MultiParameters and 32 MIDI and 32 note controllers (the
// defaults) per iteration; "allocations" reports operator new calls per iteration. The feed copies
// 8 channels of 512 samples into the capture buffers, beside a plain memcpy of the same data: both
// report items as samples, so the time per sample compares directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "model/YModelBenchSupport.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

constexpr int32_t kChannels = 8;
constexpr int32_t kBlock = 512;

void BM_PluginLifecycle_4MultiParameters_32Controllers(benchmark::State& state) {
  bench_model::SystemRunning system;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto plugin = std::make_unique<YAudioPlugin>();
    plugin->Initialize();
    benchmark::DoNotOptimize(plugin->GetMultiParameterCount());
    plugin->Shutdown();
    plugin.reset();
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PluginLifecycle_4MultiParameters_32Controllers)->Unit(benchmark::kMicrosecond);

struct Block {
  Block() {
    for (int32_t c = 0; c < kChannels; ++c) {
      data[static_cast<size_t>(c)].resize(kBlock);
      for (int32_t i = 0; i < kBlock; ++i) data[static_cast<size_t>(c)][static_cast<size_t>(i)] = 0.001f * static_cast<float>(i + c);
      pointers[static_cast<size_t>(c)] = data[static_cast<size_t>(c)].data();
    }
  }
  std::array<std::vector<float>, kChannels> data;
  std::array<const float*, kChannels> pointers{};
};

void BM_CaptureInputBlock_8x512(benchmark::State& state) {
  YAudioPlugin plugin;
  plugin.processedChannelsPerBus = kChannels;
  plugin.PrepareCaptureBuffers(kChannels, kBlock);
  Block block;
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    plugin.CaptureInputBlock(block.pointers.data(), kBlock);
    benchmark::ClobberMemory();
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * kChannels * kBlock);
}
BENCHMARK(BM_CaptureInputBlock_8x512);

// The floor the feed is held to: the same copies without the plug-in.
void BM_Memcpy_8x512(benchmark::State& state) {
  Block block;
  std::array<std::vector<float>, kChannels> targets;
  for (auto& target : targets) target.resize(kBlock);
  for (auto _ : state) {
    for (int32_t c = 0; c < kChannels; ++c) {
      std::memcpy(targets[static_cast<size_t>(c)].data(), block.pointers[static_cast<size_t>(c)], kBlock * sizeof(float));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kChannels * kBlock);
}
BENCHMARK(BM_Memcpy_8x512);

}  // namespace
