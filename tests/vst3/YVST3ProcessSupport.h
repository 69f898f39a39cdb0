// An in-process instance set up as a host leaves it before its first block (initialized, handler
// set, 48 kHz, active and processing), with the block builders of the fake host.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "YVST3TestSupport.h"
#include "hosts/Vst3TestHost.h"
#include "hosts/Vst3TestHostProcess.h"
#include "plugin/core/YAudioPlugin.h"

namespace vst3_test {

class ProcessFixture : public AdapterFixture {
 protected:
  struct Scheduled {
    int32_t offset;
    std::array<uint8_t, 4> bytes;
  };

  void SetUp() override { Start(CorvaneTestShape{}); }

  void Start(const CorvaneTestShape& shape) {
    Make(shape);
    Initialize();
    vst3::ProcessSetup setup = Vst3TestHost::Setup(48000.0);
    ASSERT_EQ(processor_->setupProcessing(setup), vst3::kResultOk);
    component_->setActive(1);
    processor_->setProcessing(1);
    handler_.Clear();
  }
  static CorvaneTestShape NoInputs() {
    CorvaneTestShape shape;
    shape.inputBuses = 0;
    return shape;
  }
  // n frames of stereo in and out.
  vst3::ProcessData& Block(int32_t n) { return host_.Block(n); }
  // n frames and no bus at all: the plug-in core does not run, so what the block scheduled stays
  // queued for inspection.
  vst3::ProcessData& Bare(int32_t n) {
    vst3::ProcessData& data = host_.Block(n);
    data.numInputs = 0;
    data.numOutputs = 0;
    return data;
  }
  // The MIDI queued for the plug-in's next block, then emptied.
  std::vector<Scheduled> TakeScheduled() {
    std::vector<Scheduled> out;
    YAudioPlugin* plugin = Plugin();
    for (int32_t i = 0; i < plugin->GetScheduledMIDIEventCount(); ++i) {
      const auto& event = plugin->GetScheduledMIDIEvent(i);
      out.push_back(Scheduled{event.offset, {event.bytes[0], event.bytes[1], event.bytes[2], event.bytes[3]}});
    }
    plugin->ClearScheduledMIDIEvents();
    return out;
  }
  // The plug-in's Gain (host row 0).
  double Gain() { return Plugin()->GetHostParameter(0)->GetNormalized(); }

  Vst3TestHost host_;
};

}  // namespace vst3_test
