// Applying a preset item to the plug-in and capturing one from it, for one preset group; the
// module store both share; randomizing a group; the oversampling exponent.
#include <cstdint>
#include <vector>

#include "core/settings/YStoreContext.h"
#include "core/settings/YVariant.h"
#include "core/settings/YXMLItem.h"
#include "core/threads/YLock.h"
#include "model/multiparameters/YMultiParameter.h"
#include "model/presets/YPresetManager.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/presets/YPresetGroupKey.h"
#include "plugin/core/YAudioPluginInterface.h"

// Moves settings between an XML item and the MultiParameters and modules of one preset group.
// GetPresetGroupIndex turns the id into an index and throws for an unknown one: 0 is the whole
// plug-in, with PluginModules and the public MultiParameters, and any higher g uses entry g - 1 of
// the group lists. Modules take the same path both ways through StoreModuleEntry, where the
// kSaving flag separates capturing from applying.
void YAudioPlugin::StoreModuleEntry(YStoreModuleEntry& entry, YXMLItem& item, uint8_t flags) {
  // The root decides, not the item itself, which may be nested: a module kept out of presets is
  // still stored in an item whose root lacks the preset flag.
  if (!entry.InPresets && (item.GetRoot().GetFlags() & YPresetManager::PresetFlag) != 0) return;
  if (entry.Module == nullptr) return;
  YXMLItem& child = item.GetSubitem(entry.Key);
  entry.Module->Store(YStoreContext{flags, &child});
}

void YAudioPlugin::StoreModules(const YStoreContext& context, std::vector<YStoreModuleEntry>& entries) {
  // Only these two bits reach the modules; any other flag of the context is dropped here.
  const uint8_t flags = static_cast<uint8_t>(context.flags & (YStoreContext::kSaving | YStoreContext::kCurrentKeyForm));
  for (YStoreModuleEntry& entry : entries) StoreModuleEntry(entry, *context.item, flags);
}

void YAudioPlugin::ApplyPreset(YXMLItem& item, const YString& id) {
  YSettingsBlock& block = *settingsBlock_;
  // Comes before any value changes, so that the undo step is taken from the settings the preset is
  // about to replace.
  UndoStoreSettings();
  {
    // Only a plug-in that resets on presets keeps the audio thread out: it must never see the new
    // values before the reset that goes with them.
    YScopedLock hold = YScopedLock::AcquireOptional(resetOnPreset ? &GetProcessingLock() : nullptr);
    const int32_t g = GetPresetGroupIndex(id);
    std::vector<double>& values = block.SlotValues[static_cast<size_t>(block.CurrentSlot())];
    const auto load = [&](int32_t position) {
      YMultiParameter* multiParameter = GetMultiParameter(position);
      if (multiParameter == nullptr) return;
      // A MultiParameter writes its position into the array at its own index: only public ones
      // have an entry there.
      double* slot = static_cast<size_t>(position) < values.size() ? values.data() : nullptr;
      multiParameter->ApplyPresetValue(item, slot, YMultiParameter::ValueScope::Preset);
    };
    // Group 2, for example, reads entry 1 of both lists, as the whole plug-in has no entry in
    // them. Flags of 0 lack kSaving, so the modules load.
    if (g >= 1) {
      for (YStoreModuleEntry& entry : block.GroupModules[static_cast<size_t>(g - 1)]) StoreModuleEntry(entry, item, 0);
      for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) load(position);
    } else {
      for (YStoreModuleEntry& entry : block.PluginModules) StoreModuleEntry(entry, item, 0);
      const int32_t count = PublicMultiParameterCount();
      for (int32_t position = 0; position < count; ++position) load(position);
    }
    // Still inside the lock's scope, which ends right after, so the host is notified without this
    // lock being held.
    if (resetOnPreset) ResetProcessing();
  }
  // A nested plug-in has no interface of its own: the top-level one fires its rows' events.
  if (YAudioPluginInterface* host = GetTopLevelPlugin().GetHostInterface()) host->SendAllAutomation(*this);
  // Only a top-level plug-in reports the preset change; for a nested one the automation events
  // above are all that is sent.
  if (YAudioPluginInterface* own = GetHostInterface(); GetParent() == nullptr && own != nullptr) own->NotifyPresetChanged();
}

