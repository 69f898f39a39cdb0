// The control base: where pointer input lands in the tree, and which window may take it.
#include "gui/controls/YControl.h"

#include <algorithm>
#include <vector>

#include "core/system/YException.h"

namespace {

bool TakesPointerAt(const YControl& control, YPoint point, bool enabledOnly) noexcept {
  if (!control.HasFlag(YControlFlag::Visible) || control.HasFlag(YControlFlag::MouseTransparent)) return false;
  if (enabledOnly && (!control.HasFlag(YControlFlag::AcceptsInput) || !control.IsEnabled())) return false;
  const YPoint origin = control.GetWindowOrigin();
  const YPoint local{static_cast<int32_t>(int64_t{point.x} - origin.x), static_cast<int32_t>(int64_t{point.y} - origin.y)};
  return control.GetVisibleRect().Contains(local);
}

}  // namespace

YControl* YControl::ChildAt(YPoint point, bool enabledOnly) const noexcept {
  for (YControl* child : children_)
    if (TakesPointerAt(*child, point, enabledOnly)) return child;
  return nullptr;
}

YControl* YControl::DeepestChildAt(YPoint point, bool enabledOnly) noexcept {
  YControl* found = this;
  while (YControl* next = found->ChildAt(point, enabledOnly)) found = next;
  return found;
}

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

void YControl::SetOwnerWindow(YControl* owner) {
  if (owner == ownerWindow_) return;
  for (const YControl* o = owner; o != nullptr; o = o->ownerWindow_)
    if (o == this) throw YException(YString("A window cannot be owned by itself or by a window it owns."));
  // The one step that can fail comes first, so a failure leaves both owners as they were.
  if (owner != nullptr) owner->ownedWindows_.push_back(this);
  if (ownerWindow_ != nullptr) std::erase(ownerWindow_->ownedWindows_, this);
  ownerWindow_ = owner;
}

YControl* YControl::FindVisibleOwnedWindow() const noexcept {
  for (YControl* owned : ownedWindows_) {
    const YSize extent = owned->GetEffectiveExtent();
    if (owned->HasFlag(YControlFlag::WindowOpen) && extent.width > 0 && extent.height > 0 && owned->IsShown())
      return owned;
    if (YControl* deeper = owned->FindVisibleOwnedWindow()) return deeper;
  }
  return nullptr;
}

bool YControl::IsInputAllowed() const noexcept {
  const YControl* start = this;
  while (!start->HasFlag(YControlFlag::WindowOpen) && start->ownerWindow_ != nullptr) start = start->ownerWindow_;
  const YControl* deepest = nullptr;
  for (const YControl* c = start->FindVisibleOwnedWindow(); c != nullptr; c = c->FindVisibleOwnedWindow()) deepest = c;
  return deepest == nullptr || deepest == this;
}
