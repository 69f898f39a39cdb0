// YCompareSlots: the comparison slots A and B between which the user switches: two sets of the
// public MultiParameters' values, each with every preset group's current preset. The values, the
// current slot and the two switches the "a" and "b" buttons show are kept in the plug-in's settings
// block (YSettingsBlock), which a state stores and a product may replace; this class does the work
// on them through its plug-in.
//
//   plugin.StoreCompareSlot();    // A holds the current values (and B a copy, the first time)
//   plugin.ToggleCompareSlot();   // B current: its values recalled, the switches follow
//
// Owned by the plug-in (YAudioPlugin), which forwards its operations. Threads: the GUI thread or the
// host's state thread, never the audio thread; the MultiParameters take their own locks.
#pragma once

#include <cstdint>
#include <vector>

class YAudioPlugin;

class YCompareSlots {
 public:
  explicit YCompareSlots(YAudioPlugin& plugin) noexcept : plugin_(plugin) {}
  YCompareSlots(const YCompareSlots&) = delete;
  YCompareSlots& operator=(const YCompareSlots&) = delete;

  // Every public MultiParameter's current value into the current slot; the other slot becomes a
  // copy when it was never filled.
  void Store();
  // Every "Storable" public MultiParameter takes the current slot's value (limited to its range; a
  // NaN gives its default), notified and propagated (notifyAgain: notified again after its targets).
  void Recall(bool notifyAgain);
  // The recall with every public MultiParameter's own current value (what a save would put in the
  // slot), so the targets hold exactly what a load of this state gives them; the slots are not
  // touched.
  void RecallCurrentValues();
  // The switch of the current slot on, the other off.
  void UpdateSwitches();
  // Store, switch slots, update the switches, recall.
  void Toggle();
  // Store, then the other slot takes the current one's values, names and folders; nothing moves.
  void Copy();

  // The public MultiParameters that exist and have a slot entry: a description claiming more public
  // MultiParameters than the plug-in made must not index past its list or the slot arrays.
  [[nodiscard]] int32_t PublicMultiParameterCount() const noexcept;

 private:
  // The recall of values (one per public MultiParameter) shared by Recall and RecallCurrentValues.
  void RecallValues(const std::vector<double>& values, bool notifyAgain);

  YAudioPlugin& plugin_;
};
