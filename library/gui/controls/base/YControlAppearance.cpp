// The appearance update of a control tree: areas, origin and visible rectangle recomputed top-down
// after a layout, and the listeners that cache style-dependent values.
#include <algorithm>
#include <cstdint>

#include "gui/controls/base/YAppearanceListener.h"
#include "gui/controls/base/YControl.h"
#include "core/system/YClamp32.h"
#include "gui/drawers/base/YPaintDispatcher.h"
#include "gui/style/YStyle.h"
#include "gui/system/YWindowSystem.h"

namespace {

YRect Offset(const YRect& r, int64_t dx, int64_t dy) noexcept {
  if (r.IsEmpty()) return {};
  return {Clamp32(r.left + dx), Clamp32(r.top + dy), Clamp32(r.right + dx), Clamp32(r.bottom + dy)};
}

}  // namespace

void YControl::UpdateAppearanceTree() {
  if (!window_->HasFlag(YControlFlag::WindowShown)) return;
  UpdateAppearance();
  // Parents first: a child's geometry is computed from its parent's fresh areas.
  for (YControl* child : children_)
    if (child->HasFlag(YControlFlag::Visible)) child->UpdateAppearanceTree();
  SetFlag(YControlFlag::AppearanceTouched, true);
}

void YControl::UpdateAppearance() {
  UpdateLayoutBorder();
  // By index: a listener may take itself (or another) off the list while it is told.
  for (size_t i = 0; i < appearanceListeners_.size(); ++i) appearanceListeners_[i]->OnAppearanceUpdated();
  GetLayoutStyle().AttachCaptionPanel(*this);
  if (YPaintDispatcher* dispatcher = window_->paintDispatcher_) dispatcher->AppearanceChanged(*this);
  SetFlag(YControlFlag::Realized, true);
  UpdateGeometry();
  UpdateVisibleRect();
  if (YPaintDispatcher* dispatcher = window_->paintDispatcher_) dispatcher->LayoutChanged(*this);
}

void YControl::UpdateVisibleRect() noexcept {
  const YSize extent = GetEffectiveExtent();
  if (parent_ == nullptr) {
    visibleRect_ = {0, 0, extent.width - 1, extent.height - 1};
    return;
  }
  const YPoint o = GetOriginInParent();
  YRect rect{o.x, o.y, Clamp32(int64_t{o.x} + extent.width - 1), Clamp32(int64_t{o.y} + extent.height - 1)};
  if (HasFlag(YControlFlag::OverlayControl)) {
    // An overlay is not clipped to the parent's areas, only to what the parent shows.
  } else if (IsPlacedByParent()) {
    // Layouts arrange inside the whole inner rectangle: what they place is clipped to it, not to
    // the rest they leave.
    rect = Intersect(rect, parent_->clientArea_);
  } else {
    rect = Intersect(rect, parent_->childArea_);
  }
  rect = Intersect(rect, parent_->visibleRect_);
  visibleRect_ = Offset(rect, -int64_t{o.x}, -int64_t{o.y});
}

void YControl::AddAppearanceListener(YAppearanceListener& listener) {
  appearanceListeners_.push_back(&listener);
  listener.SetOwner(this);
  listener.TakeOwnerColor(backgroundColor_);
}

void YControl::RemoveAppearanceListener(YAppearanceListener& listener) noexcept {
  std::erase(appearanceListeners_, &listener);
  if (listener.GetOwner() == this) listener.SetOwner(nullptr);
}

YPoint YControl::GetCursorPos() {
  YWindowSystem* system = GetWindowSystem();
  if (!window_->HasFlag(YControlFlag::NativeWindow) || system == nullptr) return {};
  const YPoint inWindow = system->GetCursorPosInWindow(*window_);
  return {Clamp32(int64_t{inWindow.x} - windowOrigin_.x), Clamp32(int64_t{inWindow.y} - windowOrigin_.y)};
}
