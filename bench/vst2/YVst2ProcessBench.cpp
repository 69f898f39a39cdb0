// One stereo 512-frame block at 48 kHz through processReplacing, next to the same adapter's direct
// ProcessAudio: the difference is what the VST2 layer costs per block (transport request, MIDI
// queues, event block). With events, the host sends 8 MIDI events before each block and the
// plug-in sends one back. Reports ns per frame and operator new calls per block.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YRoadBenchSupport.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace {

constexpr int32_t kBlock = bench_plugin::kRoadBlock;
constexpr int32_t kEventsPerBlock = 8;

// Sends one MIDI message back from each block when echo is on.
class UnityPlugin final : public bench_plugin::PassThroughPlugin {
 public:
  using PassThroughPlugin::PassThroughPlugin;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    PassThroughPlugin::ProcessBasicPlugin(inputs, outputs, n);
    if (echo) SendMIDIEvent(0, YMIDIBytes{0x90, 60, 100, 0});
  }
  bool echo = false;
};

vst2::TimeInfo gTime{};

intptr_t QuietHost(vst2::Effect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  switch (opcode) {
    case vst2::kHostVersion:
      return 2400;
    case vst2::kHostGetTime:
      return reinterpret_cast<intptr_t>(&gTime);
    case vst2::kHostProcessEvents:
      return 1;
    default:
      return 0;
  }
}

// state.range(0): 0 direct ProcessAudio, 1 processReplacing, 2 processReplacing with events.
void Vst2Process(benchmark::State& state) {
  const int64_t mode = state.range(0);
  gTime.flags = vst2::kTimeTempoValid | vst2::kTimePpqPosValid | vst2::kTimeTransportPlaying;
  gTime.tempo = 120.0;
  YModule module;
  YModuleIncRef(&module);
  auto* plugin = new UnityPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
  plugin->PluginSwitches.SleepOnSilence = false;
  auto* adapter = new YAudioPluginVSTAdapter(&QuietHost, plugin, 0x42656e63);
  vst2::Effect* effect = adapter->GetEffect();
  effect->dispatcher(effect, vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, vst2::kEffectMainsChanged, 0, 1, nullptr, 0.0f);
  plugin->echo = mode == 2;

  bench_plugin::StereoBlockBuffers buffers(0.25f, 0.0f);
  float** inputs = buffers.inputs;
  float** outputs = buffers.outputs;
  std::array<vst2::MidiEvent, kEventsPerBlock> events{};
  struct {
    int32_t numEvents = kEventsPerBlock;
    intptr_t reserved = 0;
    vst2::Event* events[kEventsPerBlock] = {};
  } block;
  for (int32_t i = 0; i < kEventsPerBlock; ++i) {
    vst2::MidiEvent& e = events[static_cast<size_t>(i)];
    e.type = vst2::kEventMidi;
    e.byteSize = 32;
    e.deltaFrames = i * 64;
    e.midiData[0] = 0xB0;
    e.midiData[1] = 7;
    e.midiData[2] = static_cast<uint8_t>(i);
    block.events[i] = reinterpret_cast<vst2::Event*>(&e);
  }
  const auto run = [&] {
    if (mode == 0) {
      adapter->ProcessAudio(inputs, outputs, kBlock);
      return;
    }
    if (mode == 2) effect->dispatcher(effect, vst2::kEffectProcessEvents, 0, 0, &block, 0.0f);
    effect->processReplacing(effect, inputs, outputs, kBlock);
  };
  for (int32_t warm = 0; warm < 8; ++warm) run();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(outputs[0][0]);
  }
  bench_plugin::ReportRoad(state, before);
  effect->dispatcher(effect, vst2::kEffectClose, 0, 0, nullptr, 0.0f);
  YModuleDecRef(&module);
}
BENCHMARK(Vst2Process)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
