// The block road of an empty plug-in at 48 kHz, stereo, 512-sample blocks, with 8 queued MIDI events
// and 16 automation points in every block: at the host rate and at factor 4 (high quality). Per
// frame (host sample); "allocations" reports operator new calls per iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/YParameterKinds.h"
#include "model/YPluginCreateInfo.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginInterface.h"

namespace {

constexpr int32_t kBlock = 512;
constexpr int32_t kEvents = 8;
constexpr int32_t kPoints = 16;

class EmptyPlugin final : public YAudioPlugin {
 public:
  explicit EmptyPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
  }
};

struct Road {
  explicit Road(int32_t factor) {
    YModuleIncRef(&module);
    plugin = new EmptyPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
    adapter->SetPlugin(plugin, YString("VST3"));
    adapter->SetSampleRate(48000.0);
    adapter->SetChannelCounts(2, 2);
    adapter->UpdateChannelsAndLatency(false);
    plugin->PluginSwitches.SleepOnSilence = false;
    target.GetSetting()->SetRange(0.0, 1.0);
    target.WriteLoaded(0.2);
    target.SetFlag(YParameterFlag::Automatable, true);
    DefineRangeParameter(target, plugin, YString("Target"), YString("t"), YTinyString());
    YString prefix;
    plugin->AddParameter(&target, prefix);
    plugin->RebuildParameterTable();
    plugin->SetOversamplingFactor(factor);
    plugin->UpdateLatency();
    for (auto* channels : {&in, &out}) channels->assign(2, std::vector<float>(kBlock, 0.0f));
    for (int32_t i = 0; i < kBlock; ++i) in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = 0.25f;
  }
  ~Road() {
    adapter.reset();  // deletes the plug-in, which holds a reference on the module
    YModuleDecRef(&module);
  }
  void Block(int32_t round) {
    const uint8_t note[4] = {0x90, 60, 100, 0};
    const int32_t factor = plugin->oversamplingFactor;
    for (int32_t e = 0; e < kEvents; ++e) plugin->ScheduleMIDIEvent((e * kBlock / kEvents + 7) * factor, note);
    for (int32_t p = 0; p < kPoints; ++p) {
      plugin->SetParameterEdited((p + 1) * kBlock / (kPoints + 1) * factor, 0, ((round + p) % 10) / 10.0);
    }
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    adapter->ProcessAudio(inputs, outputs, kBlock);
  }

  YModule module;
  YRangeParameterOf<YValueSetting> target;  // outlives the plug-in, whose table shows it
  std::unique_ptr<YAudioPluginInterface> adapter = std::make_unique<YAudioPluginInterface>();
  EmptyPlugin* plugin = nullptr;
  std::vector<std::vector<float>> in;
  std::vector<std::vector<float>> out;
};

void BM_Road_EventsAndPoints(benchmark::State& state) {
  Road road(static_cast<int32_t>(state.range(0)));
  int32_t round = 0;
  road.Block(round++);
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    road.Block(round++);
    benchmark::DoNotOptimize(road.out[0].data());
  }
  state.counters["allocations"] = benchmark::Counter(static_cast<double>(BenchAllocationCount() - before),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Road_EventsAndPoints)->Arg(1)->Arg(4);

}  // namespace
