// The plug-in's share of the parameter lock: making it, its "ParamLock" element and the snapshot and
// restore pair around state loads and saves.
#include <memory>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/parameters/YParameterLock.h"
#include "model/parameters/YSetting.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

const char* const kParamLockItem = "ParamLock";


}  // namespace

YParameterLock& YAudioPlugin::CreateParameterLock() {
  parameterLock_ = std::make_unique<YParameterLock>(this);
  return *parameterLock_;
}

void YAudioPlugin::StoreParameterLock(const YStoreContext& context) {
  if (parameterLock_ == nullptr || context.item == nullptr) return;
  StoreGuarded("YAudioPlugin::StoreParamLock", [&] {
    YXMLItem& item = *context.item;
    if (!context.IsSaving() && item.IsInPresetTree()) {
      // Presets never carry the lock: it keeps what it pins across them, and only follows the
      // host table, which the preset may have changed.
      UpdateLinkTargets(*parameterLock_);
      return;
    }
    const YString key(kParamLockItem);
    YXMLItem& child = item.GetSubitem(key);
    // Removed again when it ends up empty: a save of a disabled lock without links, or a load that
    // had to create it while looking it up. Also when the store fails half-way.
    struct DropEmpty {
      YXMLItem& parent;
      YXMLItem& child;
      ~DropEmpty() {
        if (child.GetAttributeCount() == 0 && child.GetSubitemCount() == 0)
          parent.RemoveSubitem(&child, YSubitemRemoval::Destroy);
      }
    } dropEmpty{item, child};
    parameterLock_->Store(context.NestedFor(&child));
  });
}

std::array<YParameterLock*, 2> YAudioPlugin::RestoreLocks() noexcept {
  std::array<YParameterLock*, 2> locks{parameterLock_.get(), nullptr};
  YAudioPluginBase* root = GetRootPlugin();
  if (root != this) {
    if (auto* rootPlugin = dynamic_cast<YAudioPlugin*>(root)) locks[1] = rootPlugin->parameterLock_.get();
  }
  return locks;
}

void YAudioPlugin::BeginParameterLockHolds() {
  for (YParameterLock* lock : RestoreLocks()) {
    if (lock != nullptr) lock->BeginHold();
  }
}

void YAudioPlugin::ReleaseParameterLockHolds() {
  for (YParameterLock* lock : RestoreLocks()) {
    if (lock != nullptr) lock->EndHold();
  }
}
