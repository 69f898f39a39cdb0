// YLFOsItem: the "LFOs" item of a plug-in's state, with the switch of all modulators together that
// it carries ("Enabled"). The modulators themselves belong to the plug-in (YAudioPlugin's modulator
// list); the item loads and saves them, one child "LFO" + k per modulator k, in two passes, so a
// store can rebuild the host table between the settings and the links (which find their targets in
// it).
//
//   YLFOsItem item;
//   item.StoreSettings(plugin, YStoreContext{YStoreContext::kSaving, &root});
//   item.StoreLinks(plugin, YStoreContext{YStoreContext::kSaving, &root});
//   if (!item.IsEnabled()) ...  // the audio thread's test before any modulator runs
//
// Each pass runs in a guard of its own (the plug-in's StoreGuarded: "YAudioPlugin::StoreLFO
// settings", then "YAudioPlugin::StoreLFO parameters"): an exception ends that pass (a YException
// quietly, any other reported as "SYSTEM EXCEPTION! " and the guard's name); the next pass still
// runs. A modulator is saved only while one of its links has "ParameterEnabled" on; on a load a
// missing child resets it (CreateParameters in the settings pass, ResetComponent in the links
// pass). The settings pass runs StoreModulator (YLFOStore.h), the links pass
// YLFO::StoreParameterList, then recounts the active modulators after a load. "Enabled" is written
// only when off and loads on when missing; a container left without attributes and items is
// removed.
//
// Threads: the passes run on the thread that loads or saves the state, under the plug-in's store
// lock; each takes one modulator's component lock at a time while it asks for its links. The
// switch is an atomic: the audio thread reads it every block, relaxed.
#pragma once

#include <atomic>

class YAudioPlugin;
struct YStoreContext;

class YLFOsItem {
 public:
  // On unless a state turns it off.
  bool IsEnabled() const noexcept { return enabled_.load(std::memory_order_relaxed); }
  void SetEnabled(bool on) noexcept { enabled_.store(on, std::memory_order_relaxed); }

  // The two passes; nothing without modulators or without an item in the context.
  void StoreSettings(YAudioPlugin& plugin, const YStoreContext& context);
  void StoreLinks(YAudioPlugin& plugin, const YStoreContext& context);

 private:
  std::atomic<bool> enabled_{true};
};
