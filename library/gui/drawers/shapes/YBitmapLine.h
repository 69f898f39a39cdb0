// The line loops behind the drawer's LineTo, Line, PolyLine, LineToF and PolyLineF: one instance per
// draw mode, so the mode is decided once per segment. They work on a target YBitmap.
//
//   PaintLinePerMode<kDrawAlphaBlend>(target, {0, 0}, {5, 2}, 0xFF000000u);
//   YPointF a{2.5, 5.0}, b{6.5, 5.0};
//   PaintLineFPerMode<kDrawCopy>(target, a, b, 0xFF000000u);          // a and b clipped in place
//
// Integer segments are clipped once (ClipLineToRectInt), then walked along the major axis from the
// left end (a vertical one from its first end): at each step the pixel nearest the ideal line and
// its neighbour across it share 255 by the walk's error term; both end pixels are solid. Floating-
// point segments are clipped once (ClipLineToRect), then sampled one pixel apart along their length
// from the left end (from the upper end within about 0.06 degrees of vertical), each sample shared
// among its four pixels by bilinear weights. Every pixel inside the clip gets the mode's shape
// operator at its coverage, computed inline (bit for bit the named operator's result; Copy stores
// the colour with alpha = weight). The change flag is never set; nothing allocates or throws.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YLineClipping.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace line_detail {

// The mode's operator at coverage for the pixel (x, y), when it lies inside clip.
template <YDrawMode Mode>
inline void PaintCovered(YBitmap& target, const YRect& clip, int64_t x, int64_t y, uint32_t colour,
                         int32_t coverage) noexcept {
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
  const auto w = static_cast<int32_t>((((colour >> 24) + 1) * static_cast<uint32_t>(coverage)) >> 8);
  uint32_t& dest = target.Pixels()[y * target.Width() + x];
  dest = BlitOperator<Mode>(colour, dest, w);
}

// The mode's operator at coverage on one pixel.
template <YDrawMode Mode>
inline void BlendCovered(uint32_t& dest, uint32_t colour, int32_t coverage) noexcept {
  const auto w = static_cast<int32_t>((((colour >> 24) + 1) * static_cast<uint32_t>(coverage)) >> 8);
  dest = BlitOperator<Mode>(colour, dest, w);
}

// One integer segment between 64-bit ends (the polyline's offset sums), clipped once and walked.
// The clipped ends lie inside the clip, and so does every position of the walk between them (both
// of its coordinates lie between the ends'); only the neighbours across the line are tested, on
// the minor axis alone.
template <YDrawMode Mode>
void PaintSegment(YBitmap& target, YPoint64 from, YPoint64 to, uint32_t colour) noexcept {
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr) return;
  const YRect clip = target.GetClipRect();
  if (!ClipLineToRectInt(clip, from, to)) return;
  const YRect bounds{static_cast<int32_t>(from.x), static_cast<int32_t>(from.y), static_cast<int32_t>(to.x),
                     static_cast<int32_t>(to.y)};
  if (!clip.Contains({bounds.left, bounds.top}) || !clip.Contains({bounds.right, bounds.bottom})) return;
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  const bool xMajor = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
  const int64_t majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int64_t a = majorDelta < 0 ? -majorDelta : majorDelta;
  const int64_t b = minorDelta < 0 ? -minorDelta : minorDelta;
  const int64_t majorStep = majorDelta < 0 ? -1 : 1;
  const int64_t minorStep = minorDelta < 0 ? -1 : 1;
  const int64_t stride = target.Width();
  const int64_t majorStride = xMajor ? majorStep : majorStep * stride;
  const int64_t minorStride = xMajor ? minorStep * stride : minorStep;
  const int64_t minorLow = xMajor ? clip.top : clip.left, minorHigh = xMajor ? clip.bottom : clip.right;
  int64_t minor = xMajor ? from.y : from.x;
  uint32_t* p = pixels + from.y * stride + from.x;
  // The split q = trunc(256 (e + a) / 2a) without a division per step: the numerator N = 256 (e + a)
  // grows by 512 b per step and drops by 512 a = 256 x 2a where the minor coordinate moves, so its
  // floor quotient fq and remainder fr by 2a follow by additions; truncation toward zero is fq + 1
  // where N is negative and not a multiple of 2a.
  int64_t e = -a;
  const int64_t d = 2 * a;
  const int64_t stepQ = a > 0 ? (512 * b) / d : 0, stepR = a > 0 ? (512 * b) % d : 0;
  int64_t fq = 0, fr = 0;
  for (int64_t k = 0; k < a; ++k) {
    const int64_t q = fq + (e + a < 0 && fr != 0 ? 1 : 0);
    BlendCovered<Mode>(*p, colour, static_cast<int32_t>(255 - (q < 0 ? -q : q)));
    if (q > 0) {
      if (minor + minorStep >= minorLow && minor + minorStep <= minorHigh) {
        BlendCovered<Mode>(p[minorStride], colour, static_cast<int32_t>(q));
      }
    } else if (q < 0) {
      if (minor - minorStep >= minorLow && minor - minorStep <= minorHigh) {
        BlendCovered<Mode>(p[-minorStride], colour, static_cast<int32_t>(-q));
      }
    }
    e += 2 * b;
    fq += stepQ;
    fr += stepR;
    if (fr >= d) {
      fr -= d;
      ++fq;
    }
    if (e >= 0) {
      e -= d;
      fq -= 256;
      minor += minorStep;
      p += minorStride;
    }
    p += majorStride;
  }
  BlendCovered<Mode>(*p, colour, 255);
}

