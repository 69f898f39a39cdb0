#include "vst3/YAudioPluginVST3Adapter.h"

#include <new>

#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"

YAudioPluginVST3Adapter::YAudioPluginVST3Adapter(YAudioPlugin* plugin) {
  SetPlugin(plugin, YString("VST3"));
}

YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter() {
  // The tick runs on the shared message thread and would otherwise reach the members going below.
  StopInterfaceTick();
  audioInputs_.Clear();
  audioOutputs_.Clear();
  eventInputs_.Clear();
  eventOutputs_.Clear();
  ::operator delete[](outgoingEvents_, std::align_val_t(32));
  outgoingEvents_ = nullptr;
  // The interface base then destroys the plug-in, the edit-controller base its parameters.
}

vst3::tresult YAudioPluginVST3Adapter::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  // One component is processor and controller at once: nothing to connect.
  if (vst3::IConnectionPoint::iid.Matches(interfaceId)) {
    *object = nullptr;
    return vst3::kNoInterface;
  }
  if (vst3::IComponent::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IComponent*>(this), object);
  if (vst3::IAudioProcessor::iid.Matches(interfaceId)) {
    return Answer(static_cast<vst3::IAudioProcessor*>(this), object);
  }
  if (vst3::IMidiMapping::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IMidiMapping*>(this), object);
  if (vst3::IInfoListener::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IInfoListener*>(this), object);
  return EditControllerEx1::queryInterface(interfaceId, object);
}

bool YAudioPluginVST3Adapter::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "YAudioPluginVST3Adapter") || (askBaseClass && EditControllerEx1::isTypeOf(name, true));
}

vst3::tresult YAudioPluginVST3Adapter::initialize(vst3::FUnknown* context) {
  const vst3::tresult base = EditControllerEx1::initialize(context);
  if (base == vst3::kResultFalse) return vst3::kResultOk;  // already initialised: nothing is rebuilt
  if (base != vst3::kResultOk) return base;
  YGuarded("YAudioPluginVST3Adapter::initialize", [&] {
    vst3::IHostApplication* application = nullptr;
    if (context != nullptr &&
        context->queryInterface(vst3::IHostApplication::iid.data, reinterpret_cast<void**>(&application)) ==
            vst3::kResultOk &&
        application != nullptr) {
      vst3::String128 name{};
      const vst3::tresult answer = application->getName(name);
      application->release();
      if (answer == vst3::kResultOk) {
        name[127] = 0;  // a host that fills all 128 units leaves no terminator
        YString hostName;
        hostName.AssignWide(name);
        SetHostName(hostName);
      }
    }
    editorResizeFlag_ = 0;
    inputArrangement_ = vst3::kStereo;
    outputArrangement_ = vst3::kStereo;
    SetChannelCounts(2, 2);
    RebuildAudioBuses();
    // A host may initialise again after terminate: the MIDI buses are made anew, not added twice.
    eventInputs_.Clear();
    eventOutputs_.Clear();
    const YAudioPlugin* plugin = GetPlugin();
    if (plugin != nullptr && plugin->Features.componentsCreated) {
      eventInputs_.Append(new yvst3::EventBus(u"Midi In", vst3::kMain, vst3::kDefaultActive, kEventBusChannels));
    }
    if (plugin != nullptr && plugin->Features.arpeggiatorCreated) {
      eventOutputs_.Append(new yvst3::EventBus(u"Midi Out", vst3::kMain, vst3::kDefaultActive, kEventBusChannels));
    }
    RegisterParameters();
    UpdateChannelsAndLatency(false);
  });
  DetectBitwig();
  return vst3::kResultOk;
}

vst3::tresult YAudioPluginVST3Adapter::terminate() {
  // No host call after this: the uncounted copy goes with the base's reference.
  componentHandler_ = nullptr;
  // The base frees the registered parameters; the cells let go of them first.
  for (int32_t i = 0; i < pendingValueCapacity_; ++i) pendingValues_[static_cast<size_t>(i)].parameter = nullptr;
  return EditControllerEx1::terminate();
}

vst3::tresult YAudioPluginVST3Adapter::getControllerClassId(vst3::TUID) { return vst3::kNotImplemented; }
vst3::tresult YAudioPluginVST3Adapter::setIoMode(vst3::IoMode) { return vst3::kNotImplemented; }
vst3::tresult YAudioPluginVST3Adapter::getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&) {
  return vst3::kNotImplemented;
}
vst3::tresult YAudioPluginVST3Adapter::setComponentState(vst3::IBStream*) { return vst3::kNotImplemented; }

vst3::tresult YAudioPluginVST3Adapter::setComponentHandler(vst3::IComponentHandler* handler) {
  const vst3::tresult answer = EditControllerEx1::setComponentHandler(handler);
  componentHandler_ = handler;
  return answer;
}
