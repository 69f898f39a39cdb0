// The neutral answers of a window system without native windows.
#include "gui/system/YWindowSystem.h"

#include "core/text/YString.h"
#include "gui/controls/base/YControl.h"

// Gives do-nothing or fixed answers to window requests, so code that asks for geometry, showing,
// painting or loops runs on with no native window behind it. Nearly all bodies ignore their
// arguments and keep no state, so calls may come in any order. The exceptions are ending a modal
// loop, which may write a result into the control, and two process-wide atomic switches handed out
// by reference.
void YWindowSystem::RegisterWindowClass(YWindows*) {}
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
// Scale is a factor, so the neutral value is 1.0 and not 0. YWindowSystemModel computes it as DPI
// / 96, where 96 gives 1.0 and 120 gives 1.25.
double YWindowSystem::GetScaleFactor(YControl&) { return 1.0; }
bool YWindowSystem::IsVisible(YControl&) { return false; }
YPoint YWindowSystem::GetCursorPosInWindow(YControl&) { return {}; }
uint8_t YWindowSystem::GetKeyModifiers() { return 0; }

int32_t YWindowSystem::ProcessPendingMessages() { return 0; }
// Returns at once, so a caller gets control back without any result having been waited for.
void YWindowSystem::RunModalLoop(YControl&) {}
void YWindowSystem::EndModalLoop(YControl& window, int32_t result) {
  // The first nonzero result wins, as 0 counts as not yet set: ending with 2 and then with 1
  // leaves the 2 in place.
  if (window.GetModalResult() == 0) window.SetModalResult(result);
}
void YWindowSystem::RunMessageLoop() {}
void YWindowSystem::Quit() {}
uint64_t YWindowSystem::GetNativeHandle(YControl&) { return 0; }

std::atomic<int32_t>& YWindowSystem::PendingMessagesEnabled() noexcept {
  // A function-local static is built on the first call, thread-safely, so other static
  // initialisers can use it too. Callers share this one object, and a store through the reference
  // is seen by all.
  static std::atomic<int32_t> enabled{1};
  return enabled;
}

int32_t YWindowSystem::GetKind() { return 0; }
YString YWindowSystem::GetDescription() { return YString(); }
void YWindowSystem::SetInputEnabled(bool, bool) {}
void YWindowSystem::CreateNativeWindow(YControl&, const YString&, bool, YPoint, YSize, bool) {}
void YWindowSystem::DestroyNativeWindow(YControl&) {}
void YWindowSystem::RefreshScaleFactor(YControl&) {}
double YWindowSystem::GetUnitScale() { return 1.0; }
void YWindowSystem::UpdateScaleFactor(YControl&) {}
void YWindowSystem::SetParentWindow(YControl&, YControl*, bool) {}
void YWindowSystem::AttachToHostWindow(YControl&, uint64_t) {}
bool YWindowSystem::ResizeHostWindow(YControl&, YSize) { return false; }
void YWindowSystem::SetTitle(YControl&) {}
void YWindowSystem::Minimize(YControl&) {}
bool YWindowSystem::IsMinimized(YControl&) { return false; }
void YWindowSystem::ShowFromAnyThread(YControl&) {}
void YWindowSystem::Hide(YControl&) {}
void YWindowSystem::Activate(YControl&) {}
YControl* YWindowSystem::GetForegroundWindow() { return nullptr; }
void YWindowSystem::DrawDragFrame(YControl&, int32_t, int32_t, int32_t, int32_t) {}
void YWindowSystem::InvalidateRect(YControl&, const YRect&) {}
void YWindowSystem::Update(YControl&) {}
// Null here means there is nothing to draw on, so callers must test the pointer before use.
YDrawer* YWindowSystem::GetDrawer(YControl&) { return nullptr; }
bool YWindowSystem::GetScreenShot(YControl&, YBitmap&) { return false; }
void YWindowSystem::SetCursor(YControl&, YStyleCursor*, int32_t) {}
YPoint YWindowSystem::GetCursorPosOnScreen() { return {}; }
bool YWindowSystem::SetCursorPos(YControl&, YPoint) { return false; }
void YWindowSystem::PaintWindow(YControl&, const YRect&) {}

std::atomic<bool>& YWindowSystem::FullRepaint() noexcept {
  static std::atomic<bool> full{false};
  return full;
}
