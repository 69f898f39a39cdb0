// YSettingsBlock: the plug-in description's root item together with the plug-in's preset data:
// the preset groups (ids, MultiParameter lists, modules), the comparison slots A and B (values of
// the public MultiParameters, each group's current preset folder and name per slot, the two
// switches the "a" and "b" buttons show) and the oversampling exponent.
//
//   YSettingsBlock& block = *plugin.GetSettingsBlock();
//   block.GetAttributeText(YHashedName(YString("publicmulti")), YString());  // the description
//   block.CurrentNames[block.CompareSlot][g];                                 // group g's preset
//
// Invariants: GroupIds and both CurrentFolders and CurrentNames hold one entry per group (group 0,
// the whole plug-in, has the empty id); GroupMultiParameters and GroupModules one per named group
// (entry g - 1 for group g). The plug-in (YAudioPlugin) owns the block; its preset components
// (plugin/presets/: YPresetGroups, YCompareSlots, YPresetFiles) do all the work on it, and the block
// itself only keeps the data consistent as groups are added.
// Threads: the host's GUI and state threads, under the callers' locks (the plug-in's store lock).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/containers/YStringArray.h"
#include "core/settings/YXMLItem.h"
#include "core/text/YString.h"
#include "model/parameters/YByteSetting.h"
#include "model/parameters/YPowerOfTwoSetting.h"

class YAudioPlugin;

// One module that presets and the plug-in state store, as the child item named Key.
struct YStoreModuleEntry {
  YString Key;
  YAudioPlugin* Module = nullptr;  // the module in its processor slot; not owned
  // Off: the module travels only with trees that are not presets (the plug-in state, the settings
  // clipboard).
  bool InPresets = true;
};
using YPresetModuleEntry = YStoreModuleEntry;

class YSettingsBlock : public YXMLItem {
 public:
  static constexpr int32_t kSlotA = 0;
  static constexpr int32_t kSlotB = 1;

  // An empty description, slot A current and nothing filled, the switches and the oversampling
  // exponent (range 0 ... 3) at 0, and group 0 with the empty id.
  YSettingsBlock();
  YSettingsBlock(const YSettingsBlock&) = delete;
  YSettingsBlock& operator=(const YSettingsBlock&) = delete;

  // Appends a group: the id, an empty folder and "INIT" in both slots. The caller appends the
  // group's entries of GroupMultiParameters and GroupModules.
  void AddPresetGroup(const YString& id);
  // Drops every named group (its id, folders, names and entries), leaving group 0 as it is.
  void RemoveNamedPresetGroups() noexcept;
  int32_t GetGroupCount() const noexcept { return GroupIds.Count(); }

  // "publicmulti": how many of the plug-in's MultiParameters are public (0 when missing).
  int32_t GetPublicMultiCount() const;
  // "presetfolders": whether the state keeps each group's current folder, and whether the preset
  // window lists the folders (1 when missing).
  int32_t GetPresetFoldersEnabled() const;
  // "presetfoldersshow": whether the whole plug-in's presets button shows the current folder before
  // the name (0 when missing).
  int32_t GetPresetFoldersShow() const;

  int8_t CompareSlot = kSlotA;
  // The arrays' index of the current slot and of the other one (any non-zero CompareSlot is B).
  int32_t CurrentSlot() const noexcept { return CompareSlot != kSlotA ? kSlotB : kSlotA; }
  int32_t OtherSlot() const noexcept { return CompareSlot != kSlotA ? kSlotA : kSlotB; }
  // The slot that is not current has been given values.
  bool OtherSlotFilled = false;
  // Per slot, one value per public MultiParameter (sized by YAudioPlugin::ReadPluginOptions).
  std::array<std::vector<double>, 2> SlotValues;
  YByteSetting CompareSwitchA{0, 1};
  YByteSetting CompareSwitchB{0, 1};
  // The oversampling exponent: the factor is 2 to this power.
  YPowerOfTwoSetting Oversampling{nullptr, 0, 3};
  // Raised each time the editor window's contents are destroyed (YAudioPlugin::DestroyPluginWindow),
  // so what the editor hands out can tell an old window's contents from the current one's.
  int32_t EditorGeneration = 0;
  // The editor's GUI variant: "GUI" of "GlobalConfiguration.xml" as the GUI builder read it when
  // the editor opened (the builder takes it modulo the layout's "GUICount").
  int32_t GUIIndex = 0;
  std::vector<YStoreModuleEntry> PluginModules;
  YStringArray GroupIds;
  // Zero-based positions in the plug-in's MultiParameter list.
  std::vector<std::vector<int32_t>> GroupMultiParameters;
  std::vector<std::vector<YStoreModuleEntry>> GroupModules;
  // Per slot and group: the current preset's folder, relative to the group's preset folder (empty:
  // the folder itself), and its name (the file name without ".preset"; "INIT" until one is chosen).
  std::array<YStringArray, 2> CurrentFolders;
  std::array<YStringArray, 2> CurrentNames;
};
