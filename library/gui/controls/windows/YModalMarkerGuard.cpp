#include "gui/controls/windows/YModalMarkerGuard.h"

#include "gui/controls/base/YControl.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

YModalMarkerGuard::YModalMarkerGuard(YControl& control) : control_(control) {
  if (YWindows* windows = YWindows::Get()) {
    saved_ = windows->GetModalMarker();
    windows->SetModalMarker(-1);
  }
  if (YControl* window = control_.GetWindow()) window->ActivateWindow();
}

YModalMarkerGuard::~YModalMarkerGuard() {
  YWindows* windows = YWindows::Get();
  if (windows == nullptr) return;
  windows->SetModalMarker(saved_);
  if (!windows->HasWindowSystem()) return;
  try {
    if (YControl* active = windows->GetWindowSystem().GetForegroundWindow()) active->SetFocus();
  } catch (...) {
    // The box is over: a focus that cannot move stays where it is.
  }
}

namespace {

void SetMarkerAndCursor(int32_t marker) noexcept {
  YWindows* windows = YWindows::Get();
  if (windows == nullptr) return;
  windows->SetModalMarker(marker);
  if (!windows->HasWindowSystem()) return;
  try {
    YControl* foreground = windows->GetWindowSystem().GetForegroundWindow();
    if (foreground != nullptr && windows->IsRegisteredWindow(foreground)) foreground->UpdateCursor();
  } catch (...) {
    // The cursor keeps its shape until the pointer moves: nothing else depends on it.
  }
}

}  // namespace

void SetModalMarker() noexcept { SetMarkerAndCursor(1); }

void ClearModalMarker() noexcept { SetMarkerAndCursor(-1); }
