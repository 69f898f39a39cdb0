// The one anti-aliased line walk of the raster core, shared by the drawer's sub-pixel lines (one
// pixel operator per draw mode), YBitmap::DrawAntialiasedLine (its own blend) and
// YAlphaMask::AddLine (a saturating add): they differ only in what a covered pixel receives.
//
//   struct Count { int64_t stride = 10; int n = 0; void Cover(int64_t, uint32_t) { ++n; } } count;
//   YPointF a{2.5, 5.0}, b{6.5, 5.0};
//   WalkAntialiasedLine(YRect{0, 0, 9, 9}, a, b, count);   // a and b clipped in place
//
// The segment is clipped once (ClipLineToRect against the clip's bounds as doubles), then sampled
// one pixel of length apart from the left end; within about 0.06 degrees of vertical (|x step| below
// 0.001) from the end with the smaller y instead, so a line gives the same pixels whichever way it is
// drawn. Each sample at (x, y) is shared among its four pixels by weights out of 65280 from the
// truncated eighths of 255 of its fractions: (ix + 1, iy + 1), (ix + 1, iy), (ix, iy + 1), (ix, iy),
// in that order. A weight below 256, or a pixel outside the clip (bounds inclusive), is skipped; the
// sink's Cover(index, weight) gets every other one, index = y x sink.stride + x. One division per
// segment, nothing allocated.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YLineClipping.h"
#include "core/image/YRect.h"

namespace line_walk {

// Clip results that are not finite (ends that are not numbers, products beyond the double range) or
// that lie off the rectangle by more than rounding mean nothing to draw: every comparison with a
// non-number is false, so such an end passes the clip's tests, and the walk would then run without
// end or convert a non-number to an integer.
inline bool UsableClipResult(const YPointF& p, double left, double top, double right, double bottom) noexcept {
  constexpr double kRounding = 1e-6;
  return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= left - kRounding && p.x <= right + kRounding &&
         p.y >= top - kRounding && p.y <= bottom + kRounding;
}

// The four pixels of the sample (x, y) in their fixed order; the sink's stride turns a pixel into
// its index.
template <class Sink>
inline void CoverSample(const YRect& clip, double x, double y, Sink& sink) noexcept {
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  const auto fx = static_cast<uint32_t>(static_cast<int32_t>((x - ix) * 255) & 255);
  const auto fy = static_cast<uint32_t>(static_cast<int32_t>((y - iy) * 255) & 255);
  const uint32_t weight[4] = {(fx + 1) * fy, (fx + 1) * (255 - fy), (256 - fx) * fy, (256 - fx) * (255 - fy)};
  const int64_t stride = sink.stride;
  if (ix >= clip.left && ix < clip.right && iy >= clip.top && iy < clip.bottom) {
    // All four inside: the commonest case, without a test per pixel.
    const int64_t at = int64_t{iy} * stride + ix;
    const int64_t index[4] = {at + stride + 1, at + 1, at + stride, at};
    for (int i = 0; i < 4; ++i) {
      if (weight[i] >= 256) sink.Cover(index[i], weight[i]);
    }
    return;
  }
  const int64_t px[4] = {int64_t{ix} + 1, int64_t{ix} + 1, ix, ix};
  const int64_t py[4] = {int64_t{iy} + 1, iy, int64_t{iy} + 1, iy};
  for (int i = 0; i < 4; ++i) {
    if (weight[i] >= 256 && px[i] >= clip.left && px[i] <= clip.right && py[i] >= clip.top && py[i] <= clip.bottom)
      sink.Cover(py[i] * stride + px[i], weight[i]);
  }
}

}  // namespace line_walk

// Walks p0-p1 (clipped in place: callers that keep their points hand copies) into sink. Nothing is
// walked when the clip is degenerate, the segment misses it, or an end is not a finite number.
template <class Sink>
void WalkAntialiasedLine(const YRect& clipIn, YPointF& p0, YPointF& p1, Sink& sinkOut) noexcept {
  using namespace line_walk;
  // Local copies of the clip (often the picture's own field) and the sink: the pixel stores could
  // otherwise alias them (a byte store aliases everything, a pixel store the clip's integers) and
  // force them to be reloaded after every pixel.
  const YRect clip = clipIn;
  Sink sink = sinkOut;
  struct WriteBack {
    Sink& out;
    Sink& local;
    ~WriteBack() { out = local; }
  } writeBack{sinkOut, sink};
  const double left = clip.left, top = clip.top, right = clip.right, bottom = clip.bottom;
  if (!ClipLineToRect(left, top, right, bottom, p0, p1)) return;
  if (!UsableClipResult(p0, left, top, right, bottom) || !UsableClipResult(p1, left, top, right, bottom)) return;
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  double ux = 1.0, uy = dy;
  if (len != 0.0) {
    const double r = 1.0 / len;
    ux = r * dx;
    uy = r * dy;
  }
  // The single-precision constant the walk's end test allows for.
  constexpr double e = static_cast<double>(1.2e-38f);
  // The walk lands one pixel apart: never more samples than the length and both ends, whatever
  // rounding does to the running sums.
  const auto maxSamples = static_cast<int64_t>(len) + 2;
  if (ux >= 0.001) {
    double x = p0.x, y = p0.y;
    for (int64_t n = 0; n < maxSamples && x <= p1.x + e; ++n, x += ux, y += uy) CoverSample(clip, x, y, sink);
  } else {
    const bool downward = p0.y <= p1.y;
    const YPointF& start = downward ? p0 : p1;
    const double endY = downward ? p1.y : p0.y;
    const double sx = downward ? ux : -ux, sy = downward ? uy : -uy;
    double x = start.x, y = start.y;
    for (int64_t n = 0; n < maxSamples && y <= endY + e; ++n, x += sx, y += sy) CoverSample(clip, x, y, sink);
  }
}
