// The control base: where pointer input lands in the tree.
#include <vector>

#include "gui/controls/YControl.h"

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
