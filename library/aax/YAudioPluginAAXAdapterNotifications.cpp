#include <algorithm>
#include <optional>

#include "aax/YAAXGUI.h"
#include "aax/YAudioPluginAAXAdapter.h"
#include "core/system/YException.h"
#include "core/system/YInputEvent.h"
#include "plugin/core/YAudioPlugin.h"

namespace {

// Raises the plug-in's rebuild counter for its scope, so the host's echo of a value the plug-in sends
// is not applied again; lowered also when an exception passes.
class YRaisedRebuild {
 public:
  explicit YRaisedRebuild(YAudioPlugin& plugin) noexcept : plugin_(plugin) { plugin_.BeginRebuild(); }
  YRaisedRebuild(const YRaisedRebuild&) = delete;
  YRaisedRebuild& operator=(const YRaisedRebuild&) = delete;
  ~YRaisedRebuild() { plugin_.EndRebuild(); }

 private:
  YAudioPlugin& plugin_;
};

}  // namespace

aax::Result YAudioPluginAAXAdapter::NotificationReceived(uint32_t type, const void* data, uint32_t size) {
  switch (type) {
    case aax::kNotificationOfflineOn:
      SetOfflineRendering(true);
      break;
    case aax::kNotificationOfflineOff:
      SetOfflineRendering(false);
      break;
    case aax::kNotificationTrackName:
    case aax::kNotificationSessionPath: {
      const auto* text = static_cast<const aax::String*>(data);
      if (text == nullptr) break;
      YString incoming;
      incoming.AssignASCII(text->Get());
      YString& stored = hostTexts[type == aax::kNotificationTrackName ? 0 : 2];
      const int32_t count = std::max(incoming.Length(), stored.Length());
      if (incoming.CompareRangeNoCase(0, stored, 0, count) != 0) {
        stored = incoming;
        if (YAudioPlugin* plugin = GetPlugin()) plugin->HostInfoChanged();
      }
      break;
    }
    default:
      break;
  }
  return AAX_CEffectParameters::NotificationReceived(type, data, size);
}

void YAudioPluginAAXAdapter::TouchAutomation(int32_t index, YInputEvent& event) {
  YGuarded("YAudioPluginAAXAdapter::TouchAutomation", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (view_ == nullptr || plugin == nullptr || plugin->GetPluginWindow() == nullptr) return;
    int32_t count = 0;
    {
      const std::optional<YScopedLock> hold = plugin->HoldParameterTableForReading();
      count = plugin->GetAutomatableParameterCount();
    }
    if (index >= count) return;
    const int32_t kind = event.kind;
    aax::ViewContainer* container = view_->GetViewContainer();
    if (container != nullptr && kind >= YInputEvent::kLeftPress && kind <= YInputEvent::kMiddleRelease) {
      uint32_t modifiers = 0;
      container->GetModifiers(&modifiers);
      if (kind != YInputEvent::kLeftPress && kind != YInputEvent::kLeftRelease) {
        modifiers |= aax::kModifierSecondaryButton;
      }
      char id[16];
      FormatRowId(index, id);
      if (kind <= YInputEvent::kMiddlePress) {
        container->HandleParameterMouseDown(id, modifiers);
      } else {
        container->HandleParameterMouseUp(id, modifiers);
      }
    }
    YAudioPluginInterface::TouchAutomation(index, event);
  });
}

void YAudioPluginAAXAdapter::BeginEdit(int32_t index) {
  char id[16];
  FormatRowId(index, id);
  TouchParameter(id);
}

void YAudioPluginAAXAdapter::PerformEdit(int32_t index, double value) {
  char id[16];
  FormatRowId(index, id);
  SetParameterValue(id, value);
}

void YAudioPluginAAXAdapter::EndEdit(int32_t index) {
  char id[16];
  FormatRowId(index, id);
  ReleaseParameter(id);
}

void YAudioPluginAAXAdapter::SendBypassAutomation() {
  YAudioPlugin* plugin = GetPlugin();
  if (plugin != nullptr) SendBypassAutomation(plugin->GetBypassParameter().GetNormalized() >= 0.5);
}

void YAudioPluginAAXAdapter::SendBypassAutomation(bool on) {
  YGuarded("YAudioPluginAAXAdapter::SendBypassAutomation", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (plugin == nullptr) return;
    YRaisedRebuild raised(*plugin);
    SetParameterValue(kBypassId, on ? 1.0 : 0.0);
  });
}

void YAudioPluginAAXAdapter::ReportLatency(int32_t latency) {
  YGuarded("YAudioPluginAAXAdapter::ReportLatency", [&] {
    SetLatency(latency);
    // Hosts take latency reports on their main thread: from a block the interface's tick sends it.
    if (YAudioPluginBase::IsOnAudioThread()) {
      SetLatencyReportPending(1);
      return;
    }
    if (!ready_) return;
    if (aax::Controller* controller = GetController()) controller->SetSignalLatency(latency);
  });
}

bool YAudioPluginAAXAdapter::ChangeEditorSize(EditorSize size) {
  YGuarded("YAudioPluginAAXAdapter::ChangeEditorSize", [&] {
    YAudioPlugin* plugin = GetPlugin();
    if (view_ == nullptr || plugin == nullptr || plugin->GetPluginWindow() == nullptr) return;
    const ResizeHold hold(resizeGuard);
    if (!hold.Held()) return;
    if (aax::ViewContainer* container = view_->GetViewContainer()) {
      container->SetViewSize(aax::Point{static_cast<float>(size.height), static_cast<float>(size.width)});
    }
  });
  return false;
}
