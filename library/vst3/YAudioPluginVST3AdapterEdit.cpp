// Gestures and values the plug-in core sends to the host, through the host's component handler.
// Every forward does nothing without a handler (before setComponentHandler, after terminate).
#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

void YAudioPluginVST3Adapter::BeginEdit(int32_t index) {
  YGuarded("YAudioPluginVST3Adapter::BeginEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) handler->beginEdit(static_cast<vst3::ParamID>(index));
  });
}

void YAudioPluginVST3Adapter::PerformEdit(int32_t index, double value) {
  // The values a state load brings are no edits: the host re-reads them after the load.
  if (stateLoads_.load(std::memory_order_acquire) > 0) return;
  YGuarded("YAudioPluginVST3Adapter::PerformEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) {
      handler->performEdit(static_cast<vst3::ParamID>(index), value);
    }
  });
}

void YAudioPluginVST3Adapter::EndEdit(int32_t index) {
  YGuarded("YAudioPluginVST3Adapter::EndEdit", [&] {
    if (vst3::IComponentHandler* handler = componentHandler_) handler->endEdit(static_cast<vst3::ParamID>(index));
  });
}

void YAudioPluginVST3Adapter::SendBypassAutomation() {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin == nullptr) return;
  SendBypassAutomation(plugin->IsBypassed());
}

void YAudioPluginVST3Adapter::SendBypassAutomation(bool on) {
  vst3::IComponentHandler* handler = componentHandler_;
  YAudioPlugin* plugin = GetPlugin();
  if (handler == nullptr || plugin == nullptr || stateLoads_.load(std::memory_order_acquire) > 0) return;
  YGuarded("YAudioPluginVST3Adapter::SendBypassAutomation", [&] {
    // The host may hand the value straight back through process; the raised counter keeps that
    // echo from being applied again. It comes down also when the host's call throws.
    struct Raised {
      YAudioPlugin& plugin;
      explicit Raised(YAudioPlugin& p) noexcept : plugin(p) { plugin.BeginRebuild(); }
      ~Raised() { plugin.EndRebuild(); }
    } raised(*plugin);
    handler->performEdit(kBypassId, on ? 1.0 : 0.0);
  });
}
