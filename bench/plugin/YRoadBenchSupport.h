// Shared by the block-road benchmarks: an empty plug-in behind an adapter that tells no host
// anything, set up for stereo at 48 kHz with a steady input, and the road's counters.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace bench_plugin {

constexpr int32_t kRoadBlock = 512;

class EmptyPlugin final : public YAudioPlugin {
 public:
  explicit EmptyPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
};

// A stereo plug-in at 48 kHz that copies each input channel to its output (silence without one):
// the adapter benchmarks measure the host layer around it, not the plug-in.
class PassThroughPlugin : public YAudioPlugin {
 public:
  explicit PassThroughPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      if (outputs[c] == nullptr) continue;
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = inputs != nullptr && inputs[c] != nullptr ? inputs[c][i] : 0.0f;
    }
  }
};

class RoadBench {
 public:
  RoadBench() {
    YModuleIncRef(&module);
    plugin = new EmptyPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
    adapter->SetPlugin(plugin, YString("VST3"));
    adapter->SetSampleRate(48000.0);
    adapter->SetChannelCounts(2, 2);
    adapter->UpdateChannelsAndLatency(false);
    for (auto* channels : {&in, &out}) channels->assign(2, std::vector<float>(kRoadBlock, 0.0f));
    for (int32_t i = 0; i < kRoadBlock; ++i) in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = 0.25f;
  }
  RoadBench(const RoadBench&) = delete;
  RoadBench& operator=(const RoadBench&) = delete;
  ~RoadBench() {
    ReleasePlugin();
    YModuleDecRef(&module);
  }

  // One host block through the adapter.
  void Process() {
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    adapter->ProcessAudio(inputs, outputs, kRoadBlock);
  }
  // Deletes the plug-in (it holds a reference on the module); a derived bench whose members the
  // plug-in's table shows calls it first in its own destructor.
  void ReleasePlugin() { adapter.reset(); }

  YModule module;
  std::unique_ptr<YAudioPluginInterface> adapter = std::make_unique<YAudioPluginInterface>();
  EmptyPlugin* plugin = nullptr;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

// operator new calls per iteration and the time per host frame of a kRoadBlock block.
inline void ReportRoad(benchmark::State& state, int64_t allocationsBefore) {
  state.counters["allocations"] = benchmark::Counter(
      static_cast<double>(BenchAllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRoadBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace bench_plugin
