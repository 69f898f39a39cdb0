// The neutral answers of a window system without native windows.
#include "gui/system/YWindowSystem.h"

#include "gui/controls/YControl.h"

void YWindowSystem::BeginWindowLayout(YControl&) {}
void YWindowSystem::StyleChanging(YControl&) {}
void YWindowSystem::TrackMouseLeave(YControl&, bool) {}
void YWindowSystem::SetCapture(YControl&, bool) {}
YRect YWindowSystem::GetMonitorRect(YControl&) { return {}; }
YRect YWindowSystem::GetWorkArea(const YPoint*) { return {}; }
YRect YWindowSystem::GetRect(YControl&) { return {}; }
void YWindowSystem::SetRect(YControl&, const YRect&, int32_t) {}
void YWindowSystem::SetPosition(YControl&, YPoint) {}
bool YWindowSystem::IsMaximized(YControl&) { return false; }
void YWindowSystem::Maximize(YControl&) {}
void YWindowSystem::Restore(YControl&) {}
double YWindowSystem::GetScaleFactor(YControl&) { return 1.0; }
bool YWindowSystem::IsVisible(YControl&) { return false; }
YPoint YWindowSystem::GetCursorPosInWindow(YControl&) { return {}; }
uint8_t YWindowSystem::GetKeyModifiers() { return 0; }

int32_t YWindowSystem::ProcessPendingMessages() { return 0; }
void YWindowSystem::RunModalLoop(YControl&) {}
void YWindowSystem::EndModalLoop(YControl& window, int32_t result) {
  if (window.GetModalResult() == 0) window.SetModalResult(result);
}
void YWindowSystem::RunMessageLoop() {}
void YWindowSystem::Quit() {}
uint64_t YWindowSystem::GetNativeHandle(YControl&) { return 0; }

std::atomic<int32_t>& YWindowSystem::PendingMessagesEnabled() noexcept {
  static std::atomic<int32_t> enabled{1};
  return enabled;
}
