// YParameterListComponent and YParameterLock: the parameter lock pins chosen parameters, so that
// loading a preset or a host state leaves them as they were. Its links name the locked targets; each
// link's Value parameter holds the normalized value the lock puts back.
//
//   YParameterLock lock(&plugin);
//   lock.GetLinks().Append(link);      // link->SetParameterName(...), ResolveTarget()
//   lock.SetEnabled(true);
//   lock.BeginHold();                  // snapshot of every target (outermost level only)
//   ... load the state ...
//   lock.EndHold();                    // enabled links put their targets back (also after a failure)
//
// Begin and End always come in pairs. Only the outermost pair acts: a load inside a load neither
// snapshots nor restores again. Whether a pair acts is decided once, by the Enabled switch at the
// outermost BeginHold, so that switching it meanwhile can neither strand the nesting count nor
// start a half pair.
// Ownership: the plug-in owns its lock; the lock owns its links. Threads: the plug-in's loading
// thread; Begin, End, the store and the re-resolution each walk the links under the component lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "model/base/YPluginComponent.h"

class YAudioPluginBase;
struct YStoreContext;

// A component that is nothing but a list of plain parameter links. Its store and presets are
// YPluginComponent's: "Parameter" items, a load replacing the list under the component lock and
// attaching it, and presets that never throw towards the preset manager.
class YParameterListComponent : public YPluginComponent {
 public:
  explicit YParameterListComponent(YAudioPluginBase* owner) : YPluginComponent(owner) {}
};

class YParameterLock : public YParameterListComponent {
 public:
  explicit YParameterLock(YAudioPluginBase* owner);

  // Deletes every link; Enabled and suspended false. The nesting count is left alone: a reset
  // inside a load must not strand the pending EndHold.
  void ResetComponent() override;

  // The lock's own element (the plug-in keeps it as "ParamLock"). Save: "Enabled" (true) only while
  // enabled, then the links. Load: Enabled from "Enabled" (false without it), then the links (an
  // element without "Parameter" items empties the list); suspended is cleared.
  void Store(const YStoreContext& context);
  // Under the component lock every link looks its target up again by its stored name (an empty
  // name: the link is disabled, no target). For trees that keep the lock as it is (presets).
  void ResolveTargets();

  // The snapshot step, before every load or save of the plug-in's state. At nesting 0 it decides
  // for the whole pair (EnabledAtBegin := Enabled) and, when enabled, keeps each target's
  // normalized value in its link's Value parameter, clamped into that parameter's range (a link
  // without a target keeps 0, clamped). Nothing is notified. Counts up when the pair acts.
  void BeginHold();
  // The restore step, after the load or save, also when it failed. At nesting 1 every enabled link
  // with a target sets the target's stored value to the kept one and, when that changed it, the
  // current value (value listeners called). Counts down; at 0 it does nothing.
  void EndHold();

  bool IsEnabled() const noexcept { return enabled_.load(std::memory_order_relaxed); }
  void SetEnabled(bool enabled) noexcept { enabled_.store(enabled, std::memory_order_relaxed); }
  bool IsEnabledAtBegin() const noexcept { return enabledAtBegin_; }
  int32_t GetNesting() const noexcept { return nesting_; }

 private:
  void Snapshot();
  void Restore();

  // Written by the editor, read by the loading thread.
  std::atomic<bool> enabled_{false};
  // Both only under the component lock.
  bool enabledAtBegin_ = false;
  int32_t nesting_ = 0;
};
