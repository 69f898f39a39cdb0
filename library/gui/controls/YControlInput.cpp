// The control base: where pointer input lands in the tree, and which window may take it.
#include "gui/controls/YControl.h"

#include <algorithm>
#include <vector>

#include "core/settings/YGlobalOptions.h"
#include "core/system/YClamp32.h"
#include "core/system/YException.h"
#include "gui/system/YWindowSystem.h"
#include "gui/system/YWindows.h"

namespace {

// Takes point in window coordinates and tests it against the visible rectangle, which is relative
// to the control: with the origin at (30, 40), point (35, 42) is tested as (5, 2).
bool TakesPointerAt(const YControl& control, YPoint point, bool enabledOnly) noexcept {
  if (!control.HasFlag(YControlFlag::Visible) || control.HasFlag(YControlFlag::MouseTransparent)) return false;
  if (enabledOnly && (!control.HasFlag(YControlFlag::AcceptsInput) || !control.IsEnabled())) return false;
  const YPoint origin = control.GetWindowOrigin();
  const YPoint local{static_cast<int32_t>(int64_t{point.x} - origin.x), static_cast<int32_t>(int64_t{point.y} - origin.y)};
  return control.GetVisibleRect().Contains(local);
}

}  // namespace

// The first hit wins, so the order of children_ decides between children that overlap.
YControl* YControl::ChildAt(YPoint point, bool enabledOnly) const noexcept {
  for (YControl* child : children_)
    if (TakesPointerAt(*child, point, enabledOnly)) return child;
  return nullptr;
}

// Never null: without a hit below, the control itself is returned, even if point lies outside it.
// The point needs no conversion on the way down because every level tests it in window
// coordinates.
YControl* YControl::DeepestChildAt(YPoint point, bool enabledOnly) noexcept {
  YControl* found = this;
  while (YControl* next = found->ChildAt(point, enabledOnly)) found = next;
  return found;
}

// Looks only at siblings listed after this one, so repeated calls walk on through overlapping
// controls and end.
YControl* YControl::NextSiblingAt(YPoint point, bool enabledOnly) const noexcept {
  if (IsWindow() || parent_ == nullptr) return nullptr;
  const std::vector<YControl*>& siblings = parent_->children_;
  bool after = false;
  for (YControl* sibling : siblings) {
    if (after && TakesPointerAt(*sibling, point, enabledOnly)) return sibling;
    if (sibling == this) after = true;
  }
  return nullptr;
}

YControl* YControl::FindVisibleOwnedWindow() const noexcept {
  for (YControl* owned : ownedWindows_) {
    const YSize extent = owned->GetEffectiveExtent();
    if (owned->HasFlag(YControlFlag::WindowOpen) && extent.width > 0 && extent.height > 0 && owned->IsShown())
      return owned;
    // A window that fails the test is still searched, so an open dialog owned by a closed window
    // is found.
    if (YControl* deeper = owned->FindVisibleOwnedWindow()) return deeper;
  }
  return nullptr;
}

// Climbs to the nearest open window, then follows visible owned windows down to the last. If a
// main window owns dialog A and A owns dialog B, all shown, B has none below it and may take
// input, while A and the main window may not.
bool YControl::IsInputAllowed() const noexcept {
  const YControl* start = this;
  while (!start->HasFlag(YControlFlag::WindowOpen) && start->ownerWindow_ != nullptr) start = start->ownerWindow_;
  const YControl* deepest = nullptr;
  for (const YControl* c = start->FindVisibleOwnedWindow(); c != nullptr; c = c->FindVisibleOwnedWindow()) deepest = c;
  return deepest == nullptr || deepest == this;
}

int32_t YControl::GetCursorKind(YPoint point) {
  if (HasFlag(YControlFlag::HandCursor)) return 4;
  // A passive control passes the question to its parent, with the point moved into the parent's
  // coordinates; a window ends the climb.
  if (!HasFlag(YControlFlag::Passive) || parent_ == nullptr || IsWindow()) return 0;
  const YPoint o = GetOriginInParent();
  return parent_->GetCursorKind({Clamp32(int64_t{point.x} + o.x), Clamp32(int64_t{point.y} + o.y)});
}

// Precedence matters: a running drag beats a forced kind, and both beat whatever the controls
// under the point answer.
int32_t YControl::CursorKindFor(YPoint point) {
  if (const YWindows* windows = YWindows::Get()) {
    if (YControl* source = windows->GetDragSource()) return CanAcceptDrop(source) ? 14 : 15;
    if (windows->GetForcedCursorKind() != -1) return windows->GetForcedCursorKind();
  }
  const YControl& w = *window_;
  const bool embeddedWithoutKeys = w.HasFlag(YControlFlag::ForHostEmbedding) &&
                                   !GUIOptions::EnablePluginKeyboardInput.load(std::memory_order_relaxed);
  // An inactive window gets kind 0, except one for host embedding while plugin keyboard input is
  // off.
  if (!w.HasFlag(YControlFlag::WindowActive) && !embeddedWithoutKeys) return 0;
  const YPoint inWindow{Clamp32(int64_t{point.x} + windowOrigin_.x), Clamp32(int64_t{point.y} + windowOrigin_.y)};
  // A kind of -1 hands the question to the next sibling under the point. Each sibling has its own
  // origin, so the local point is worked out afresh from the window point.
  for (YControl* c = this; c != nullptr; c = c->NextSiblingAt(inWindow)) {
    const YPoint local{Clamp32(int64_t{inWindow.x} - c->windowOrigin_.x), Clamp32(int64_t{inWindow.y} - c->windowOrigin_.y)};
    const int32_t kind = c->GetCursorKind(local);
    if (kind != -1) return kind;
  }
  return 0;
}

void YControl::SetCursorFor(YPoint point) {
  YWindowSystem* system = GetWindowSystem();
  if (system == nullptr || !window_->HasFlag(YControlFlag::NativeWindow)) return;
  system->SetCursor(*window_, nullptr, CursorKindFor(point));
}

void YControl::UpdateCursor() {
  YWindowSystem* system = GetWindowSystem();
  const bool native = system != nullptr && window_->HasFlag(YControlFlag::NativeWindow);
  const YPoint q = native ? system->GetCursorPosInWindow(*window_) : YPoint{};
  const YPoint local{Clamp32(int64_t{q.x} - windowOrigin_.x), Clamp32(int64_t{q.y} - windowOrigin_.y)};
  if (visibleRect_.Contains(local)) {
    // The search starts at this control, so a pointer outside its visible rectangle reaches the
    // sizing cursors below instead.
    YControl* target = DeepestChildAt(q, true);
    target->SetCursorFor({Clamp32(int64_t{q.x} - target->windowOrigin_.x), Clamp32(int64_t{q.y} - target->windowOrigin_.y)});
    return;
  }
  const uint8_t mode = window_->sizingMode_;
  if (mode == 0 || !native) return;
  const bool sideways = (mode & 0x03) != 0;
  const bool vertical = (mode & 0x0C) != 0;
  // Mode 0x05 has a bit in both masks and gives 10, 0x01 gives 12 and 0x04 gives 11.
  system->SetCursor(*window_, nullptr, sideways && vertical ? 10 : sideways ? 12 : 11);
}
