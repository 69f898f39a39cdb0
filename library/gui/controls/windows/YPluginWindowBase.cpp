#include "gui/controls/windows/YPluginWindowBase.h"

#include "core/settings/YGlobalOptions.h"
#include "core/threads/YLock.h"
#include "gui/system/YWindows.h"
#include "model/base/YAudioPluginBase.h"

YPluginWindowBase::YPluginWindowBase(YControl* owner, const YString& name, YAudioPluginBase* plugin,
                                     YControlOperations& operations)
    : YControl(owner, name, operations), plugin_(plugin), windowKind_(kPluginWindowKind) {
  SetFlag(YControlFlag::PluginWindow, true);
  // The window's controls (and a containing window) ask this flag to know they serve an editor.
  for (YControl* control = this; control != nullptr; control = control->GetParent()) {
    if (control->HasFlag(YControlFlag::ModuleRoot)) break;
    control->SetFlag(YControlFlag::HoldsPluginWindow, true);
    if (control->IsWindow()) break;
  }
  if (plugin_ == nullptr) return;
  // Reason scales the embedded view itself: a scaled editor would be scaled twice.
  if (plugin_->HasHostInterface() && IsReasonHostName(plugin_->GetEditorHostName())) {
    GUIOptions::HDPI.store(false, std::memory_order_relaxed);
  }
  if (YWindows* windows = YWindows::Get()) windows->Tick.AddCallback(this, &YPluginWindowBase::ForwardEditorUpdate);
}

// Out of line so that the class's virtual table lives in this library only.
YPluginWindowBase::~YPluginWindowBase() {
  if (YWindows* windows = YWindows::Get()) {
    YGlobalLockGuard hold;
    windows->Tick.RemoveReceiver(this);
  }
}

bool YPluginWindowBase::IsReasonHostName(const YString& hostName) noexcept {
  static const YString kReason("Reason");
  const int32_t length = hostName.Length() < 6 ? hostName.Length() : 6;
  return hostName.CompareRangeNoCase(0, kReason, 0, length) == 0;
}

void YPluginWindowBase::OnSizeChanged(YSize oldSize, YSize newSize) {
  (void)oldSize;
  if (newSize == reportedSize_) return;
  if (plugin_ != nullptr && plugin_->HasHostInterface()) plugin_->ReportEditorSize(newSize.width, newSize.height);
  reportedSize_ = newSize;
}

void YPluginWindowBase::ForwardEditorUpdate(const YWindowsTickArgs& args) {
  (void)args;
  if (plugin_ != nullptr) plugin_->ProcessEditorUpdate();
}

void YPluginWindowBase::PerformPaintDispatch(YDrawer& drawer) {
  if (paintEnabled_) YControl::PerformPaintDispatch(drawer);
}
