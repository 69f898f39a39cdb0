/*
 * Stacks the visible children along one axis across the whole rectangle and reports the size that
 * takes. Arrange and Measure both run the base's stack measure first, because it sizes the plastic
 * children and yields the sums that placing and the length calculation need. Arrange uses natural
 * sizes, while Measure uses whichever measure the caller passes.
 */
#include "gui/layout/YLinearLayout.h"

#include <algorithm>

#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/layout/YSizeMeasure.h"

void YLinearLayout::ReadChildProperties(YControl& child, const YXMLItem& element) {
  int32_t space = child.GetLayoutSpace();
  layout_detail::ReadLayoutInt(element, "space", space);
  child.SetLayoutSpace(space);
}

YRect YLinearLayout::Arrange(YRect& rect, YControl&) {
  if (GetControls().empty()) return {};
  if (direction_ == kVertical) {
    // Rectangle edges are inclusive, so 0 to 99 is 100 wide.
    const StackSums sums = StackMeasureColumn(rect.right - rect.left + 1, gNaturalSizeMeasure);
    if (sums.visible > 0) StackArrangeColumn(rect, sums.fixedSum + sums.plasticFixedSum, sums.ratioSum);
  } else {
    const StackSums sums = StackMeasureRow(rect.bottom - rect.top + 1, gNaturalSizeMeasure);
    if (sums.visible > 0) StackArrangeRow(rect, sums.fixedSum + sums.plasticFixedSum, sums.ratioSum);
  }
  return {};
}

void YLinearLayout::Measure(YControl&, MeasureTotals& totals, const YSizeMeasure& measure) {
  if (GetControls().empty()) return;
  int32_t maxW = 0;
  int32_t maxH = 0;
  bool anyVisible = false;
  for (const YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    anyVisible = true;
    maxW = std::max(maxW, measure.GetWidth(*child));
    maxH = std::max(maxH, measure.GetHeight(*child));
  }
  if (anyVisible) {
    const int32_t gap = GetGap();
    if (direction_ == kVertical) {
      const StackSums sums = StackMeasureColumn(maxW, measure);
      const int32_t length =
          StackMinColumnLength(sums.plasticFlexibleSum + sums.fixedSum + sums.plasticFixedSum, sums.ratioSum, measure);
      totals.usedX += maxW + gap;
      // needX is what is still needed beyond usedX: with needX 100, maxW 60 and gap 5, usedX grows
      // by 65 and needX falls to 35, so the total stays 100.
      totals.needX = std::max(0, totals.needX - (maxW + gap));
      totals.needY = std::max(totals.needY, length);
    } else {
      const StackSums sums = StackMeasureRow(maxH, measure);
      const int32_t fixedTotal = sums.plasticFlexibleSum + sums.fixedSum + sums.plasticFixedSum;
      int32_t extra = 0;
      if (sums.ratioSum > 0)
        for (const YControl* child : GetControls()) {
          const int32_t ratio = child->GetLayoutRatio().width;
          if (!child->IsVisible() || child->HasFlag(YControlFlag::Plastic) || ratio <= 0) continue;
          // The row must be long enough for the child's share to reach its width: width 30 with
          // ratio 1 of 3 needs 90. The largest demand covers the others, hence a maximum and not a
          // sum.
          extra = std::max(extra, layout_detail::MulDivSaturated(measure.GetWidth(*child), sums.ratioSum, ratio));
        }
      totals.usedY += maxH + gap;
      totals.needY = std::max(0, totals.needY - (maxH + gap));
      totals.needX = std::max({0, totals.needX, layout_detail::SaturateToInt32(static_cast<int64_t>(fixedTotal) - gap + extra)});
    }
  }
  // Also reached with no visible child, which drops the gaps earlier layouts recorded; an empty
  // list has returned before this and keeps them.
  totals.gapLeft = totals.gapTop = totals.gapRight = totals.gapBottom = 0;
}

uint8_t YLinearLayout::GetResizableFlags() const {
  uint8_t flags = 0;
  for (YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    const uint8_t own = child->GetResizableAxes();
    // Both axes are tested whatever the direction: axes 3 with ratio (1, 0) give 1.
    if (child->GetLayoutRatio().width > 0) flags |= own & 1;
    if (child->GetLayoutRatio().height > 0) flags |= own & 2;
  }
  return flags;
}
