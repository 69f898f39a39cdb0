// Parameter values on their way to the host: single edits inside a gesture, the whole table after a
// load, and the plug-in's seams that lead there.
#include <cmath>
#include <cstdint>

#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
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

// ---- the plug-in's seams ----

void YAudioPlugin::SendParameterToHost(int32_t index, double value) {
  if (YAudioPluginInterface* host = GetHostInterface()) {
    host->SendAutomation(index, value);
    return;
  }
  // Nested: the outer plug-in's row for this parameter sends it through the outer interface.
  if (index < 0 || index >= GetRowCount()) return;
  YParameterInterface* parameter = GetRow(index).GetParameter();
  parameter->AutomationEvent().ExecuteImmediately(YParameterEventArgs{nullptr, parameter, 0});
}

void YAudioPlugin::TouchAutomation(int32_t index, YInputEvent& event) {
  // A control of a row the host has no entry for (the bypass, the oversampling rows, a row that is
  // not automatable) makes no gesture at the host: it would name a parameter the host does not have.
  // The bypass reaches the host through SendBypassToHost instead.
  YAudioPluginInterface* host = GetHostInterface();
  if (host != nullptr && host->IsHostRow(index)) host->TouchAutomation(index, event);
}

void YAudioPlugin::SendBypassToHost() {
  // The adapters read the bypass state from the plug-in themselves.
  if (YAudioPluginInterface* host = GetHostInterface()) host->SendBypassAutomation();
}

void YAudioPlugin::SendBypassToHost(const YControlArgs& args) {
  (void)args;
  SendBypassToHost();
}
