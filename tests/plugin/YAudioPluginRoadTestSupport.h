// A plug-in and a host adapter for tests of the processing road below ProcessDispatch: the plug-in
// scales the channels it is given to process, records every part of a block it sees (length,
// sub-block start, transport, first samples) and every program change decoded in between, and may
// emit a MIDI event in each part; the adapter records the MIDI that reaches the host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace road_test {

class MIDIRecordingAdapter : public YAudioPluginInterface {
 public:
  MIDIRecordingAdapter() { offsets.reserve(256); }
  ~MIDIRecordingAdapter() override { StopInterfaceTick(); }
  void GenerateMIDIEvent(int32_t offset, const uint8_t* bytes, int32_t length) override {
    (void)bytes;
    (void)length;
    offsets.push_back(offset);
  }
  std::vector<int32_t> offsets;
};

class RoadPlugin : public YAudioPlugin {
 public:
  explicit RoadPlugin(const YPluginCreateInfo& info) : YAudioPlugin(info) {
    multiParameterCount = 0;
    SetControllerCount(0);
    channelCount = 2;
    hostSampleRate = 48000.0;
    parts.reserve(4096);
    decoded.reserve(256);
  }
  struct Part {
    int32_t length;
    int32_t start;
    int64_t samplePosition;
    double songPosition;
    float firstInput[2];
    int32_t decodedBefore;
  };
  struct Decoded {
    int32_t program;
    int32_t partsBefore;
  };
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    Part part{n, subBlockStart, playbackInfo.SamplePosition, playbackInfo.SongPosition, {0.0f, 0.0f},
              static_cast<int32_t>(decoded.size())};
    const int32_t channels = processedChannelsPerBus;
    for (int32_t c = 0; c < std::min(channels, 2); ++c) {
      if (inputs != nullptr && inputs[c] != nullptr && n > 0) part.firstInput[c] = inputs[c][0];
    }
    parts.push_back(part);
    for (int32_t c = 0; c < channels; ++c) {
      float* output = outputs[c];
      if (output == nullptr) continue;
      const float* input = inputs != nullptr ? inputs[c] : nullptr;
      for (int32_t i = 0; i < n; ++i) output[i] = useFill ? fill : (input != nullptr ? input[i] * gain : 0.0f);
    }
    if (emitOffset >= 0) SendMIDIEvent(emitOffset, YMIDIBytes{0x90, 60, 100, 0});
  }
  void ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program) override {
    (void)offset;
    (void)time;
    (void)channel;
    decoded.push_back(Decoded{program, static_cast<int32_t>(parts.size())});
  }
  int32_t GetPluginLatency() const override { return pluginLatency; }
  double GetOutputClipLevel() const override { return clipLevel; }

  std::vector<Part> parts;
  std::vector<Decoded> decoded;
  float gain = 2.0f;
  bool useFill = false;
  float fill = 0.0f;
  int32_t pluginLatency = 0;
  double clipLevel = -1.0;
  int32_t emitOffset = -1;
};

// A fixture with a 48 kHz adapter and per-channel host buffers of 8192 samples.
class RoadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    YModuleIncRef(&module_);
    adapter_ = std::make_unique<MIDIRecordingAdapter>();
    plugin_ = new RoadPlugin(YPluginCreateInfo{&module_, YString("Road"), YString()});
    adapter_->SetPlugin(plugin_, YString("VST3"));
    plugin_->PluginSwitches.SleepOnSilence = false;
    Connect(2, 2);
  }
  void TearDown() override {
    adapter_.reset();
    YModuleDecRef(&module_);
  }
  void Connect(int32_t inputs, int32_t outputs) {
    adapter_->SetSampleRate(48000.0);
    adapter_->SetChannelCounts(inputs, outputs);
    adapter_->UpdateChannelsAndLatency(false);
    in_.assign(static_cast<size_t>(std::max(inputs, 1)), std::vector<float>(8192, 0.0f));
    out_.assign(static_cast<size_t>(std::max(outputs, 1)), std::vector<float>(8192, 0.0f));
    inputCount_ = inputs;
    outputCount_ = outputs;
  }
  // A new set-up after the test changed switches, the mode or the latency.
  void SetUpAgain() {
    plugin_->UpdateLatency();
    plugin_->CheckLatencyChange(true, true);
  }
  void Run(int32_t n) {
    float* inputs[16] = {};
    float* outputs[16] = {};
    for (int32_t c = 0; c < inputCount_; ++c) inputs[c] = in_[static_cast<size_t>(c)].data();
    for (int32_t c = 0; c < outputCount_; ++c) outputs[c] = out_[static_cast<size_t>(c)].data();
    adapter_->ProcessAudio(inputCount_ > 0 ? inputs : nullptr, outputs, n);
  }
  std::vector<int32_t> PartLengths() const {
    std::vector<int32_t> lengths;
    for (const auto& part : plugin_->parts) lengths.push_back(part.length);
    return lengths;
  }

  YModule module_;
  std::unique_ptr<MIDIRecordingAdapter> adapter_;
  RoadPlugin* plugin_ = nullptr;  // owned by the adapter
  std::vector<std::vector<float>> in_;
  std::vector<std::vector<float>> out_;
  int32_t inputCount_ = 0;
  int32_t outputCount_ = 0;
};

}  // namespace road_test
