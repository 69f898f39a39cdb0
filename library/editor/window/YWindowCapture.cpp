/*
 * Both functions hand a control's window to its window system for a screenshot; the first also
 * holds the modal marker for the length of that call.
 */
#include "editor/window/YWindowCapture.h"

#include "core/image/YBitmap.h"
#include "gui/controls/base/YControl.h"
#include "gui/controls/windows/YModalMarkerGuard.h"
#include "gui/system/YWindowSystem.h"

void CaptureWindowToBitmap(YControl& control, YBitmap& bitmap) {
  YModalMarkerScope marker;
  CaptureWindowPicture(control, bitmap);
}

void CaptureWindowPicture(YControl& control, YBitmap& bitmap) {
  YControl* window = control.GetWindow();
  YWindowSystem* system = control.GetWindowSystem();
  if (window == nullptr || system == nullptr) return;
  system->GetScreenShot(*window, bitmap);
}
