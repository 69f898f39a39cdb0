/*
 * Cuts a strip off one side of the area, stacks the visible children along it and hands on the
 * rest. Arrange and Measure share one sequence: find the thickness from the visible children, run
 * the stack measure for that thickness, then place the children or add to the totals. A single
 * plastic child needs a step before that, since its thickness follows from the strip's length;
 * Arrange takes that length from the rectangle, MeasureMinimum from the owner's minimum client
 * size.
 */
#include "gui/layout/YSideLayout.h"

#include <algorithm>

#include "core/system/YException.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/layout/YSizeMeasure.h"
#include "gui/style/YStyle.h"

void YSideLayout::ReadChildProperties(YControl& child, const YXMLItem& element) {
  int32_t space = child.GetLayoutSpace();
  layout_detail::ReadLayoutInt(element, "space", space);
  child.SetLayoutSpace(space);
}

YControl* YSideLayout::GetLonePlasticControl() const noexcept {
  // The count includes hidden controls, so a hidden second one already rules out the lone case.
  if (GetControls().size() != 1) return nullptr;
  YControl* child = GetControls().front();
  return child->HasFlag(YControlFlag::Plastic) && child->IsVisible() ? child : nullptr;
}

void YSideLayout::CheckDirection() const {
  // The constructor stores the direction unchecked, so it is tested here before a strip is
  // measured or placed.
  if (direction_ < kLeft || direction_ > kBottom) throw YException(YString("Invalid side-layout direction."), 0);
}

YRect YSideLayout::Arrange(YRect& rect, YControl&) {
  if (GetControls().empty()) return rect;
  // The new minimum size must be stored before the thickness loop below measures the control. An
  // invalid direction takes neither branch, leaves the minimum as it was and throws at
  // CheckDirection.
  if (YControl* lone = GetLonePlasticControl()) {
    const YStyle& style = lone->GetLayoutStyle();
    YSize minimum = lone->GetMinimumSize();
    if (IsHorizontalStrip())
      minimum.height = style.GetOuterLength(
          *lone, 1, lone->ComputePlasticSize(style.GetInnerLength(*lone, 0, rect.right - rect.left + 1), YPlasticAxis::X));
    else if (direction_ == kLeft || direction_ == kRight)
      minimum.width = style.GetOuterLength(
          *lone, 0, lone->ComputePlasticSize(style.GetInnerLength(*lone, 1, rect.bottom - rect.top + 1), YPlasticAxis::Y));
    lone->SetMinimumSize(minimum);
  }
  CheckDirection();
  const bool across = IsHorizontalStrip();
  int32_t thickness = 0;
  bool anyVisible = false;
  for (const YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    anyVisible = true;
    thickness = std::max(thickness, across ? gNaturalSizeMeasure.GetHeight(*child) : gNaturalSizeMeasure.GetWidth(*child));
  }
  // A strip with nothing to show takes no gap either, so the next layout gets the full area.
  if (!anyVisible) return rect;
  const StackSums sums =
      across ? StackMeasureRow(thickness, gNaturalSizeMeasure) : StackMeasureColumn(thickness, gNaturalSizeMeasure);
  if (thickness <= 0) return rect;
  const int32_t gap = GetGap();
  YRect strip = rect;
  // Edges are inclusive: with left 0 and thickness 20 the strip ends at 19, and with gap 4 the
  // remaining area then starts at 24.
  switch (direction_) {
    case kLeft: strip.right = rect.left + thickness - 1; break;
    case kRight: strip.left = rect.right - thickness + 1; break;
    case kTop: strip.bottom = rect.top + thickness - 1; break;
    default: strip.top = rect.bottom - thickness + 1; break;
  }
  if (across)
    StackArrangeRow(strip, sums.fixedSum + sums.plasticFixedSum, sums.ratioSum);
  else
    StackArrangeColumn(strip, sums.fixedSum + sums.plasticFixedSum, sums.ratioSum);
  // Shrinks the caller's rectangle too, since rect is a reference; the strip is a copy, so the
  // children keep their place.
  switch (direction_) {
    case kLeft: rect.left += thickness + gap; break;
    case kRight: rect.right -= thickness + gap; break;
    case kTop: rect.top += thickness + gap; break;
    default: rect.bottom -= thickness + gap; break;
  }
  return rect;
}

