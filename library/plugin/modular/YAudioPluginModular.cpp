// The modular layer's frame: construction, slot creation and the routing seam.
#include "plugin/modular/YAudioPluginModular.h"

#include <memory>

#include "core/threads/YLock.h"

YAudioPluginModular::YAudioPluginModular() { FXFlags &= static_cast<uint8_t>(~kFXForwardModuleLatency); }

YAudioPluginModular::YAudioPluginModular(const YPluginCreateInfo& info) : YModuleCatalogueHost(info) {
  FXFlags &= static_cast<uint8_t>(~kFXForwardModuleLatency);
}

// The slots read the layer (Modular) while they go, so they go before its fields do.
YAudioPluginModular::~YAudioPluginModular() { DeleteSlots(); }

YAudioPluginModular::Slot& YAudioPluginModular::CreateSlot(const YModuleCatalogueEntry& entry,
                                                           const YString& fullName) {
  auto slot = std::make_unique<Slot>(*this, entry, fullName);
  Slot& made = *slot;
  AddSlot(std::move(slot));
  return made;
}

void YAudioPluginModular::UpdateRouting() {
  YAudioPlugin* root = this;
  while (root->GetParent() != nullptr) root = root->GetParent();
  YScopedLock processing(root->GetProcessingLock());
  YScopedLock plugin(root->GetPluginLock());
  ++routingUpdates_;
}
