// PassThrough: the plug-in a host measures others against, as a module of its own. It exports a VST2
// entry whose processReplacing copies each input to its output, and the least a VST3 host needs to
// reach IAudioProcessor::process, which copies the same way: one object that is component,
// processor and controller at once, every other answer a constant. The paced-host benchmarks load it
// through the same host code as the CorvaneTest module, so both pay the same entry into a module
// (its own code pages, its own record, the call through the host's pointer).
#include <cstdint>
#include <cstring>

#include "vst2/VST2Interface.h"
#include "vst3/VST3Interface.h"

#define PASS_THROUGH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int32_t kChannels = 2;

void CopyChannels(float* const* inputs, float* const* outputs, int32_t channels, int32_t frames) {
  for (int32_t c = 0; c < channels; ++c) {
    if (inputs[c] != outputs[c]) std::memcpy(outputs[c], inputs[c], static_cast<size_t>(frames) * sizeof(float));
  }
}

// ---- VST2 ----

void Vst2Replacing(vst2::Effect*, float** inputs, float** outputs, int32_t frames) {
  CopyChannels(inputs, outputs, kChannels, frames);
}

intptr_t Vst2Dispatch(vst2::Effect* effect, int32_t opcode, int32_t, intptr_t, void*, float) {
  if (opcode == vst2::kEffectClose) delete effect;
  return 0;
}

void Vst2SetParameter(vst2::Effect*, int32_t, float) {}
float Vst2GetParameter(vst2::Effect*, int32_t) { return 0.0f; }

// ---- VST3 ----

constexpr vst3::Uid kClassId = vst3::MakeUid(0x50617373, 0x54687275, 0x42656E63, 0x68000001);

class PassThroughVst3 final : public vst3::IComponent, public vst3::IAudioProcessor, public vst3::IEditController {
 public:
  vst3::tresult queryInterface(const vst3::TUID id, void** object) override {
    if (vst3::FUnknown::iid.Matches(id) || vst3::IPluginBase::iid.Matches(id) || vst3::IComponent::iid.Matches(id)) {
      *object = static_cast<vst3::IComponent*>(this);
    } else if (vst3::IAudioProcessor::iid.Matches(id)) {
      *object = static_cast<vst3::IAudioProcessor*>(this);
    } else if (vst3::IEditController::iid.Matches(id)) {
      *object = static_cast<vst3::IEditController*>(this);
    } else {
      *object = nullptr;
      return vst3::kNoInterface;
    }
    addRef();
    return vst3::kResultOk;
  }
  uint32_t addRef() override { return ++references_; }
  uint32_t release() override {
    const uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IPluginBase (the component's and the controller's: one object answers both)
  vst3::tresult initialize(vst3::FUnknown*) override { return vst3::kResultOk; }
  vst3::tresult terminate() override { return vst3::kResultOk; }

  // IComponent
  vst3::tresult getControllerClassId(vst3::TUID) override { return vst3::kNotImplemented; }
  vst3::tresult setIoMode(vst3::IoMode) override { return vst3::kResultOk; }
  int32_t getBusCount(vst3::MediaType type, vst3::BusDirection) override { return type == vst3::kAudio ? 1 : 0; }
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, int32_t index, vst3::BusInfo& bus) override {
    if (type != vst3::kAudio || index != 0) return vst3::kInvalidArgument;
    bus = vst3::BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    bus.channelCount = kChannels;
    bus.busType = vst3::kMain;
    bus.flags = vst3::kDefaultActive;
    return vst3::kResultOk;
  }
  vst3::tresult getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) override { return vst3::kNotImplemented; }
  vst3::tresult activateBus(vst3::MediaType, vst3::BusDirection, int32_t, vst3::TBool) override {
    return vst3::kResultOk;
  }
  vst3::tresult setActive(vst3::TBool) override { return vst3::kResultOk; }
  vst3::tresult setState(vst3::IBStream*) override { return vst3::kResultOk; }
  vst3::tresult getState(vst3::IBStream*) override { return vst3::kResultOk; }

  // IAudioProcessor
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement*, int32_t, vst3::SpeakerArrangement*, int32_t) override {
    return vst3::kResultFalse;
  }
  vst3::tresult getBusArrangement(vst3::BusDirection, int32_t index, vst3::SpeakerArrangement& arrangement) override {
    if (index != 0) return vst3::kInvalidArgument;
    arrangement = vst3::kStereo;
    return vst3::kResultOk;
  }
  vst3::tresult canProcessSampleSize(int32_t size) override {
    return size == vst3::kSample32 ? vst3::kResultTrue : vst3::kResultFalse;
  }
  uint32_t getLatencySamples() override { return 0; }
  vst3::tresult setupProcessing(vst3::ProcessSetup&) override { return vst3::kResultOk; }
  vst3::tresult setProcessing(vst3::TBool) override { return vst3::kResultOk; }
  vst3::tresult process(vst3::ProcessData& data) override {
    if (data.numInputs < 1 || data.numOutputs < 1 || data.symbolicSampleSize != vst3::kSample32) return vst3::kResultOk;
    const vst3::AudioBusBuffers& in = data.inputs[0];
    const vst3::AudioBusBuffers& out = data.outputs[0];
    const int32_t channels = in.numChannels < out.numChannels ? in.numChannels : out.numChannels;
    CopyChannels(in.channelBuffers32, out.channelBuffers32, channels, data.numSamples);
    return vst3::kResultOk;
  }
  uint32_t getTailSamples() override { return 0; }

  // IEditController: no parameters, no editor
  vst3::tresult setComponentState(vst3::IBStream*) override { return vst3::kResultOk; }
  int32_t getParameterCount() override { return 0; }
  vst3::tresult getParameterInfo(int32_t, vst3::ParameterInfo&) override { return vst3::kInvalidArgument; }
  vst3::tresult getParamStringByValue(vst3::ParamID, vst3::ParamValue, vst3::String128) override {
    return vst3::kInvalidArgument;
  }
  vst3::tresult getParamValueByString(vst3::ParamID, vst3::char16*, vst3::ParamValue&) override {
    return vst3::kInvalidArgument;
  }
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID, vst3::ParamValue value) override { return value; }
  vst3::ParamValue plainParamToNormalized(vst3::ParamID, vst3::ParamValue value) override { return value; }
  vst3::ParamValue getParamNormalized(vst3::ParamID) override { return 0.0; }
  vst3::tresult setParamNormalized(vst3::ParamID, vst3::ParamValue) override { return vst3::kInvalidArgument; }
  vst3::tresult setComponentHandler(vst3::IComponentHandler*) override { return vst3::kResultOk; }
  vst3::IPlugView* createView(vst3::FIDString) override { return nullptr; }

 private:
  ~PassThroughVst3() = default;
  uint32_t references_ = 1;
};

