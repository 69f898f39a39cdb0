// The host interface's share of automation: single edits inside a gesture, the whole table after a
// load, and the end of every open gesture.
#include <cmath>
#include <cstdint>

#include "core/system/YException.h"
#include "plugin/core/YAudioPlugin.h"
#include "plugin/core/YAudioPluginInterface.h"

namespace {

// Raises a plug-in's rebuild counter for a scope: whatever the host echoes back meanwhile arrives
// through ParameterChanged and must be neither sent again nor recorded for undo. The counter drops
// back on every way out, failures included.
class RebuildScope {
 public:
  explicit RebuildScope(YAudioPluginBase& plugin) noexcept : plugin_(plugin) { plugin_.BeginRebuild(); }
  ~RebuildScope() { plugin_.EndRebuild(); }
  RebuildScope(const RebuildScope&) = delete;
  RebuildScope& operator=(const RebuildScope&) = delete;

 private:
  YAudioPluginBase& plugin_;
};

}  // namespace

void YAudioPluginInterface::SendAutomation(int32_t index, double value) {
  if (!IsHostRow(index)) return;
  RebuildScope scope(*plugin_);
  YGuarded("YAudioPluginInterface::SendAutomation", [&] {
    BeginTouch(index);
    PerformEdit(index, value);
  });
}

void YAudioPluginInterface::SendAllAutomation(YAudioPluginBase& plugin) {
  RebuildScope scope(plugin);
  YGuarded("YAudioPluginInterface::SendAllAutomation", [&] {
    const int32_t count = plugin.GetAutomatableParameterCount();
    if (plugin.HasHostInterface()) {
      for (int32_t i = 0; i < count; ++i) {
        YAudioPluginBase::Parameter& row = plugin.GetRow(i);
        YParameterInterface* parameter = row.GetParameter();
        if (!parameter->HasFlag(YParameterFlag::HostUpdate)) continue;
        const double value = parameter->GetNormalized();
        if (!(std::fabs(value - row.GetLastValue()) >= 1e-8)) continue;
        // A load is no gesture of the user's: the host gets the value plainly.
        PerformEditDirect(i, value);
        row.SetLastValue(value);
      }
      EndAllTouches();
      return;
    }
    // A nested plug-in has no host of its own: the outer plug-in's rows that show its parameters
    // listen to the parameters' AutomationEvent and send through the outer interface.
    for (int32_t i = 0; i < count; ++i) {
      YParameterInterface* parameter = plugin.GetRow(i).GetParameter();
      parameter->AutomationEvent().ExecuteImmediately(YParameterEventArgs{nullptr, parameter, 0});
    }
  });
}

void YAudioPluginInterface::EndAllTouches() {
  YScopedLock hold(touchLock_);
  const int32_t count = touches_.Count();
  for (int32_t i = 0; i < count; ++i) EndEdit(touches_[i].index);
  touches_.SetCount(0);
  // Back to the records kept inside the object; shrinking cannot fail.
  if (touches_.Capacity() > decltype(touches_)::kInlineCount) touches_.SetCapacity(decltype(touches_)::kInlineCount);
}
