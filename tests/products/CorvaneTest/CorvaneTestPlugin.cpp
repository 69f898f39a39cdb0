#include "CorvaneTestPlugin.h"

#include <algorithm>

#include "core/system/YException.h"
#include "gui/controls/windows/YPluginWindowBase.h"

CorvaneTestPlugin::CorvaneTestPlugin(const YPluginCreateInfo& info, const CorvaneTestShape& shape)
    : YAudioPlugin(info), shape_(shape) {
  if (shape_.throwAt == CorvaneTestThrow::Creation) throw YException(YString("The test product refuses to be created."));
  multiParameterCount = 0;
  SetControllerCount(0);
  SetModulatorCount(0);
  channelCount = shape_.channels;
  SetInputBusCount(shape_.inputBuses);
  outputBusCount = shape_.outputBuses;
  Features.componentsCreated = shape_.midiInput;
  Features.arpeggiatorCreated = shape_.midiOutput;
  const YString gainName = shape_.gainName[0] != 0 ? YString::FromUTF8(shape_.gainName) : YString("Gain");
  gain_.Register(nullptr, gainName, YString("gain"), YTinyString());
  gain_.SetFlag(YParameterFlag::Automatable, true);
  gain_.GetSetting()->SetDefault(1.0);
  gain_.SetNormalized(1.0);
  gain_.CommitValue();
  // A probe by default: a validator compares each block with the value it sent, so the value lands
  // whole (at once, or at its point's sample) instead of ramping there.
  gain_.SetFlag(YParameterFlag::Discrete, !shape_.gainRamps);
  onParameter_.Register(nullptr, YString("On"), YString("on"), YTinyString());
  // Bound to on_: the default is taken from its start value, so the two cannot drift apart.
  onParameter_.SetDefault(on_);
  onParameter_.SetFlag(YParameterFlag::Automatable, true);
  // A switch: host values inside a block switch it at their sample.
  onParameter_.SetFlag(YParameterFlag::Discrete, true);
}

void CorvaneTestPlugin::Initialize() {
  YAudioPlugin::Initialize();
  if (shape_.throwAt == CorvaneTestThrow::Initialize) {
    throw YException(YString("The test product failed to initialize."));
  }
}

void CorvaneTestPlugin::CollectParameters() {
  YAudioPlugin::CollectParameters();
  if (shape_.noParameters) return;
  YString prefix;
  AddParameter(&gain_, prefix);
  YString onPrefix;
  AddParameter(&onParameter_, onPrefix);
}

YString CorvaneTestPlugin::GetInputName(int32_t bus) const {
  if (shape_.throwAt == CorvaneTestThrow::BusName) throw YException(YString("The test product has no bus names."));
  return shape_.inputBusName[0] != 0 ? YString::FromUTF8(shape_.inputBusName) : YAudioPlugin::GetInputName(bus);
}

YString CorvaneTestPlugin::GetOutputName(int32_t bus) const {
  return shape_.outputBusName[0] != 0 ? YString::FromUTF8(shape_.outputBusName) : YAudioPlugin::GetOutputName(bus);
}

void CorvaneTestPlugin::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) {
  // The gain runs straight from where the last sub-block ended to the current value, as a product
  // follows automation; the switch holds for the sub-block.
  const double start = gain_.GetRampValue();
  const double step = n > 0 ? (gain_.GetCurrentValue() - start) / n : 0.0;
  gain_.StartRamp();
  const bool on = on_;
  for (int32_t c = 0; c < processedChannelsPerBus; ++c) {
    float* output = outputs[c];
    if (output == nullptr) continue;
    const float* input = inputs != nullptr ? inputs[c] : nullptr;
    if (input == nullptr) {
      std::fill(output, output + n, 0.0f);
    } else if (step == 0.0 || !on) {
      // A gain that holds (or the switch off): the factor of every sample is the first one's, so
      // one multiply per sample gives the ramp's own results.
      const float factor = on ? static_cast<float>(start + step * 0) : 0.0f;
      for (int32_t i = 0; i < n; ++i) output[i] = input[i] * factor;
    } else {
      for (int32_t i = 0; i < n; ++i) output[i] = input[i] * static_cast<float>(start + step * i);
    }
  }
}

YString CorvaneTestPlugin::GetTitle() const {
  return shape_.title[0] != 0 ? YString::FromUTF8(shape_.title) : YAudioPlugin::GetTitle();
}

void CorvaneTestPlugin::Store(const YStoreContext& context) {
  YAudioPlugin::Store(context);
  gain_.Store(context, YStoreForm::Values);
  onParameter_.Store(context, YStoreForm::Values);
}

// ---- counters for the VST3 tests ----
std::atomic<int32_t> CorvaneTestPlugin::destroyedCount{0};
std::atomic<int32_t> CorvaneTestPlugin::setupCount{0};
std::atomic<int32_t> CorvaneTestPlugin::hostInfoChangeCount{0};

CorvaneTestPlugin::~CorvaneTestPlugin() { destroyedCount.fetch_add(1, std::memory_order_relaxed); }

bool CorvaneTestPlugin::Setup() {
  setupCount.fetch_add(1, std::memory_order_relaxed);
  return YAudioPlugin::Setup();
}

void CorvaneTestPlugin::HostInfoChanged() { hostInfoChangeCount.fetch_add(1, std::memory_order_relaxed); }

// ---- program changes ----
void CorvaneTestPlugin::ProcessProgramChange(int32_t offset, double time, int32_t channel, uint8_t program) {
  lastProgramChange.count += 1;
  lastProgramChange.offset = offset;
  lastProgramChange.time = time;
  lastProgramChange.channel = channel;
  lastProgramChange.program = program;
  YAudioPlugin::ProcessProgramChange(offset, time, channel, program);
}

YPluginWindowBase* CorvaneTestPlugin::CreatePluginWindow(YControl* owner, const YString& name,
                                                         YPluginWindowOperations*& operations) {
  YPluginWindowBase* window = YAudioPlugin::CreatePluginWindow(owner, name, operations);
  window->SetSize(YSize{400, 300});
  return window;
}