// Reads from the MultiParameters themselves, not from the slot's value array, and changes neither.
void YAudioPlugin::CapturePreset(YXMLItem& item, const YString& id) {
  YSettingsBlock& block = *settingsBlock_;
  const int32_t g = GetPresetGroupIndex(id);
  const auto save = [&](int32_t position) {
    if (const YMultiParameter* multiParameter = GetMultiParameter(position))
      multiParameter->StorePresetValue(item, YMultiParameter::ValueScope::Preset);
  };
  if (g >= 1) {
    for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) save(position);
    for (YStoreModuleEntry& entry : block.GroupModules[static_cast<size_t>(g - 1)])
      StoreModuleEntry(entry, item, YStoreContext::kSaving);
  } else {
    const int32_t count = PublicMultiParameterCount();
    for (int32_t position = 0; position < count; ++position) save(position);
    for (YStoreModuleEntry& entry : block.PluginModules) StoreModuleEntry(entry, item, YStoreContext::kSaving);
  }
  // A named group's preset ends here; only a capture of the whole plug-in goes on to the group
  // names.
  if (id.Length() != 0) return;

  // The whole plug-in remembers which preset each named group had.
  YXMLItem& presets = item.GetSubitem(YString("Presets"));
  const int32_t slot = block.CurrentSlot();
  const YStringArray& names = block.CurrentNames[static_cast<size_t>(slot)];
  const YStringArray& folders = block.CurrentFolders[static_cast<size_t>(slot)];
  // Entry 0 is the whole plug-in's own preset, so fewer than two names means no named group to
  // record.
  if (names.Count() < 2) return;
  // Bounded by both names and ids, as each is indexed. A folder list that is shorter does not end
  // the loop: that group gets an empty folder.
  for (int32_t i = 1; i < names.Count() && i < block.GroupIds.Count(); ++i) {
    YXMLItem& group = presets.GetSubitem(PresetsKeyOf(block.GroupIds[i]));
    group.SetValue(YVariant(i < folders.Count() ? folders[i] : YString()));
    group.SetAttribute(YHashedName(YString("name")), YVariant(names[i]));
  }
}

// Changes only MultiParameters; the group's modules keep their settings. The undo step is taken
// before the first value moves.
void YAudioPlugin::RandomizePresetGroup(const YString& id, bool small) {
  YSettingsBlock& block = *settingsBlock_;
  UndoStoreSettings();
  const int32_t g = GetPresetGroupIndex(id);
  const auto range = small ? YMultiParameter::RandomizeRange::Small : YMultiParameter::RandomizeRange::Full;
  const auto randomize = [&](int32_t position) {
    if (YMultiParameter* multiParameter = GetMultiParameter(position)) multiParameter->Randomize(range);
  };
  if (g >= 1) {
    for (const int32_t position : block.GroupMultiParameters[static_cast<size_t>(g - 1)]) randomize(position);
  } else {
    const int32_t count = PublicMultiParameterCount();
    for (int32_t position = 0; position < count; ++position) randomize(position);
  }
}

void YAudioPlugin::ApplyOversampling(bool updateLatency) {
  // The setting holds an exponent: 0 gives factor 1 and 3 gives factor 8. The mask keeps the shift
  // below 32, since shifting a 32-bit value by its width or more is undefined.
  const uint32_t shift = static_cast<uint32_t>(settingsBlock_->Oversampling.GetValue()) & 31u;
  SetOversamplingFactor(static_cast<int32_t>(1u << shift));
  // With false the factor changes but the latency is not updated here, which leaves that to the
  // caller.
  if (updateLatency) UpdateLatency();
}
