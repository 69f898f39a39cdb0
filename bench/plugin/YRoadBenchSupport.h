// Shared by the block-road benchmarks: an empty plug-in behind an adapter that tells no host
// anything, set up for stereo at 48 kHz with a steady input, and the road's counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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
    // Channel by channel, the choice made once: a test per sample would keep the copy from running
    // at the speed of the memcpy it is set against.
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      float* output = outputs[c];
      if (output == nullptr) continue;
      const float* input = inputs != nullptr ? inputs[c] : nullptr;
      if (input == nullptr) {
        std::fill_n(output, n, 0.0f);
      } else if (input != output) {
        std::copy_n(input, n, output);
      }
    }
  }
};

// The two input and the two output channels of one stereo block in one arena, for the adapter
// benchmarks and their memcpy scale alike. Each channel starts on a cache line, and no two lie a
// multiple of 4 KB apart: a copy whose loads and stores share the low twelve address bits stalls on
// the store buffer's false matches (4K aliasing), and that stall, not the road, would be measured.
class StereoBlockBuffers {
 public:
  StereoBlockBuffers(float input, float output) {
    arena_ = static_cast<float*>(::operator new(kChannels * kStrideBytes, std::align_val_t{kPage}));
    for (int32_t c = 0; c < 2; ++c) {
      inputs[c] = Channel(c);
      outputs[c] = Channel(2 + c);
      std::fill_n(inputs[c], kRoadBlock, input);
      std::fill_n(outputs[c], kRoadBlock, output);
    }
  }
  StereoBlockBuffers(const StereoBlockBuffers&) = delete;
  StereoBlockBuffers& operator=(const StereoBlockBuffers&) = delete;
  ~StereoBlockBuffers() { ::operator delete(arena_, std::align_val_t{kPage}); }

  static constexpr size_t kChannelBytes = kRoadBlock * sizeof(float);
  float* inputs[2] = {};
  float* outputs[2] = {};

 private:
  static constexpr size_t kPage = 4096;
  static constexpr size_t kCacheLine = 64;
  static constexpr int32_t kChannels = 4;
  // A quarter page past the channel: the four channels start 0, 3, 2 and 1 KB into their pages, so
  // each output lies half a page from its input and a copy's loads run far from its pending stores.
  static constexpr size_t kStrideBytes = (kChannelBytes + kCacheLine - 1) / kCacheLine * kCacheLine + kPage / 4;
  static_assert(kStrideBytes % kCacheLine == 0);
  static_assert(kStrideBytes % kPage != 0 && (2 * kStrideBytes) % kPage != 0 && (3 * kStrideBytes) % kPage != 0,
                "two channels a multiple of 4 KB apart");

  float* Channel(int32_t index) const noexcept {
    return arena_ + static_cast<size_t>(index) * kStrideBytes / sizeof(float);
  }
  float* arena_ = nullptr;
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
