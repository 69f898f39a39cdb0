// The span writers: one column (or row) of pixels painted in one draw mode at coverage 255, that is
// at weight = the colour's alpha, cut once to the target's clip rectangle and then written without
// further tests. The rectangle outline paints its sides with them.
//
//   PaintVerticalSpanInvert(target, 10, 40, 3, colour);   // column 10, rows 3 to 40, clipped
//
// A vertical writer does nothing when x lies outside the clip's columns; otherwise it takes its two
// end rows in either order and paints from the smaller to the larger, top to bottom, limited to the
// clip's rows. PaintHorizontalSpanDecContrast is the same with rows and columns exchanged. Each
// pixel gets exactly the named shape operator's result (PaintPixelInvert and so on). Overlay has no
// writer here: YBitmap::PaintVerticalLine is that mode's column at coverage 255. A paletted or empty
// target is left alone; the change flag is never set. Nothing allocates or throws.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YBlitOperators.h"

void PaintVerticalSpanModulate(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanInvert(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanAverage(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanMin(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanMax(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanDifference(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanDecContrast(YBitmap& target, int32_t x, int32_t y0, int32_t y1, const YColor& colour) noexcept;
void PaintVerticalSpanLightenByContrast(YBitmap& target, int32_t x, int32_t y0, int32_t y1,
                                        const YColor& colour) noexcept;
void PaintVerticalSpanDarkenByContrast(YBitmap& target, int32_t x, int32_t y0, int32_t y1,
                                       const YColor& colour) noexcept;
void PaintHorizontalSpanDecContrast(YBitmap& target, int32_t x0, int32_t y, int32_t x1, const YColor& colour) noexcept;

// ---- the runs behind the writers and the outline loops: ranges already inside the clip ----
namespace span_detail {

// Every pixel of row y from column first to last (first > last: none) combined by the mode's
// operator at weight w; the operator is inlined, so what depends only on the colour leaves the loop.
template <YDrawMode Mode>
void BlendRowRun(YBitmap& target, int32_t y, int32_t first, int32_t last, uint32_t colour, int32_t w) noexcept {
  uint32_t* const row = target.Pixels() + int64_t{y} * target.Width();
  for (int64_t x = first; x <= last; ++x) row[x] = BlitOperator<Mode>(colour, row[x], w);
}

// The same down column x from row first to last.
template <YDrawMode Mode>
void BlendColumnRun(YBitmap& target, int32_t x, int32_t first, int32_t last, uint32_t colour, int32_t w) noexcept {
  if (first > last) return;
  const int64_t stride = target.Width();
  uint32_t* p = target.Pixels() + int64_t{first} * stride + x;
  for (int64_t y = first; y <= last; ++y, p += stride) *p = BlitOperator<Mode>(colour, *p, w);
}

// A vertical writer's body: x tested and the ends ordered and cut to the clip once.
template <YDrawMode Mode>
void VerticalSpan(YBitmap& target, int32_t x, int32_t y0, int32_t y1, uint32_t colour) noexcept {
  const YRect& clip = target.GetClipRect();
  if (target.Pixels() == nullptr || x < clip.left || x > clip.right) return;
  const int32_t first = std::max(std::min(y0, y1), clip.top);
  const int32_t last = std::min(std::max(y0, y1), clip.bottom);
  BlendColumnRun<Mode>(target, x, first, last, colour, static_cast<int32_t>(colour >> 24));
}

}  // namespace span_detail
