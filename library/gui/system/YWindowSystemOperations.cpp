// The neutral answers of a window system without native windows.
#include "gui/system/YWindowSystem.h"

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
