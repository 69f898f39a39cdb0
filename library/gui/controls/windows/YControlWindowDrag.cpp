// Moving and resizing frameless windows with the mouse.
#include <algorithm>
#include <cstdint>

#include "core/system/YClamp32.h"
#include "core/system/YInputEvent.h"
#include "gui/controls/base/YControl.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

// Lets the user move and resize a window by its own surface, without a native frame.
// HandleWindowEvent turns a left press into a sizing when HitTestWindowBorder finds an edge and
// otherwise into a move; both capture the mouse. TrackWindowDrag then follows the pointer and
// EndWindowDrag finishes, and the Moving flag or a sizing mode other than 0 tells them which drag
// is running. Edges are bits: 1 left, 2 right, 4 top, 8 bottom, so a corner is a sum such as 10
// for bottom right.
uint8_t YControl::HitTestWindowBorder(YPoint point) {
  const bool resizableX = HasFlag(YControlFlag::ResizableX);
  const bool resizableY = HasFlag(YControlFlag::ResizableY);
  if (IsCollapsed() || (!resizableX && !resizableY) || IsWindowMaximized()) return 0;
  const YSize extent = GetEffectiveExtent();
  const int64_t dx = std::min<int64_t>(point.x, int64_t{extent.width} - point.x);
  const int64_t dy = std::min<int64_t>(point.y, int64_t{extent.height} - point.y);
  const int32_t border = GetResizingBorderSize();
  int64_t grip = IsResizingBorderInWindowPixels() ? border : GetLayoutStyle().ScaleX(border);
  // The full grip only in the corner squares: along an edge it would cover too much of the content.
  if (dx > grip || dy > grip) grip /= 4;
  const bool embedded = HasFlag(YControlFlag::EmbeddedInHost);
  uint8_t edges = 0;
  if (resizableX) {
    // Left and top are closed to an embedded window: dragging them would have to move it, and its
    // position belongs to the host.
    if (point.x > extent.width - grip)
      edges |= 2;
    else if (!embedded && point.x < grip)
      edges |= 1;
  }
  if (resizableY) {
    if (point.y > extent.height - grip)
      edges |= 8;
    else if (!embedded && point.y < grip)
      edges |= 4;
  }
  // A child under the pointer gets the press, even inside the border.
  if (edges != 0 && ChildAt(point, true) != nullptr) return 0;
  return edges;
}

// Returns 1 when the press was taken for a drag. The border is tried before the move, so a window
// that is not movable can still be resized.
int32_t YControl::HandleWindowEvent(YInputEvent& event) {
  if (!IsWindow() || event.kind != YInputEvent::kLeftPress) return 0;
  const YPoint point{event.x, event.y};
  if (CanResize(YResizeAxes::Any)) {
    if (const uint8_t edges = HitTestWindowBorder(point); edges != 0) {
      StartWindowSizing(point, edges);
      return 1;
    }
  }
  if (!HasFlag(YControlFlag::Movable) || HasFlag(YControlFlag::EmbeddedInHost)) return 0;
  if (HasFlag(YControlFlag::DragAreasOnly) &&
      !GetLayoutStyle().IsInCaption(*this, {point.x - windowOrigin_.x, point.y - windowOrigin_.y}))
    return 0;
  // StartWindowMove does not release an earlier capture itself, unlike StartWindowSizing.
  ReleaseWindowCapture();
  StartWindowMove(point);
  return 1;
}

namespace {

// The window takes the mouse for itself: no child is on the capture path.
void CaptureForWindowDrag(YControl& window) {
  window.SetCapturePathChild(nullptr);
  if (!window.HasFlag(YControlFlag::NativeWindow)) return;
  if (YWindowSystem* system = window.GetWindowSystem()) system->SetCapture(window, true);
}

}  // namespace

