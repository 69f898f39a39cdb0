// YPluginParameterLock: the plug-in's one parameter lock (model/parameters/YParameterLock.h), made at
// set-up when the plug-in asks for one, with what the plug-in does with it: its "ParamLock" element
// of the state, the hold pair around every load and save (this plug-in's lock and, when nested, the
// root plug-in's), and whether it drives a parameter.
//
//   YParameterLock& lock = plugin.CreateParameterLock();   // plugin.ParameterLock().Create(plugin)
//   { YAudioPlugin::ParameterLockHold hold(plugin);  ... load ... }   // pinned values come back
//
// The plug-in (YAudioPlugin) owns it as a plain member and passes itself where the lock's store,
// targets or root are needed; the component keeps no reference back.
// Threads: the thread that loads or saves the plug-in's state, and the GUI thread (the editor's
// modulation marks); the lock's links are walked under the lock's component lock.
#pragma once

#include <array>
#include <memory>

class YAudioPlugin;
class YParameterInterface;
class YParameterLock;
struct YStoreContext;

class YPluginParameterLock {
 public:
  YPluginParameterLock();
  ~YPluginParameterLock();
  YPluginParameterLock(const YPluginParameterLock&) = delete;
  YPluginParameterLock& operator=(const YPluginParameterLock&) = delete;

  // A new lock of plugin's; it replaces an earlier one, links and switch included (a pair of
  // BeginHold and EndHold under way on the old one ends unrestored).
  YParameterLock& Create(YAudioPlugin& plugin);
  // Null until Create.
  YParameterLock* Get() const noexcept { return lock_.get(); }

  // The lock's share of plugin's element (the context's item), nothing without a lock. Saving, and
  // loading a tree that is not a preset: YParameterLock::Store on the child "ParamLock", which is
  // removed again when it holds nothing. Loading a preset tree: the lock keeps its switch and links,
  // which only look their targets up again. In plugin's store guard "YAudioPlugin::StoreParamLock".
  void Store(YAudioPlugin& plugin, const YStoreContext& context);
  // The links look their targets up again in plugin's table (nothing without a lock).
  void ResolveTargets(YAudioPlugin& plugin);
  // True when an enabled link of the lock targets parameter in plugin's table.
  bool Drives(const YAudioPlugin& plugin, const YParameterInterface* parameter) const;

  // BeginHold on plugin's lock and, when plugin is nested, on the root plug-in's; ReleaseHolds runs
  // EndHold in the same order and must follow also when the load failed.
  static void BeginHolds(YAudioPlugin& plugin);
  static void ReleaseHolds(YAudioPlugin& plugin);

 private:
  // The locks the pair acts on: plugin's, then the root's when that is another plug-in with a lock.
  // Either may be null.
  static std::array<YParameterLock*, 2> HoldLocks(YAudioPlugin& plugin) noexcept;

  std::unique_ptr<YParameterLock> lock_;
};
