// YPresetGroups: the preset groups of a plug-in built from a description, and applying, capturing
// and randomizing one group's values. Group 0 is the whole plug-in (the empty id); the named groups
// ("presetid" items) are each a set of MultiParameters and modules. The groups' ids, lists and
// current presets are kept in the plug-in's settings block (YSettingsBlock), beside the description
// they come from; this class reads them there and does the work through its plug-in.
//
//   plugin.ReadPresetGroups();                      // "Bus" from <presetid name="Bus" ...>
//   YXMLItem item(YString("preset"));
//   plugin.CapturePreset(item, YString("Bus"));     // the group's values into item
//   plugin.ApplyPreset(item, YString("Bus"));       // and back, after one undo step
//
// Owned by the plug-in (YAudioPlugin), which forwards its operations. Threads: the GUI thread or the
// host's thread that restores state, never the audio thread; what it changes takes its own locks
// (MultiParameters, modules), and Apply adds the plug-in's ProcessingLock for a plug-in that resets
// on presets.
#pragma once

#include <cstdint>
#include <vector>

#include "core/text/YString.h"

class YAudioPlugin;
class YXMLItem;
struct YStoreContext;
struct YStoreModuleEntry;

class YPresetGroups {
 public:
  explicit YPresetGroups(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
  YPresetGroups(const YPresetGroups&) = delete;
  YPresetGroups& operator=(const YPresetGroups&) = delete;

  // From the description, while the plug-in creates its parameters: both comparison slots sized to
  // the public MultiParameters with zeros, the oversampling range 0 ... floor(log2
  // "maxoversampling") (8 when missing, 0 below 2) and the plug-in's resizable-editor flag.
  void ReadPluginOptions();
  // The named groups, once, at the end of initialisation (groups name modules). Each "presetid"
  // item: "name" (required) is the id, the value lists 1-based MultiParameter numbers separated by
  // commas, "Modules" module ids. Throws on the first bad item (no "name", an unknown module, a
  // MultiParameter number outside 1 ... count, an id that is no safe relative folder); the groups
  // read before it stay.
  void ReadPresetGroups();
  // The first group whose id equals id, ignoring ASCII case and accents; "Unknown preset ID." when
  // none does.
  [[nodiscard]] int32_t GetIndex(const YString& id) const;
  // The group's current preset name in the current slot, to read or assign. "Internal preset system
  // failure." when the slot has no entry for the group.
  YString& GetCurrentName(const YString& id);

  // Loads the group's modules, then its MultiParameters (whose positions go into the current slot's
  // values) from a preset item, after one undo step. With the plug-in's resetOnPreset the
  // ProcessingLock is held for the load and ResetProcessing; the automation goes to the host after
  // it is released, and a plug-in that is not nested tells its host the preset changed. A missing
  // child of a module is created on the item.
  void Apply(YXMLItem& item, const YString& id);
  // Saves the group's MultiParameters, then its modules, into item, after the host's values set
  // before it are settled (YAudioPluginBase::SettleHostSetsForSave: a MultiParameter whose host
  // value a running block keeps past the wait is written as that value leaves it). Group 0 also
  // writes "Presets": per named group, a child keyed by its id's ASCII letters and digits holding
  // the current folder as value and the current name as "name".
  void Capture(YXMLItem& item, const YString& id);
  // Each entry's module stores itself in the child Key of the context's item, with the context's
  // flags; an entry not in presets is skipped when the tree's root carries the preset flag.
  static void StoreModules(const YStoreContext& context, std::vector<YStoreModuleEntry>& entries);
  // After one undo step, the group's randomizable MultiParameters take new values (small: within
  // 0.1 of the current one).
  void Randomize(const YString& id, bool small);

 private:
  // Loads or saves one entry against item (flags: the storage context's).
  static void StoreModuleEntry(YStoreModuleEntry& entry, YXMLItem& item, uint8_t flags);

  YAudioPlugin& plugin_;
};