// The four bilinear pixels of the sample (x, y), in their fixed order.
template <YDrawMode Mode>
inline void PaintSample(YBitmap& target, const YRect& clip, double x, double y, uint32_t colour) noexcept {
  const auto xi = static_cast<int32_t>(x);
  const auto yi = static_cast<int32_t>(y);
  const auto fx = static_cast<int32_t>((x - xi) * 255);
  const auto fy = static_cast<int32_t>((y - yi) * 255);
  const int32_t cover[4] = {((fx + 1) * fy) >> 8, ((fx + 1) * (255 - fy)) >> 8, ((256 - fx) * fy) >> 8,
                            ((256 - fx) * (255 - fy)) >> 8};
  if (xi >= clip.left && xi < clip.right && yi >= clip.top && yi < clip.bottom) {
    // All four inside: the commonest case, without a test per pixel.
    const int64_t stride = target.Width();
    uint32_t* const p = target.Pixels() + yi * stride + xi;
    uint32_t* const at[4] = {p + stride + 1, p + 1, p + stride, p};
    for (int i = 0; i < 4; ++i) {
      if (cover[i] != 0) BlendCovered<Mode>(*at[i], colour, cover[i]);
    }
    return;
  }
  const int64_t px[4] = {int64_t{xi} + 1, int64_t{xi} + 1, xi, xi};
  const int64_t py[4] = {int64_t{yi} + 1, yi, int64_t{yi} + 1, yi};
  for (int i = 0; i < 4; ++i) {
    if (cover[i] != 0) PaintCovered<Mode>(target, clip, px[i], py[i], colour, cover[i]);
  }
}

// Clip results that are not finite (ends that are not numbers, products beyond the double range) or
// that lie off the rectangle by more than rounding mean nothing to draw: the walk below would run
// forever or convert a non-number to an integer.
inline bool UsableClipResult(const YPointF& p, double left, double top, double right, double bottom) noexcept {
  constexpr double kRounding = 1e-6;
  return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= left - kRounding && p.x <= right + kRounding &&
         p.y >= top - kRounding && p.y <= bottom + kRounding;
}

}  // namespace line_detail

// One integer segment, its ends taken by value so clipping never reaches the caller's points.
template <YDrawMode Mode>
void PaintLinePerMode(YBitmap& bitmap, YPoint from, YPoint to, const YColor& colour) noexcept {
  line_detail::PaintSegment<Mode>(bitmap, YPoint64{from.x, from.y}, YPoint64{to.x, to.y}, colour);
}

// One anti-aliased segment; p0 and p1 are clipped in place (callers hand copies).
template <YDrawMode Mode>
void PaintLineFPerMode(YBitmap& bitmap, YPointF& p0, YPointF& p1, const YColor& colour) noexcept {
  using namespace line_detail;
  if (bitmap.Pixels() == nullptr) return;
  const YRect clip = bitmap.GetClipRect();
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
  // The walk lands one pixel apart: never more samples than the length and both ends.
  const auto maxSamples = static_cast<int64_t>(len) + 2;
  const uint32_t c = colour;
  if (ux >= 0.001) {
    double x = p0.x, y = p0.y;
    for (int64_t n = 0; n < maxSamples && x <= p1.x + e; ++n, x += ux, y += uy) PaintSample<Mode>(bitmap, clip, x, y, c);
  } else {
    const bool downward = p0.y <= p1.y;
    const YPointF& start = downward ? p0 : p1;
    const double endY = downward ? p1.y : p0.y;
    const double sx = downward ? ux : -ux, sy = downward ? uy : -uy;
    double x = start.x, y = start.y;
    for (int64_t n = 0; n < maxSamples && y <= endY + e; ++n, x += sx, y += sy) PaintSample<Mode>(bitmap, clip, x, y, c);
  }
}