void YControl::StartWindowMove(YPoint grab) {
  if (IsWindowMaximized()) return;
  YWindowSystem* system = GetWindowSystem();
  if (HasFlag(YControlFlag::NativeWindow) && system != nullptr) {
    // The system may have moved the window since position_ was last set, so the drag starts from
    // the real place.
    const YRect rect = system->GetRect(*this);
    position_ = {rect.left, rect.top};
  }
  // The grab point is relative to the window. TrackWindowDrag subtracts it from the screen cursor:
  // grab (30, 10) and cursor (530, 210) put the window at (500, 200).
  sizing_.SetMoveGrab(grab);
  SetFlag(YControlFlag::Moving, true);
  SetFlag(YControlFlag::WindowDragActive, true);
  if (inputPaths_.GetHoverPathChild() != nullptr) {
    inputPaths_.GetHoverPathChild()->ResetHover();
    inputPaths_.SetHoverPathChild(nullptr);
  }
  CaptureForWindowDrag(*this);
}

void YControl::StartWindowSizing(YPoint grab, uint8_t edges) {
  ReleaseWindowCapture();
  if (inputPaths_.GetHoverPathChild() != nullptr) {
    inputPaths_.GetHoverPathChild()->ResetHover();
    inputPaths_.SetHoverPathChild(nullptr);
  }
  const YSize extent = GetEffectiveExtent();
  YWindowSizing::SetGrabOffset(edges, extent, grab);
  if (IsWindowMaximized()) return;
  YWindowSystem* system = GetWindowSystem();
  if (HasFlag(YControlFlag::NativeWindow) && system != nullptr) {
    const YRect rect = system->GetRect(*this);
    position_ = {rect.left, rect.top};
  }
  SetSizingMode(edges);
  TrackWindowSizing(grab);
  SetFlag(YControlFlag::WindowDragActive, true);
  CaptureForWindowDrag(*this);
}

YRect YControl::TrackWindowSizing(YPoint point) {
  const YPoint travel = sizing_.TravelTo(point);
  return ComputeSizingRect(travel.x, travel.y);
}

void YControl::ApplyWindowSizing(YPoint point) {
  const YRect rect = TrackWindowSizing(point);
  const YSize size = AdjustWindowSize(sizing_.GetReachedSize());
  // The adjusted size is written back, so the sizing state agrees with what the window really
  // gets.
  sizing_.SetReachedSize(size);
  if (HasFlag(YControlFlag::EmbeddedInHost)) {
    SetSize(size);  // the host keeps the position
    return;
  }
  position_ = {rect.left, rect.top};
  SetWindowSize(size);
  SyncNativeWindowRect();
}

bool YControl::TrackWindowDrag(YInputEvent& event) {
  if (HasFlag(YControlFlag::Moving)) {
    // Read from the screen and not from the event, whose window coordinates shift as the window
    // itself moves.
    const YPoint screen = GetCursorPosOnScreen();
    const YPoint grab = sizing_.GetMoveGrab();
    position_ = {Clamp32(int64_t{screen.x} - grab.x), Clamp32(int64_t{screen.y} - grab.y)};
    if (HasFlag(YControlFlag::NativeWindow))
      if (YWindowSystem* system = GetWindowSystem()) system->SetPosition(*this, position_);
    return true;
  }
  if (sizing_.GetMode() == 0) return false;
  ApplyWindowSizing({event.x, event.y});
  return true;
}

bool YControl::EndWindowDrag(YInputEvent& event) {
  bool ended = false;
  if (HasFlag(YControlFlag::Moving)) {
    SetFlag(YControlFlag::Moving, false);
    SetFlag(YControlFlag::WindowDragActive, false);
    ReleaseWindowCapture();
    ended = true;
  }
  if (sizing_.GetMode() == 0) return ended;
  // One last step at the release point; it must come before End, while the sizing mode is still
  // set.
  ApplyWindowSizing({event.x, event.y});
  InvalidateSelf();
  if (HasFlag(YControlFlag::NativeWindow) && HasFlag(YControlFlag::WindowShown)) UpdateWindowNow();
  sizing_.End();
  SetFlag(YControlFlag::WindowDragActive, false);
  ReleaseWindowCapture();
  return true;
}
