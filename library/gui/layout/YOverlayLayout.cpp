/*
 * Gives the whole area to the first visible child in list order. Measuring takes the largest
 * child, so the owner's need is raised to a maximum and not summed, and hidden children count
 * while measureHidden_ is set.
 */
#include "gui/layout/YOverlayLayout.h"

#include <algorithm>

#include "gui/controls/base/YControl.h"
#include "gui/layout/YSizeMeasure.h"
#include "gui/style/YStyle.h"

YRect YOverlayLayout::Arrange(YRect& rect, YControl&) {
  for (YControl* child : GetControls()) {
    if (!child->IsVisible()) continue;
    child->ApplySizePolicy(rect);
    return {};
  }
  // With no visible child the area passes untouched to the next layout.
  return rect;
}

void YOverlayLayout::Measure(YControl&, MeasureTotals& totals, const YSizeMeasure& measure) {
  // Heights get a loop of their own because a plastic child's width below depends on the final
  // maximum.
  int32_t maxH = 0;
  for (const YControl* child : GetControls())
    if (measureHidden_ || child->IsVisible()) maxH = std::max(maxH, measure.GetHeight(*child));
  int32_t maxW = 0;
  for (YControl* child : GetControls()) {
    if (!measureHidden_ && !child->IsVisible()) continue;
    if (!child->HasFlag(YControlFlag::Plastic)) {
      maxW = std::max(maxW, measure.GetWidth(*child));
      continue;
    }
    // A plastic child is as wide as it needs to be at the tallest child's height.
    const YStyle& style = child->GetLayoutStyle();
    maxW = std::max(maxW, style.GetOuterLength(*child, 0,
                                               child->ComputePlasticSize(style.GetInnerLength(*child, 1, maxH), YPlasticAxis::Y)));
  }
  totals.needX = std::max(totals.needX, maxW);
  totals.needY = std::max(totals.needY, maxH);
  totals.gapLeft = totals.gapTop = totals.gapRight = totals.gapBottom = 0;
}

uint8_t YOverlayLayout::GetResizableFlags() const {
  uint8_t flags = 0;
  for (YControl* child : GetControls())
    if (measureHidden_ || child->IsVisible()) flags |= child->GetResizableAxes();
  return flags;
}
