#include "gui/layout/YBorderLayout.h"

#include "gui/controls/YControl.h"
#include "gui/style/YStyle.h"

namespace {

YRect ScaledMargins(const YControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const YStyle* style = owner.GetStyle();
  if (style == nullptr) return {left, top, right, bottom};
  return {style->ScaleX(left), style->ScaleY(top), style->ScaleX(right), style->ScaleY(bottom)};
}

}  // namespace

void YBorderLayout::Measure(YControl& control, YLayoutMeasure& measure) {
  const YRect margins = ScaledMargins(control, left_, top_, right_, bottom_);
  measure.reservedWidth += margins.left + margins.right;
  measure.reservedHeight += margins.top + margins.bottom;
  measure.left += margins.left;
  measure.top += margins.top;
  measure.right += margins.right;
  measure.bottom += margins.bottom;
}

void YBorderLayout::Arrange(YRect& area, YControl& control, YRect) {
  const YRect margins = ScaledMargins(control, left_, top_, right_, bottom_);
  area.left += margins.left;
  area.top += margins.top;
  area.right -= margins.right;
  area.bottom -= margins.bottom;
}
