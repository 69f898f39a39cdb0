/*
 * Turns a value interval into pixels of a control's rectangle and fills it, either in one piece or
 * as evenly spaced segments. The interval becomes two fractions of the control's range, which are
 * checked, clamped and then rounded to whole steps by the painter for the chosen direction. Range
 * bar items take the same path once per zone, after the zone's colour has been picked. The bar's
 * description is filled once from the control and its style and is only read while painting.
 */
#include "gui/graph/YValueRangeBar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gui/controls/base/YControl.h"
#include "gui/drawers/base/YDrawer.h"
#include "gui/style/YStyle.h"
#include "model/graph/YRangeBarItem.h"

namespace {

// Longest bar, in pixels, that is still drawn; checked ahead of the segment loops, so it also
// bounds their number of passes.
constexpr int64_t kMostPixels = 9999;
constexpr double kLeastWidth = 1e-10;

// rint (halves to even) of a fraction 0..1 of n.
int64_t Steps(double fraction, int64_t n) noexcept { return static_cast<int64_t>(std::nearbyint(fraction * static_cast<double>(n))); }

// Callers compute in 64 bits so that products of step counts cannot overflow, and narrow only
// here.
YRect Rect(int64_t l, int64_t t, int64_t r, int64_t b) noexcept {
  return {static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
}

// Both ends snap to multiples of step from the left. With left 0, right 199, step 10 there are n =
// 19 steps; 0.25 and 0.75 round to 5 and 14, so segments start at 50, 60 and so on up to 140. The
// loops include the end, so equal ends still draw one segment.
void PaintHorizontal(const YRect& c, YDrawer& drawer, double a, double e, int32_t step, YColor colour) {
  const int64_t n = (int64_t{c.right} - c.left) / step;
  const int64_t ra = Steps(a, n);
  const int64_t rc = Steps(e, n);
  const int64_t s = c.left + ra * step;
  const int64_t end = c.left + rc * step;
  if (end - s > kMostPixels) return;
  if (step == 1) {
    drawer.FillRectangle(Rect(s, c.top, end, c.bottom), colour, kDrawAlphaBlend);
    return;
  }
  // A control whose max lies below its min reverses the fractions, which lands here.
  if (ra > rc) return;
  if (step == 2) {
    for (int64_t x = s; x <= end; x += 2)
      drawer.FillRectangle(Rect(x, std::min(c.top, c.bottom), x, std::max(c.top, c.bottom)), colour, kDrawAlphaBlend);
    return;
  }
  // Each segment ends at x + step - 2, one column short of the next one's start neighbour: 50 to
  // 58, then 60 to 68.
  const YColor shade = RangeBarShade(colour);
  for (int64_t x = s; x <= end; x += step)
    drawer.FillRectangleGradient(Rect(x, c.top, x + step - 2, c.bottom), colour, shade, 1, kDrawAlphaBlend);
}

// Values grow upwards, so steps count from the bottom and the interval's begin has the larger y.
// With top 0, bottom 99, step 4, n is 24; 0.25 and 0.5 become 6 and 12 steps, giving nearEnd 75
// and farEnd 51.
void PaintVertical(const YRect& c, YDrawer& drawer, double a, double e, int32_t step, YColor colour) {
  const int64_t n = (int64_t{c.bottom} - c.top) / step;
  const int64_t ra = Steps(a, n);
  const int64_t rc = Steps(e, n);
  const int64_t nearEnd = c.bottom - ra * step;
  const int64_t farEnd = c.bottom - rc * step;
  if (nearEnd - farEnd > kMostPixels) return;
  const int64_t l = std::min(c.left, c.right);
  const int64_t r = std::max(c.left, c.right);
  if (step == 1) {
    drawer.FillRectangle(Rect(c.left, farEnd, c.right, nearEnd), colour, kDrawAlphaBlend);
    return;
  }
  // Three rows per segment, the colour between two shades, and the fourth row left free: y = 51
  // fills 49 to 51, y = 55 fills 53 to 55.
  if (step == 4) {
    if (ra > rc) return;
    const YColor shade = RangeBarShade(colour);
    for (int64_t y = farEnd; y <= nearEnd; y += 4) {
      drawer.FillRectangle(Rect(l, y - 2, r, y - 2), shade, kDrawAlphaBlend);
      drawer.FillRectangle(Rect(l, y - 1, r, y - 1), colour, kDrawAlphaBlend);
      drawer.FillRectangle(Rect(l, y, r, y), shade, kDrawAlphaBlend);
    }
    return;
  }
  // Needs no test for reversed steps: farEnd then lies below nearEnd on screen and the loop does
  // not run.
  if (step == 2) {
    for (int64_t y = farEnd; y <= nearEnd; y += 2) drawer.FillRectangle(Rect(l, y, r, y), colour, kDrawAlphaBlend);
    return;
  }
  if (ra > rc) return;
  const YColor shade = RangeBarShade(colour);
  for (int64_t y = farEnd; y <= nearEnd; y += step)
    drawer.FillRectangleGradient(Rect(c.left, y - step + 2, c.right, y), colour, shade, 2, kDrawAlphaBlend);
}

// One zone's colour: the value colour for index 1, else the drawer's style colour, then the own one.
YColor ZoneColor(YDrawer& drawer, int32_t index, YColor own, YColor valueColour) {
  YColor style = valueColour;
  if (index != 1) drawer.GetColor(style, index);
  return ApplyRangeBarOwnColor(style, own);
}

// N must be at least the number of zones GetZones writes for this item type.
template <class Item, size_t N>
void PaintZones(const Item& item, const YValueRangeBarControl& bar, YDrawer& drawer, YColor valueColour) {
  if (item.enabled == 0) return;
  YRangeBarZone zones[N];
  const int32_t count = item.GetZones(zones);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t slot = zones[k].slot;
    // Colours go by the zone's slot, not by its place k in the list. The variable is fresh for
    // each zone because PaintValueRangeBar writes the reduced alpha back into it.
    YColor colour = ZoneColor(drawer, item.colorIndex[slot], item.ownColor[slot], valueColour);
    PaintValueRangeBar(bar, drawer, zones[k].begin, zones[k].end, colour);
  }
}

}  // namespace

