#include "gui/controls/YControl.h"

#include <algorithm>

namespace {

int32_t Extent(int64_t size) noexcept { return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX)); }

}  // namespace

void YHeadlessOperations::OnClose(YControl& control) { control.SetVisible(false); }
void YHeadlessOperations::AdoptStyleOf(YControl&, YControl&) {}
void YHeadlessOperations::UpdateLayoutTree(YControl&) {}

void YHeadlessOperations::PlaceWindowAt(YControl& control, YPoint point) {
  const YRect& r = control.GetWindowRect();
  const int64_t right = int64_t{point.x} + r.Width() - 1;
  const int64_t bottom = int64_t{point.y} + r.Height() - 1;
  control.SetWindowRect({point.x, point.y, static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                         static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX))});
}

void YHeadlessOperations::Show(YControl& control) { control.SetVisible(true); }
void YHeadlessOperations::ActivateWindow(YControl&) {}
// Without a window nothing is painted, so there is no dirty area to grow.
void YHeadlessOperations::InvalidateSelf(YControl&) {}
void YHeadlessOperations::Invalidate(YControl&) {}

YHeadlessOperations& YHeadlessOperations::Shared() noexcept {
  static YHeadlessOperations operations;
  return operations;
}

YControl::~YControl() {
  // Owned objects first: one may be a link that another object follows to this control (a menu
  // item's), and it must be cut before anything else of the control goes.
  tagged_.ReleaseAll();
}

int32_t YControl::GetPlacementWidth() const noexcept {
  const int32_t width = Extent(windowRect_.Width());
  return HasOuterFrame() ? std::max(width, outerWidth_) : width;
}

int32_t YControl::GetPlacementHeight() const noexcept {
  const int32_t height = Extent(windowRect_.Height());
  return HasOuterFrame() ? std::max(height, outerHeight_) : height;
}
