#include "gui/layout/YLinearLayout.h"

#include <algorithm>

#include "gui/controls/YControl.h"

YSize YLinearLayout::GetNaturalSize() const noexcept {
  int64_t along = 0;
  int32_t across = 0;
  const bool row = direction_ == YDirection::Horizontal;
  for (const YControl* control : GetControls()) {
    if (!control->IsVisible()) continue;
    const YSize size = control->GetLayoutMeasureSize();
    along += row ? size.width : size.height;
    across = std::max(across, row ? size.height : size.width);
  }
  const int32_t length = static_cast<int32_t>(std::min<int64_t>(along, 0x7FFFFFFF));
  return row ? YSize{length, across} : YSize{across, length};
}

void YLinearLayout::Measure(YControl&, YLayoutMeasure& measure) {
  const YSize size = GetNaturalSize();
  measure.contentWidth = std::max(measure.contentWidth, size.width);
  measure.contentHeight = std::max(measure.contentHeight, size.height);
}

void YLinearLayout::Arrange(YRect& area, YControl&, YRect) {
  const bool row = direction_ == YDirection::Horizontal;
  int32_t at = row ? area.left : area.top;
  int32_t across = 0;
  for (YControl* control : GetControls()) {
    if (!control->IsVisible()) continue;
    const YSize size = control->GetLayoutMeasureSize();
    if (row)
      control->ApplySizePolicy({at, area.top, at + size.width - 1, area.top + size.height - 1});
    else
      control->ApplySizePolicy({area.left, at, area.left + size.width - 1, at + size.height - 1});
    at += row ? size.width : size.height;
    across = std::max(across, row ? size.height : size.width);
  }
  if (row)
    area.top += across;
  else
    area.left += across;
}
