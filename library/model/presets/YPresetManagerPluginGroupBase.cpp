#include "model/presets/YPresetManagerPluginGroupBase.h"

#include <memory>
#include <vector>

#include "core/settings/YXMLItem.h"
#include "core/system/YException.h"
#include "model/base/YAudioPluginBase.h"
#include "model/base/YPluginComponentHost.h"
#include "model/parameters/YParameterKinds.h"
#include "model/parameters/YPendingStoreValues.h"
#include "model/parameters/YSetting.h"

YPresetManagerPluginGroupBase::YPresetManagerPluginGroupBase(YSwitchParameter& heading, const YString& presetName,
                                                             int32_t kind)
    : PresetTarget(heading, kind) {
  SetTarget(&PresetTarget, presetName, nullptr, YString());
}

YPresetManagerPluginGroupBase& YPresetManagerPluginGroupBase::Create(YSwitchParameter& heading,
                                                                     const YString& presetName, int32_t kind) {
  auto store = std::make_unique<YPresetManagerPluginGroupBase>(heading, presetName, kind);
  YPresetManagerPluginGroupBase& made = *store;
  heading.SetPresetManager(std::move(store));
  return made;
}

bool YPresetManagerPluginGroupBase::Target::SavePreset(YXMLItem& element, int32_t presetCount, void* parent,
                                                       bool skipAsking, const YString& proposedName) {
  YPluginComponentHost* owner = heading_.GetOwner();
  if (owner == nullptr) return false;
  if (!YPresetableObject::SavePreset(element, presetCount, parent, skipAsking, proposedName)) return false;
  // The panel's values as the host's values set before the save leave them, as every save of
  // values takes them (YAudioPluginBase::SettleHostSetsForSave).
  auto* plugin = dynamic_cast<YAudioPluginBase*>(owner);
  const YPendingStoreValues written(plugin != nullptr ? plugin->SettleHostSetsForSave()
                                                      : std::vector<YPendingStoreValues::Value>());
  YStoreContext context{YStoreContext::kSaving, &element};
  return owner->StoreComponent(&heading_, context);
}

bool YPresetManagerPluginGroupBase::Target::LoadPreset(YXMLItem& element, void* context) {
  (void)context;
  YPluginComponentHost* owner = heading_.GetOwner();
  if (owner == nullptr) return false;
  bool loaded = false;
  try {
    YStoreContext store{0, &element};
    loaded = owner->StoreComponent(&heading_, store);
  } catch (const YException&) {
    loaded = false;
  } catch (...) {
    ReportForeignException("YPresetManagerPluginGroupBase::LoadPreset");
    loaded = false;
  }
  // A load that failed part way has changed some parameters: the owner brings them into effect.
  owner->AfterSettingsLoaded();
  owner->ApplyPendingEditorSize();
  return loaded;
}
