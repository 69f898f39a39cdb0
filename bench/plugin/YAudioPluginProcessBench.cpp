// The block road at 48 kHz, stereo, 512-sample blocks: an empty plug-in through
// YAudioPluginInterface::ProcessAudio (per frame, beside one memcpy of the block for scale), a
// sleeping plug-in's block, and the latency check with both plug-in locks. "allocations" reports
// operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/YPluginCreateInfo.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

constexpr int32_t kBlock = 512;

class EmptyPlugin final : public YAudioPlugin {
 public:
  explicit EmptyPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
};

// A plug-in attached to an adapter that tells no host anything, set up for stereo at 48 kHz.
struct Road {
  explicit Road(bool sleepOnSilence) {
    YModuleIncRef(&module);
    plugin = new EmptyPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
    adapter->SetPlugin(plugin, YString("VST3"));
    adapter->SetSampleRate(48000.0);
    adapter->SetChannelCounts(2, 2);
    adapter->UpdateChannelsAndLatency(false);
    plugin->PluginSwitches.SleepOnSilence = sleepOnSilence;
    for (auto* channels : {&in, &out}) channels->assign(2, std::vector<float>(kBlock, 0.0f));
    for (int32_t i = 0; i < kBlock; ++i) in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = 0.25f;
  }
  ~Road() {
    adapter.reset();  // deletes the plug-in, which holds a reference on the module
    YModuleDecRef(&module);
  }
  void Block() {
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    adapter->ProcessAudio(inputs, outputs, kBlock);
  }

  YModule module;
  std::unique_ptr<YAudioPluginInterface> adapter = std::make_unique<YAudioPluginInterface>();
  EmptyPlugin* plugin = nullptr;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

void Report(benchmark::State& state, int64_t before) {
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessAudio_EmptyPlugin(benchmark::State& state) {
  Road road(false);
  road.Block();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block();
    benchmark::DoNotOptimize(road.out[0].data());
  }
  Report(state, before);
}
BENCHMARK(BM_ProcessAudio_EmptyPlugin);

// The scale for the one above: one copy of the stereo block.
void BM_ProcessAudio_MemcpyOfTheBlock(benchmark::State& state) {
  std::vector<float> from(2 * kBlock, 0.25f);
  std::vector<float> to(2 * kBlock, 0.0f);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(float));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  Report(state, before);
}
BENCHMARK(BM_ProcessAudio_MemcpyOfTheBlock);

void BM_ProcessAudio_Sleeping(benchmark::State& state) {
  Road road(true);
  for (auto& channel : road.in) std::memset(channel.data(), 0, channel.size() * sizeof(float));
  road.Block();
  if (!road.plugin->sleeping.load()) state.SkipWithError("the plug-in did not fall asleep");
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block();
    benchmark::DoNotOptimize(road.out[0].data());
  }
  Report(state, before);
}
BENCHMARK(BM_ProcessAudio_Sleeping);

void BM_CheckLatencyChange_WithLocks(benchmark::State& state) {
  Road road(false);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) benchmark::DoNotOptimize(road.plugin->CheckLatencyChange(true, true));
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CheckLatencyChange_WithLocks);

}  // namespace
