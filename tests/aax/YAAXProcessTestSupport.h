// Instances for the block and chunk tests: a plug-in that shows which host channel reached each
// entry of its input array and can send MIDI during its block, wrapped in an adapter built in this
// process and linked to a host's controller and scripted transport.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "AaxTestHost.h"
#include "AaxTestHostProcess.h"
#include "YAAXTestSupport.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/settings/YStoreContext.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YModule.h"
#include "model/base/YPluginCreateInfo.h"
#include "plugin/core/YAudioPlugin.h"

namespace aax_test {

inline constexpr uint32_t kVorn = YAudioPluginAAXAdapter::kStateChunkId;

// Forgets what the framework reported so far in this test.
inline void ClearRecordedReports() {
  std::lock_guard<std::mutex> hold(GetRecords().mutex);
  GetRecords().reports.clear();
}

struct ProcessShape {
  int32_t channels = 2;
  int32_t inputBuses = 1;
  int32_t outputBuses = 1;
  bool midiInput = false;   // feature flags 1 bit 1
  bool midiOutput = false;  // feature flags 1 bit 2
  int32_t eventsPerBlock = 0;  // notes sent from inside each block
};

// Output = input × gain on every channel of the main bus; firstSamples[k] is the first sample of
// input entry k of the last block (NaN for a null entry), over both buses.
class ProcessPlugin : public YAudioPlugin {
 public:
  static constexpr int32_t kRecorded = 16;

  ProcessPlugin(const YPluginCreateInfo& info, const ProcessShape& shape) : YAudioPlugin(info), shape_(shape) {
    multiParameterCount = 0;
    SetControllerCount(0);
    SetModulatorCount(0);
    channelCount = shape.channels;
    SetInputBusCount(shape.inputBuses);
    outputBusCount = shape.outputBuses;
    Features.componentsCreated = shape.midiInput;
    Features.arpeggiatorCreated = shape.midiOutput;
    gain.Register(nullptr, YString("Gain"), YString("gain"), YTinyString());
    gain.SetFlag(YParameterFlag::Automatable, true);
    gain.GetSetting()->SetDefault(0.5);
    gain.SetNormalized(0.5);
    tone.Register(nullptr, YString("Tone"), YString("tone"), YTinyString());
    tone.SetFlag(YParameterFlag::Automatable, true);
    tone.GetSetting()->SetDefault(0.25);
    tone.SetNormalized(0.25);
  }
  void CollectParameters() override {
    YAudioPlugin::CollectParameters();
    YString prefix;
    AddParameter(&gain, prefix);
    YString tonePrefix;
    AddParameter(&tone, tonePrefix);
  }
  // The base's settings, then the two values as attributes "Gain" and "Tone".
  void Store(const YStoreContext& context) override {
    YAudioPlugin::Store(context);
    YXMLItem& item = *context.item;
    const std::pair<const char*, YRangeParameterOf<>*> values[] = {{"Gain", &gain}, {"Tone", &tone}};
    for (const auto& [key, parameter] : values) {
      if (context.IsSaving()) {
        item.SetAttribute(YHashedName(YString(key)), YVariant(parameter->GetNormalized()));
      } else if (const YXMLAttribute* value = item.FindAttribute(YHashedName(YString(key)))) {
        parameter->SetNormalized(value->GetValue().ToDouble());
        parameter->SetCurrentNormalized(value->GetValue().ToDouble());
      }
    }
  }
  // Each host block may come in several parts (split at MIDI events and automation points); the
  // first part counts the block and sends the block's notes.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    const bool first = subBlockStart == 0;
    if (first) ++blocks;
    if (first && sequence != nullptr) order = (*sequence)++;
    const int32_t entries = std::min(kRecorded, channelPointerCount * std::min(GetInputBusCount(), 2));
    for (int32_t k = 0; k < kRecorded; ++k) {
      const float* input = inputs != nullptr && k < entries ? inputs[k] : nullptr;
      firstSamples[static_cast<size_t>(k)] =
          input != nullptr && n > 0 ? input[0] : std::numeric_limits<float>::quiet_NaN();
    }
    const float factor = static_cast<float>(gain.GetNormalized());
    for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
      if (outputs[c] == nullptr) continue;
      const float* input = inputs != nullptr ? inputs[c] : nullptr;
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = input != nullptr ? input[i] * factor : 0.0f;
    }
    // Every further output bus carries 10 x bus + channel, so a test sees where each entry led.
    for (int32_t bus = 1; bus < GetOutputBusCount(); ++bus) {
      for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
        float* output = outputs[bus * channelPointerCount + c];
        if (output != nullptr) std::fill(output, output + n, static_cast<float>(10 * bus + c));
      }
    }
    if (first && inBlock == InBlock::CheckLatency) CheckLatencyChange(false, false);
    if (first && inBlock == InBlock::ReportLatency) GetHostInterface()->ReportLatency(GetLatency());
    for (int32_t e = 0; first && e < shape_.eventsPerBlock; ++e) {
      SendMIDIEvent(e, YMIDIBytes{0x90, static_cast<uint8_t>(60 + e), static_cast<uint8_t>(100 + e), 0});
    }
  }

  int32_t GetPluginLatency() const override { return pluginLatency; }

  // What the next blocks do about a latency of pluginLatency: the core's check, or a direct report.
  enum class InBlock { Nothing, CheckLatency, ReportLatency };
  InBlock inBlock = InBlock::Nothing;
  int32_t pluginLatency = 0;
  YRangeParameterOf<> gain;
  YRangeParameterOf<> tone;
  std::array<float, kRecorded> firstSamples{};
  int32_t blocks = 0;
  int32_t* sequence = nullptr;  // shared by instances: order takes its value, which then counts on
  int32_t order = -1;

 private:
  ProcessShape shape_;
};

// One adapter around a ProcessPlugin, linked to host's controller and to transport, initialised
// (the controller's rate and stem formats as host sets them before), with a context record of
// hostInputs inputs and hostOutputs outputs attached to it. The interface tick is stopped.
class ProcessInstance {
 public:
  ProcessInstance(AaxTestHost& host, aax::Transport& transport, const ProcessShape& shape, int32_t hostInputs,
                  int32_t maxFrames, int32_t hostOutputs = 2)
      : context(hostInputs, hostOutputs, maxFrames) {
    YModuleIncRef(&module_);
    plugin_ = new ProcessPlugin(YPluginCreateInfo{&module_, YString("Blocks"), YString()}, shape);
    adapter_ = std::make_unique<YAudioPluginAAXAdapter>(plugin_);
    adapter_->StopInterfaceTick();
    aax::HostLink link;
    link.controller = &host.controller;
    link.transport = &transport;
    adapter_->AttachHost(link);
    initResult = adapter_->EffectInit();
    context.Attach(*adapter_);
  }
  ~ProcessInstance() {
    adapter_.reset();
    YModuleDecRef(&module_);
  }
  ProcessInstance(const ProcessInstance&) = delete;
  ProcessInstance& operator=(const ProcessInstance&) = delete;

  YAudioPluginAAXAdapter& Adapter() { return *adapter_; }
  ProcessPlugin& Plugin() { return *plugin_; }

  AaxTestContext context;
  aax::Result initResult = aax::kErrorNullObject;

 private:
  YModule module_;
  ProcessPlugin* plugin_ = nullptr;  // owned by the adapter
  std::unique_ptr<YAudioPluginAAXAdapter> adapter_;
};

}  // namespace aax_test
