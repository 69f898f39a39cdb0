// An adapter built in this process around the road-test plug-in, with a host callback that records
// every call (and whether it came from inside a block) and copies every event block it is sent, so
// tests can see the transport, the scheduled MIDI and the outgoing MIDI directly.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "plugin/YAudioPluginRoadTestSupport.h"
#include "model/base/YAudioPluginBase.h"
#include "vst2/VST2Interface.h"
#include "vst2/YAudioPluginVSTAdapter.h"

namespace vst2_adapter_test {

struct HostCall {
  int32_t opcode;
  intptr_t value;
  bool onAudioThread;
};

struct RecordingHost {
  std::mutex mutex;
  std::vector<HostCall> calls;
  std::vector<std::vector<uint8_t>> eventHeaders;             // the 16 header bytes of each block
  std::vector<std::vector<vst2::MidiEvent>> eventBlocks;      // the records each block pointed at
  bool keepEvents = true;  // off: event blocks are only counted, so the host allocates nothing
  intptr_t processLevel = 0;
  bool giveTime = false;
  vst2::TimeInfo time{};

  std::vector<HostCall> Calls(int32_t opcode) {
    std::lock_guard<std::mutex> hold(mutex);
    std::vector<HostCall> found;
    for (const HostCall& call : calls) {
      if (call.opcode == opcode) found.push_back(call);
    }
    return found;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(mutex);
    calls.clear();
    eventHeaders.clear();
    eventBlocks.clear();
  }
};

inline RecordingHost* gHost = nullptr;

// The road plug-in, able to find a new latency in the middle of its block.
class AdapterRoadPlugin : public road_test::RoadPlugin {
 public:
  using RoadPlugin::RoadPlugin;
  enum class InBlock { Nothing, CheckLatency, ReportLatency };
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < 2; ++c) {
      seenInputs[c] = inputs != nullptr && c < processedChannelsPerBus ? inputs[c] : nullptr;
      seenOutputs[c] = c < processedChannelsPerBus ? outputs[c] : nullptr;
    }
    RoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
    if (inBlock == InBlock::CheckLatency) CheckLatencyChange(false, false);
    if (inBlock == InBlock::ReportLatency) GetHostInterface()->ReportLatency(GetLatency());
  }
  InBlock inBlock = InBlock::Nothing;
  // The first two channel pointers of the last block (null past the processed channels).
  const float* seenInputs[2] = {};
  const float* seenOutputs[2] = {};
};

inline intptr_t HostCallback(vst2::Effect*, int32_t opcode, int32_t, intptr_t value, void* ptr, float) {
  RecordingHost* host = gHost;
  if (host == nullptr) return 0;
  std::lock_guard<std::mutex> hold(host->mutex);
  host->calls.push_back(HostCall{opcode, value, YAudioPluginBase::IsOnAudioThread()});
  switch (opcode) {
    case vst2::kHostVersion:
      return 2400;
    case vst2::kHostGetCurrentProcessLevel:
      return host->processLevel;
    case vst2::kHostGetTime:
      return host->giveTime ? reinterpret_cast<intptr_t>(&host->time) : 0;
    case vst2::kHostProcessEvents: {
      if (!host->keepEvents) return 1;
      const auto* bytes = static_cast<const uint8_t*>(ptr);
      host->eventHeaders.emplace_back(bytes, bytes + 16);
      int32_t count = 0;
      std::memcpy(&count, bytes, sizeof(count));
      std::vector<vst2::MidiEvent> events;
      for (int32_t i = 0; i < count; ++i) {
        const vst2::MidiEvent* event = nullptr;
        std::memcpy(&event, bytes + 16 + 8 * i, sizeof(event));
        events.push_back(*event);
      }
      host->eventBlocks.push_back(events);
      return 1;
    }
    default:
      return 0;
  }
}

class AdapterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gHost = &host_;
    YModuleIncRef(&module_);
    plugin_ = new AdapterRoadPlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    plugin_->PluginSwitches.SleepOnSilence = false;
    adapter_ = new YAudioPluginVSTAdapter(&HostCallback, plugin_, 0x526f6164);
    effect_ = adapter_->GetEffect();
    // The tests tick the interface themselves (ExpireTouches), so no host call comes from elsewhere.
    adapter_->StopInterfaceTick();
    Dispatch(vst2::kEffectSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(vst2::kEffectMainsChanged, 0, 1);
    in_.assign(2, std::vector<float>(4096, 0.0f));
    out_.assign(2, std::vector<float>(4096, 0.0f));
    host_.Clear();
  }
  void TearDown() override {
    Dispatch(vst2::kEffectClose);
    YModuleDecRef(&module_);
    gHost = nullptr;
  }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
  }
  void Process(int32_t frames) {
    float* inputs[2] = {in_[0].data(), in_[1].data()};
    float* outputs[2] = {out_[0].data(), out_[1].data()};
    effect_->processReplacing(effect_, inputs, outputs, frames);
  }
  static vst2::MidiEvent Midi(int32_t offset, uint8_t status, uint8_t data1, uint8_t data2) {
    vst2::MidiEvent event{};
    event.type = vst2::kEventMidi;
    event.byteSize = 32;
    event.deltaFrames = offset;
    event.midiData[0] = status;
    event.midiData[1] = data1;
    event.midiData[2] = data2;
    return event;
  }

  RecordingHost host_;
  YModule module_;
  AdapterRoadPlugin* plugin_ = nullptr;  // owned by the adapter
  YAudioPluginVSTAdapter* adapter_ = nullptr;  // deleted by the close opcode
  vst2::Effect* effect_ = nullptr;
  std::vector<std::vector<float>> in_;
  std::vector<std::vector<float>> out_;
};

}  // namespace vst2_adapter_test