YValueRangeBarControl ValueRangeBarOf(YControl& control, double min, double max, int32_t pitch, int32_t orientation) {
  YValueRangeBarControl bar;
  bar.min = min;
  bar.max = max;
  const YSize size = control.GetSize();
  // Right and bottom are inclusive: a 200 by 20 control gives {0, 0, 199, 19}.
  bar.rect = {0, 0, size.width - 1, size.height - 1};
  bar.pitch = pitch;
  bar.orientation = orientation;
  // Without a style both metrics stay 0, which means an unsegmented bar unless pitch is given.
  if (YStyle* style = control.GetStyle()) {
    YStyle* own = style->GetStyleForWindow(control);
    if (own == nullptr) own = style;
    bar.stylePitch = own->GetMetric(kMetricRangeBarPitch);
    bar.styleAlpha = own->GetMetric(kMetricRangeBarAlpha);
  }
  return bar;
}

// Example: 0xFF40A0FF has D = 255, scale 223, and becomes 0xFF378BDF. The scale never exceeds 223,
// so no component spills into its neighbour.
YColor RangeBarShade(YColor colour) noexcept {
  const uint32_t r = (colour >> 16) & 0xFF;
  const uint32_t g = (colour >> 8) & 0xFF;
  const uint32_t b = colour & 0xFF;
  const uint32_t d = std::max({r, g, b});
  const YColor alpha = colour & 0xFF000000u;
  if (d == 0) return alpha | 0x202020u;
  const uint32_t scale = d >= 128 ? d - 32 : d + 32;
  return alpha | ((r * scale / d) << 16) | ((g * scale / d) << 8) | (b * scale / d);
}

void PaintValueRangeBar(const YValueRangeBarControl& bar, YDrawer& drawer, double begin, double end, YColor& colour) {
  // The tolerance is absolute, in value units, whatever the control's range.
  if (end - 0.000001 < begin) return;
  // A range without width (or beyond the doubles) would turn every fraction into an infinity or
  // NaN on its way to a pixel column.
  const double width = bar.max - bar.min;
  if (!std::isfinite(width) || std::fabs(width) < kLeastWidth) return;
  double a = (begin - bar.min) / width;
  // Intervals wholly outside must go before the clamp, which would collapse them onto an end where
  // the segmented painters still draw one segment.
  if (a - 1e-10 > 1.0) return;
  double c = (end - bar.min) / width;
  // Negated so that a NaN end returns as well; a NaN begin passes the comparison above and needs
  // its own test.
  if (!(c > 1e-10)) return;
  if (std::isnan(a)) return;
  const YRect& r = bar.rect;
  // A square rectangle with orientation 0 counts as vertical.
  const bool horizontal =
      bar.orientation == 1 || (bar.orientation == 0 && int64_t{r.bottom} - r.top + 1 < int64_t{r.right} - r.left + 1);
  const int32_t pitch = std::max(bar.pitch > 0 ? bar.pitch : bar.stylePitch, 1);
  // Pitches below 2 are not scaled, so a plain bar stays plain at any scale. The lower bound of 1
  // keeps the step usable as a divisor.
  const int32_t step = pitch < 2 ? 1 : std::max(drawer.Scale2(pitch), 1);
  const uint32_t alpha = colour >> 24;
  // Multiplying by alpha + 1 keeps full opacity exact: 255 with 200 gives 200, 127 gives 100. A
  // segmented bar without a style alpha keeps its own. The caller's colour changes here even if
  // the painter then draws nothing.
  if (bar.styleAlpha > 0)
    colour = (colour & 0xFFFFFFu) | ((((alpha + 1) * (static_cast<uint32_t>(bar.styleAlpha) & 0xFFu)) >> 8) << 24);
  else if (step == 1)
    colour = (colour & 0xFFFFFFu) | ((((alpha + 1) * 200u) >> 8) << 24);
  a = std::clamp(a, 0.0, 1.0);
  c = std::clamp(c, 0.0, 1.0);
  if (horizontal)
    PaintHorizontal(r, drawer, a, c, step, colour);
  else
    PaintVertical(r, drawer, a, c, step, colour);
}

void PaintRangeBarItem(const YRangeBarItem& item, const YValueRangeBarControl& bar, YDrawer& drawer, YColor valueColour) {
  PaintZones<YRangeBarItem, 2>(item, bar, drawer, valueColour);
}

void PaintRangeBarItem(const YRangeBarItem3& item, const YValueRangeBarControl& bar, YDrawer& drawer,
                       YColor valueColour) {
  PaintZones<YRangeBarItem3, 3>(item, bar, drawer, valueColour);
}
