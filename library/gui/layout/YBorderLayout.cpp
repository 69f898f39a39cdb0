/*
 * Insets the area passed along the owner's layouts by four margins scaled with the owner's style,
 * and adds the same margins to the measured totals. Margins are stored unscaled and scaled at each
 * use.
 */
#include "gui/layout/YBorderLayout.h"

#include <algorithm>

#include "core/settings/YXMLItem.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayoutSupport.h"
#include "gui/style/YStyle.h"

void YBorderLayout::ReadProperties(const YXMLItem& element) {
  YLayout::ReadProperties(element);
  layout_detail::ReadLayoutInt(element, "x1", left_);
  layout_detail::ReadLayoutInt(element, "y1", top_);
  layout_detail::ReadLayoutInt(element, "x2", right_);
  // Must stand between the reads of y1 and y2: y1 = 4 without y2 gives a bottom of 4, replacing
  // the constructor's value.
  bottom_ = top_;
  layout_detail::ReadLayoutInt(element, "y2", bottom_);
}

void YBorderLayout::AddControlNoSpace(YControl&) {}

YRect YBorderLayout::Arrange(YRect& rect, YControl& owner) {
  const YStyle& style = owner.GetLayoutStyle();
  rect.left += style.ScaleX(left_);
  rect.top += style.ScaleY(top_);
  // Compares with the left already moved. Edges 0 to 9 with scaled margins of 8 give left 8 and
  // right 8, one pixel. The caller's rect is changed as well as returned.
  rect.right = std::max(rect.left, rect.right - style.ScaleX(right_));
  rect.bottom = std::max(rect.top, rect.bottom - style.ScaleY(bottom_));
  return rect;
}

void YBorderLayout::Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure&) {
  const YStyle& style = owner.GetLayoutStyle();
  const int32_t gap = GetControls().empty() ? 0 : GetGap();
  const int32_t across = style.ScaleX(left_ + right_);
  // The vertical margins scale with the x factor too: the documented measure, kept so that
  // minimum sizes stay what existing descriptions were tuned to.
  const int32_t down = style.ScaleX(top_ + bottom_);
  totals.usedY += down + gap;
  totals.needY = std::max(0, totals.needY - (down + gap));
  totals.needX = std::max(totals.needX, across);
  totals.usedX += across + gap;
  totals.needX = std::max(0, totals.needX - (across + gap));
  totals.needY = std::max(totals.needY, down);
  totals.gapLeft = totals.gapTop = totals.gapRight = totals.gapBottom = 0;
}
