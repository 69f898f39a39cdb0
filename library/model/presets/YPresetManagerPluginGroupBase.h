// YPresetManagerPluginGroupBase: the preset store of one parameter group. A switch parameter heads
// the group (itself and the parameters after it in the owner's list, up to the next group head);
// the switch owns this store, and a group preset holds exactly that group, saved and loaded through
// the owner's StoreComponent.
//
//   YPresetManagerPluginGroupBase& presets = YPresetManagerPluginGroupBase::Create(eqOn, YString("EQ"), 28);
//   presets.CreatePreset(nullptr, YString("Warm"));  // file "EQ.presets": the EQ switch and its group
//
// Construction targets the store at the name (file "<name>.presets" in the data folder); Create
// hands the store to the switch, which deletes the store it held before. The store's current preset
// travels with the owner's state under the switch's key + "PresetManager" (YSwitchParameter::Store).
//
// GUI thread, as every preset store. Loading a group preset never throws: failures give false, and
// the owner runs its after-load steps in every case, so that processing and the host see the state
// the parameters are in.
#pragma once

#include <cstdint>

#include "core/text/YString.h"
#include "model/presets/YPresetManager.h"
#include "model/presets/YPresetableObject.h"

class YSwitchParameter;

class YPresetManagerPluginGroupBase : public YPresetManager {
 public:
  // The store's owner: saves and loads the switch's group through the switch's owner.
  class Target final : public YPresetableObject {
   public:
    Target(YSwitchParameter& heading, int32_t kind) noexcept : heading_(heading), kind_(kind) {}

    // The name dialog (unless skipAsking), then the group into element with the saving flag, as
    // the host's values set before it leave it (YAudioPluginBase::SettleHostSetsForSave).
    // False when the switch has no owner, the dialog is cancelled or the owner does not store it.
    bool SavePreset(YXMLItem& element, int32_t presetCount, void* parent, bool skipAsking,
                    const YString& proposedName) override;
    // The group from element; false when the switch has no owner or the load failed (a foreign
    // exception is reported as "SYSTEM EXCEPTION! YPresetManagerPluginGroupBase::LoadPreset").
    // With an owner, AfterSettingsLoaded and ApplyPendingEditorSize run whatever happened.
    bool LoadPreset(YXMLItem& element, void* context) override;

    YSwitchParameter& GetHeading() const noexcept { return heading_; }
    int32_t GetKind() const noexcept { return kind_; }

   private:
    YSwitchParameter& heading_;  // not owned: it owns the store this target belongs to
    int32_t kind_;               // given by the creator (every creator passes 28); no behaviour here
  };

  // Targets the store at presetName with PresetTarget as its owner; the switch is not changed.
  YPresetManagerPluginGroupBase(YSwitchParameter& heading, const YString& presetName, int32_t kind);
  // A new store handed to heading, which deletes the store it held before; the new store.
  static YPresetManagerPluginGroupBase& Create(YSwitchParameter& heading, const YString& presetName, int32_t kind);

  Target PresetTarget;
};
