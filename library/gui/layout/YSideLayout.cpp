#include "gui/layout/YSideLayout.h"

#include <algorithm>

#include "gui/controls/YControl.h"

void YSideLayout::Measure(YControl&, YLayoutMeasure& measure) {
  int32_t along = 0;
  int32_t depth = 0;
  for (const YControl* control : GetControls()) {
    if (!control->IsVisible()) continue;
    const YSize size = control->GetLayoutMeasureSize();
    along += IsHorizontalStrip() ? size.width : size.height;
    depth = std::max(depth, IsHorizontalStrip() ? size.height : size.width);
  }
  if (IsHorizontalStrip()) {
    measure.reservedHeight += depth;
    measure.contentWidth = std::max(measure.contentWidth, along);
  } else {
    measure.reservedWidth += depth;
    measure.contentHeight = std::max(measure.contentHeight, along);
  }
}

void YSideLayout::Arrange(YRect& area, YControl&, YRect) {
  int32_t depth = 0;
  for (const YControl* control : GetControls()) {
    if (!control->IsVisible()) continue;
    const YSize size = control->GetLayoutMeasureSize();
    depth = std::max(depth, IsHorizontalStrip() ? size.height : size.width);
  }
  if (depth == 0) return;
  YRect strip = area;
  switch (direction_) {
    case kLeft: strip.right = area.left + depth - 1; area.left += depth; break;
    case kRight: strip.left = area.right - depth + 1; area.right -= depth; break;
    case kTop: strip.bottom = area.top + depth - 1; area.top += depth; break;
    default: strip.top = area.bottom - depth + 1; area.bottom -= depth; break;
  }
  int32_t next = IsHorizontalStrip() ? strip.left : strip.top;
  for (YControl* control : GetControls()) {
    if (!control->IsVisible()) continue;
    const YSize size = control->GetLayoutMeasureSize();
    YRect cell = strip;
    if (IsHorizontalStrip()) {
      cell.left = next;
      cell.right = next + size.width - 1;
      next += size.width;
    } else {
      cell.top = next;
      cell.bottom = next + size.height - 1;
      next += size.height;
    }
    control->ApplySizePolicy(cell);
  }
}