class PassThroughFactory final : public vst3::IPluginFactory {
 public:
  vst3::tresult queryInterface(const vst3::TUID id, void** object) override {
    if (vst3::FUnknown::iid.Matches(id) || vst3::IPluginFactory::iid.Matches(id)) {
      *object = this;
      return vst3::kResultOk;
    }
    *object = nullptr;
    return vst3::kNoInterface;
  }
  // Static: it lives as long as the module.
  uint32_t addRef() override { return 1; }
  uint32_t release() override { return 1; }
  vst3::tresult getFactoryInfo(vst3::PFactoryInfo* info) override {
    *info = vst3::PFactoryInfo{};
    std::strcpy(info->vendor, "Bench");
    return vst3::kResultOk;
  }
  int32_t countClasses() override { return 1; }
  vst3::tresult getClassInfo(int32_t index, vst3::PClassInfo* info) override {
    if (index != 0) return vst3::kInvalidArgument;
    *info = vst3::PClassInfo{};
    std::memcpy(info->cid, kClassId.data, sizeof(info->cid));
    info->cardinality = vst3::kManyInstances;
    std::strcpy(info->category, "Audio Module Class");
    std::strcpy(info->name, "PassThrough");
    return vst3::kResultOk;
  }
  vst3::tresult createInstance(vst3::FIDString cid, vst3::FIDString id, void** object) override {
    *object = nullptr;
    if (!kClassId.Matches(cid)) return vst3::kNoInterface;
    auto* instance = new PassThroughVst3;
    const vst3::tresult result = instance->queryInterface(id, object);
    instance->release();
    return result;
  }
};

PassThroughFactory gFactory;

}  // namespace

PASS_THROUGH_EXPORT vst2::Effect* VSTPluginMain(vst2::HostCallback) {
  auto* effect = new vst2::Effect{};
  effect->magic = vst2::kEffectMagic;
  effect->dispatcher = &Vst2Dispatch;
  effect->setParameter = &Vst2SetParameter;
  effect->getParameter = &Vst2GetParameter;
  effect->numInputs = kChannels;
  effect->numOutputs = kChannels;
  effect->flags = vst2::kFlagCanReplacing;
  effect->uniqueID = vst2::FourCharCode("PsTh");
  effect->version = 1;
  effect->processReplacing = &Vst2Replacing;
  return effect;
}

PASS_THROUGH_EXPORT bool ModuleEntry(void*) { return true; }
PASS_THROUGH_EXPORT bool ModuleExit() { return true; }
PASS_THROUGH_EXPORT vst3::IPluginFactory* GetPluginFactory() { return &gFactory; }
