/*
 * Turns an area set and a view into placements ready for painting. When rows are inverted or
 * maximized, a first pass finds the span of rows in use. The main pass then gives each enabled
 * area its rectangle, colours and text until the output is full.
 */
#include "model/graph/YGraphAreaLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t AreaXPixel(double p, const YGraphView& view) noexcept {
  const double span = view.zoomXMax - view.zoomXMin;
  // With zoom 0.25 to 0.75 on a plot from 0 to 1000, p = 0.5 gives 500 and p = 1 gives 1500:
  // results are not cut to the plot.
  const double x = view.plot.left + (p - view.zoomXMin) * (static_cast<double>(view.plot.right) - view.plot.left) / span;
  if (!std::isfinite(x)) return view.plot.left;
  // Bounded first, since converting a double outside the range of int32_t is undefined.
  return static_cast<int32_t>(std::clamp(x, -1e9, 1e9));
}

YColor WithAlpha(YColor colour, uint32_t alpha) noexcept { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

}  // namespace

int32_t LayoutGraphAreas(const YGraphAreaSet& areas, const YGraphView& view, YColor styleColor, double sizeScale,
                         const YTextWidth& textWidth, YGraphAreaPlacement* out, int32_t capacity) {
  const int32_t count = areas.Count();
  if (count == 0 || capacity <= 0) return 0;
  const uint32_t fillAlpha = static_cast<uint32_t>(static_cast<int64_t>(std::clamp(areas.Alpha, 0.0, 1.0) * 255.0)) & 0xFFu;
  const uint32_t outlineAlpha =
      static_cast<uint32_t>(static_cast<int64_t>(std::clamp(areas.BorderAlpha, 0.0, 1.0) * 255.0)) & 0xFFu;
  double pitch = areas.RowHeight * (std::isfinite(sizeScale) ? sizeScale : 1.0);
  int32_t lo = 0;
  int32_t hi = 0;
  if (areas.InvertRows || areas.MaximizeRows) {
    bool any = false;
    for (int32_t i = 0; i < count; ++i) {
      const YGraphArea& a = areas[i];
      if (!a.IsEnabled()) continue;
      // The first enabled area seeds both ends, so row 0 does not count unless it is used. hi is
      // exclusive: row 2 with height 3 gives 5.
      lo = any ? std::min(lo, a.Row) : a.Row;
      hi = any ? std::max(hi, a.Row + a.Height) : a.Row + a.Height;
      any = true;
    }
    if (!any) return 0;
    if (areas.MaximizeRows && hi > lo) pitch = static_cast<double>(view.plot.bottom - view.plot.top) / (hi - lo);
  }
  const double base = areas.FromTop ? view.plot.top : view.plot.bottom;
  const double step = areas.FromTop ? -pitch : pitch;
  int32_t n = 0;
  for (int32_t i = 0; i < count && n < capacity; ++i) {
    const YGraphArea& a = areas[i];
    if (!a.IsEnabled()) continue;
    int32_t row = a.Row;
    // Mirrors within lo to hi: with rows 0 to 4 in use, row 1 of height 1 moves to 0 + 4 - 1 - 1 =
    // 2.
    if (areas.InvertRows) row = lo + hi - a.Height - a.Row;
    if (areas.MaximizeRows) row -= lo;
    YGraphAreaPlacement& p = out[n++];
    p.index = i;
    const int32_t xa = AreaXPixel(a.Min.GetNormalized(), view);
    const int32_t xb = AreaXPixel(a.Max.GetNormalized(), view);
    // Each edge is rounded from its own row number, so adjoining rows share the same pixel edge
    // without gap or overlap.
    const int32_t ya = static_cast<int32_t>(std::lround(row * step));
    const int32_t yb = static_cast<int32_t>(std::lround((row + a.Height) * step));
    p.rect = {std::min(xa, xb), static_cast<int32_t>(base) - std::max(ya, yb), std::max(xa, xb),
              static_cast<int32_t>(base) - std::min(ya, yb)};
    const uint32_t alpha = a.Color >> 24;
    // Adding 1 lets alpha 255 keep fillAlpha exactly; alpha 100 with fillAlpha 127 gives 101 * 127
    // >> 8 = 50.
    p.fill = WithAlpha(a.Color, ((alpha + 1) * fillAlpha) >> 8);
    // 32768 is 128 << 8, so this holds when the fill alpha above is at least 128.
    if ((alpha + 1) * fillAlpha >= 32768) {
      const uint32_t r = (a.Color >> 16) & 0xFFu, g = (a.Color >> 8) & 0xFFu, b = a.Color & 0xFFu;
      const uint32_t luminance = (19595 * r + 38469 * g + 7471 * b) >> 16;  // 0.299 R + 0.587 G + 0.114 B
      p.contrast = WithAlpha(luminance < 128 ? 0xFFFFFFu : 0x000000u, fillAlpha);
    } else {
      p.contrast = styleColor;
    }
    p.outline = WithAlpha(p.contrast, (((p.contrast >> 24) + 1) * outlineAlpha) >> 8);
    const YRect& r = p.rect;
    const int32_t blank = a.Name.Find(YString(" "));
    // Measures just the text before the first blank; a name without a blank counts as not fitting.
    const bool fits = blank >= 0 && textWidth.measure != nullptr &&
                      textWidth.measure(a.Name.Substring(0, blank), textWidth.context) <= r.right - r.left - 1;
    p.split = !fits;
    if (fits) {
      p.textRect = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      p.text = a.Name;
    } else {
      // Widened equally on both sides, so the centre stays that of the area.
      p.textRect = {r.left - 999, r.top + 1, r.right + 999, r.bottom - 1};
      p.text = a.Name;
      p.text.ReplaceChar(u' ', u'\n');
    }
  }
  return n;
}

int32_t LayoutGraphAreas(const YGraphAreaSet& areas, const YGraphSurface& surface, YColor styleColor,
                         const YTextWidth& textWidth, YGraphAreaPlacement* out, int32_t capacity) {
  const double scale = surface.ScaleLength(1000) / 1000.0;
  return LayoutGraphAreas(areas, surface.GetView(), styleColor, scale, textWidth, out, capacity);
}
