// The plug-in's parameter lock: making it, its "ParamLock" element and the snapshot and restore pair
// around state loads and saves.
#include "plugin/core/YPluginParameterLock.h"

#include <memory>

#include "core/settings/YEmptySubitemDrop.h"
#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/multiparameters/YParameterLink.h"
#include "model/parameters/YParameterLock.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

const char* const kParamLockItem = "ParamLock";

}  // namespace

YPluginParameterLock::YPluginParameterLock() = default;
YPluginParameterLock::~YPluginParameterLock() = default;

YParameterLock& YPluginParameterLock::Create(YAudioPlugin& plugin) {
  lock_ = std::make_unique<YParameterLock>(&plugin);
  return *lock_;
}

void YPluginParameterLock::Store(YAudioPlugin& plugin, const YStoreContext& context) {
  if (lock_ == nullptr || context.item == nullptr) return;
  plugin.StoreGuarded("YAudioPlugin::StoreParamLock", [&] {
    YXMLItem& item = *context.item;
    if (!context.IsSaving() && item.IsInPresetTree()) {
      // Presets never carry the lock: it keeps what it pins across them, and only follows the
      // host table, which the preset may have changed.
      plugin.UpdateLinkTargets(*lock_);
      return;
    }
    const YString key(kParamLockItem);
    YXMLItem& child = item.GetSubitem(key);
    // Removed again when it ends up empty: a save of a disabled lock without links, or a load that
    // had to create it while looking it up. Also when the store fails half-way.
    const YEmptySubitemDrop dropEmpty(item, child);
    lock_->Store(context.NestedFor(&child));
  });
}

void YPluginParameterLock::ResolveTargets(YAudioPlugin& plugin) {
  if (lock_ != nullptr) plugin.UpdateLinkTargets(*lock_);
}

bool YPluginParameterLock::Drives(const YAudioPlugin& plugin, const YParameterInterface* parameter) const {
  if (lock_ == nullptr) return false;
  YScopedLock hold(lock_->GetComponentLock());
  const YParameterLinkList& links = lock_->GetLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    const YParameterLink* link = links[i];
    if (link == nullptr || !link->IsEnabled()) continue;
    if (plugin.GetHostParameter(link->GetTargetIndex()) == parameter) return true;
  }
  return false;
}

std::array<YParameterLock*, 2> YPluginParameterLock::HoldLocks(YAudioPlugin& plugin) noexcept {
  std::array<YParameterLock*, 2> locks{plugin.GetParameterLock(), nullptr};
  YAudioPluginBase* root = plugin.GetRootPlugin();
  if (root != &plugin) {
    if (auto* rootPlugin = dynamic_cast<YAudioPlugin*>(root)) locks[1] = rootPlugin->GetParameterLock();
  }
  return locks;
}

void YPluginParameterLock::BeginHolds(YAudioPlugin& plugin) {
  for (YParameterLock* lock : HoldLocks(plugin)) {
    if (lock != nullptr) lock->BeginHold();
  }
}

void YPluginParameterLock::ReleaseHolds(YAudioPlugin& plugin) {
  for (YParameterLock* lock : HoldLocks(plugin)) {
    if (lock != nullptr) lock->EndHold();
  }
}
