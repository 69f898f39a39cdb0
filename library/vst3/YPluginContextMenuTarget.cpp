#include "vst3/YPluginContextMenuTarget.h"

#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "vst3/YAudioPluginVST3Adapter.h"

vst3::tresult YPluginContextMenuTarget::queryInterface(const vst3::TUID interfaceId, void** object) {
  if (object == nullptr) return vst3::kInvalidArgument;
  if (vst3::IContextMenuTarget::iid.Matches(interfaceId)) return Answer(static_cast<vst3::IContextMenuTarget*>(this), object);
  return FObject::queryInterface(interfaceId, object);
}

bool YPluginContextMenuTarget::isTypeOf(const char* name, bool askBaseClass) const noexcept {
  return SameName(name, "YPluginContextMenuTarget") || (askBaseClass && FObject::isTypeOf(name, true));
}

vst3::tresult YPluginContextMenuTarget::executeMenuItem(int32_t tag) {
  YGuarded("YPluginContextMenuTarget::executeMenuItem", [&] {
    if (YAudioPlugin* plugin = adapter_.GetPlugin()) plugin->ExecuteParameterMenuCommand(index_, tag, 0);
  });
  return vst3::kResultOk;
}
