/*
 * Binds each named writer to one draw mode at compile time, so no pixel loop tests the mode. The
 * column writers go through VerticalSpan, which clips once; the row writer clips for itself and
 * hands its range to BlendRowRun. The runs below them test no bounds, so the cut has to come
 * first.
 */
#include "gui/drawers/shapes/YSpanWriters.h"

using span_detail::VerticalSpan;

void PaintVerticalSpanModulate(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawModulate>(t, x, y0, y1, c);
}
void PaintVerticalSpanInvert(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawInvert>(t, x, y0, y1, c);
}
void PaintVerticalSpanAverage(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawAverage>(t, x, y0, y1, c);
}
void PaintVerticalSpanMin(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawMin>(t, x, y0, y1, c);
}
void PaintVerticalSpanMax(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawMax>(t, x, y0, y1, c);
}
void PaintVerticalSpanDifference(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawDifference>(t, x, y0, y1, c);
}
void PaintVerticalSpanDecContrast(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawDecContrast>(t, x, y0, y1, c);
}
void PaintVerticalSpanLightenByContrast(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawLightenByContrast>(t, x, y0, y1, c);
}
void PaintVerticalSpanDarkenByContrast(YBitmap& t, int32_t x, int32_t y0, int32_t y1, const YColor& c) noexcept {
  VerticalSpan<kDrawDarkenByContrast>(t, x, y0, y1, c);
}

void PaintHorizontalSpanDecContrast(YBitmap& t, int32_t x0, int32_t y, int32_t x1, const YColor& c) noexcept {
  const YRect& clip = t.GetClipRect();
  if (t.Pixels() == nullptr || y < clip.top || y > clip.bottom) return;
  // Ends are ordered, then cut: 40 and 3 against clip columns 10 to 30 give 10 and 30. A span
  // wholly outside, 35 to 40, gives first 35 and last 30, which BlendRowRun's loop treats as
  // empty.
  const int32_t first = std::max(std::min(x0, x1), clip.left);
  const int32_t last = std::min(std::max(x0, x1), clip.right);
  // Coverage 255 leaves the weight equal to alpha: ((128 + 1) x 255) >> 8 is 128.
  span_detail::BlendRowRun<kDrawDecContrast>(t, y, first, last, c, static_cast<int32_t>(c >> 24));
}