void YSideLayout::Measure(YControl&, MeasureTotals& totals, const YSizeMeasure& measure) {
  if (GetControls().empty()) return;
  CheckDirection();
  const bool across = IsHorizontalStrip();
  int32_t thickness = 0;
  bool anyVisible = false;
  for (const YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    anyVisible = true;
    thickness = std::max(thickness, across ? measure.GetHeight(*child) : measure.GetWidth(*child));
  }
  if (!anyVisible) return;
  const StackSums sums = across ? StackMeasureRow(thickness, measure) : StackMeasureColumn(thickness, measure);
  if (thickness <= 0) return;
  const int32_t gap = GetGap();
  const int32_t fixedTotal = sums.fixedSum + sums.plasticFixedSum;
  if (!across) {
    const int32_t length = StackMinColumnLength(fixedTotal, sums.ratioSum, measure);
    totals.usedX += thickness + gap;
    // needX may go negative here, and the next line reads the shortfall before it is clamped to 0.
    // With thickness 30 and gap 5, a needX of 0 becomes -35 and the recorded gap is 5; 33 becomes
    // -2 and records 2; 50 leaves 15 and records 0, because the remaining area is then in use.
    totals.needX -= thickness + gap;
    (direction_ == kLeft ? totals.gapLeft : totals.gapRight) = std::max(0, std::min(-totals.needX, gap));
    // Only the crossing sides are cleared; a gap left by a strip on the opposite side stays.
    totals.gapTop = totals.gapBottom = 0;
    totals.needX = std::max(totals.needX, 0);
    totals.needY = std::max(totals.needY, length);
    return;
  }
  int32_t extra = 0;
  if (sums.ratioSum > 0)
    for (const YControl* child : GetControls()) {
      const int32_t ratio = child->GetLayoutRatio().width;
      if (!child->IsVisible() || child->HasFlag(YControlFlag::Plastic) || ratio <= 0) continue;
      // The length at which this child's share reaches its width: width 40 with ratio 2 of 3 needs
      // 60.
      extra = std::max(extra, layout_detail::MulDivSaturated(measure.GetWidth(*child), sums.ratioSum, ratio));
    }
  totals.usedY += thickness + gap;
  totals.needY -= thickness + gap;
  totals.gapLeft = totals.gapRight = 0;
  (direction_ == kTop ? totals.gapTop : totals.gapBottom) = std::max(0, std::min(-totals.needY, gap));
  totals.needY = std::max(totals.needY, 0);
  // Summed in 64 bits because extra may already be saturated at the 32-bit maximum. With
  // fixedTotal 50, gap 5 and extra 60, the row needs 105.
  totals.needX = std::max({0, totals.needX, layout_detail::SaturateToInt32(static_cast<int64_t>(fixedTotal) - gap + extra)});
}

void YSideLayout::MeasureMinimum(YControl& owner, MeasureTotals& totals) {
  if (YControl* lone = GetLonePlasticControl()) {
    const YStyle& ownerStyle = owner.GetLayoutStyle();
    const YStyle& style = lone->GetLayoutStyle();
    // No rectangle exists in this pass, so the owner's minimum client size, scaled by the owner's
    // style, stands in for the strip's length.
    const YSize client = owner.GetMinimumClientSize();
    YSize minimum = lone->GetMinimumSize();
    if (direction_ == kLeft || direction_ == kRight)
      minimum.width = style.GetOuterLength(
          *lone, 0, lone->ComputePlasticSize(style.GetInnerLength(*lone, 1, ownerStyle.ScaleY(client.height)), YPlasticAxis::Y));
    else
      minimum.height = style.GetOuterLength(
          *lone, 1, lone->ComputePlasticSize(style.GetInnerLength(*lone, 0, ownerStyle.ScaleX(client.width)), YPlasticAxis::X));
    lone->SetMinimumSize(minimum);
  }
  // Must follow the update above, so that the lone control is measured with its new minimum size.
  Measure(owner, totals, gRatioSizeMeasure);
}

uint8_t YSideLayout::GetResizableFlags() const {
  // Answers 0 for an invalid direction where Arrange and Measure would throw.
  if (direction_ < kLeft || direction_ > kBottom) return 0;
  const bool across = IsHorizontalStrip();
  for (YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    if (across ? child->GetLayoutRatio().width <= 0 : child->GetLayoutRatio().height <= 0) continue;
    // One growing child is enough, and only the axis along the strip is reported: a left strip can
    // return 2 but not 1, so its thickness never counts as resizable.
    if ((child->GetResizableAxes() & (across ? 1 : 2)) != 0) return across ? 1 : 2;
  }
  return 0;
}
