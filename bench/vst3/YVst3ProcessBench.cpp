// One stereo 512-frame block at 48 kHz through the VST3 process call, next to the same adapter's
// direct ProcessAudio: the difference is what the VST3 layer costs per block (parameter queues,
// transport, events, channel pointers, the outgoing queue). The loaded case carries 32 single-point
// queues (rows, bypass and MIDI controllers) and 16 notes per block, and the plug-in sends 16
// messages back. Reports ns per frame and operator new calls per block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "YBenchAllocations.h"
#include "core/system/YModule.h"
#include "hosts/Vst3TestHostProcess.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/YRoadBenchSupport.h"
#include "vst3/YAudioPluginVST3Adapter.h"

namespace {

constexpr int32_t kBlock = bench_plugin::kRoadBlock;
constexpr int32_t kQueues = 32;
constexpr int32_t kNotes = 16;

// state.range(0): 0 direct ProcessAudio, 1 process with an empty block, 2 process with queues and notes.
void Vst3Process(benchmark::State& state) {
  const int64_t mode = state.range(0);
  YModule module;
  YModuleIncRef(&module);
  auto* plugin = new bench_plugin::PassThroughPlugin(YPluginCreateInfo{&module, YString("Bench"), YString()});
  plugin->PluginSwitches.SleepOnSilence = false;
  auto* adapter = new YAudioPluginVST3Adapter(plugin);
  adapter->StopInterfaceTick();
  adapter->initialize(nullptr);
  vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, kBlock, 48000.0};
  adapter->setupProcessing(setup);
  adapter->setActive(1);
  adapter->setProcessing(1);

  bench_plugin::StereoBlockBuffers buffers(0.25f, 0.0f);
  float** inputs = buffers.inputs;
  float** outputs = buffers.outputs;
  vst3::ProcessContext context = Vst3Context(vst3::kTempoValid | vst3::kProjectTimeMusicValid | vst3::kPlaying);
  context.tempo = 120.0;

  Vst3ParameterChanges changes;
  Vst3EventList events;
  Vst3EventList output;
  output.events.reserve(1024);
  for (int32_t q = 0; q < kQueues; ++q) {
    const vst3::ParamID id = q < 2 ? static_cast<vst3::ParamID>(q)
                                   : (q == 2 ? YAudioPluginVST3Adapter::kBypassId : 10000u + static_cast<uint32_t>(q));
    changes.Add(id, q * 16, q == 2 ? 0.0 : 0.5);
  }
  for (int32_t i = 0; i < kNotes; ++i) {
    events.Add(Vst3EventList::NoteOn(i * 32, 0, static_cast<int16_t>(48 + i), 0.8f));
  }
  Vst3StereoBlock block;
  vst3::ProcessData& data = block.Reset(inputs, outputs, kBlock);
  data.processContext = &context;
  data.outputEvents = &output;
  if (mode == 2) {
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
  }
  const uint8_t message[4] = {0x90, 60, 100, 0};
  const auto run = [&] {
    if (mode == 0) {
      adapter->ProcessAudio(inputs, outputs, kBlock);
      return;
    }
    if (mode == 2) {
      for (int32_t i = 0; i < kNotes; ++i) adapter->GenerateMIDIEvent(i, message, 4);
      output.events.clear();
    }
    adapter->process(data);
  };
  for (int32_t warm = 0; warm < 8; ++warm) run();
  const int64_t before = BenchAllocationCount();
  for (auto _ : state) {
    run();
    benchmark::DoNotOptimize(outputs[0][0]);
  }
  bench_plugin::ReportRoad(state, before);
  adapter->terminate();
  adapter->release();
  YModuleDecRef(&module);
}
BENCHMARK(Vst3Process)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
