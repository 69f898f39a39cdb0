// The rounded-rectangle loops behind the drawer's RoundRectangle and FillRoundRectangle: one
// instance per draw mode, so the mode is decided once per call. They paint into a target YBitmap (a
// plain raster of the core library) and take an ordered rectangle (left <= right, top <= bottom).
//
//   PaintRoundRectangle<kDrawAlphaBlend>(target, {10, 10, 109, 59}, 8, 0xFF3C9AD2u);
//   PaintFilledRoundRectangle<kDrawScreen>(target, {10, 10, 109, 59}, 8, 0x803C9AD2u);
//
// The outline is one pixel wide: solid sides, and arcs of radius r around the corner centres
// (left + r, top + r) and so on, where each step k along an arc shares the coverage between the two
// pixels that straddle the circle. The fill is solid inside; its corner rows end in one rim pixel
// each, whose coverage falls linearly from 255 at distance r from the corner centre to 0 at r + 1.
// r is the radius limited by the rectangle (half its smaller extent, so that the arcs meet at most),
// and to kRoundMaxRadius; r <= 0 gives the plain border, or the plain filled rectangle.
//
// Every pixel is tested against the target's clip rectangle before its mode's rule; pixels of
// coverage 0 still reach the rule (Copy writes them with alpha 0). The weight of a pixel is
// ((colour alpha + 1) x coverage) >> 8. No pixel is painted twice, so the order of the pieces has no
// effect. The bitmap is never marked changed. Nothing allocates or throws.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/shapes/YRoundShapePainter.h"

// The largest effective radius: r x r and the sums a x a + b x b of the fill's coverage stay exact
// enough in single precision, and a corner row's half-width never passes r. Only rectangles over
// 92,680 pixels both ways are affected; their corners are then flatter than asked, nothing else.
inline constexpr int64_t kRoundMaxRadius = 46340;

namespace round_detail {

// The outline's arc step k on a circle of radius r: V = sqrt((r + k)(r - k)) is the distance of the
// circle from the corner centre's row at offset k along it; the pixel at distance j = trunc(V + 1)
// gets c = 255 x frac(V) and the one at j - 1 the complement. Single precision throughout, as the
// pictures are defined; the product is formed exactly in 64 bits first.
struct ArcStep {
  int64_t j;
  int32_t c;
};
inline ArcStep ArcAt(int64_t r, int64_t k) noexcept {
  const float v = std::sqrt(static_cast<float>((r + k) * (r - k)));
  const auto j = static_cast<int64_t>(v + 1.0f);
  const float off = std::fabs(static_cast<float>(j) - v);
  return {j, static_cast<int32_t>(255.0f - 255.0f * off)};
}

// The fill's half-width of the corner row at offset o from the corner centre's row: the row's
// extent at its centre height |o| - 0.5, rounded up unless within 0.01 of a whole number.
inline int64_t HalfWidthAt(int64_t r, int64_t o) noexcept {
  const float h = static_cast<float>(o < 0 ? -o : o) - 0.5f;
  return static_cast<int64_t>(std::sqrt(static_cast<float>(r * r) - h * h) + 0.99f);
}

// The fill's rim coverage at offsets (a, b) from the corner centre: 255 within distance r, falling
// linearly to 0 at r + 1, nearest with ties to even.
inline uint8_t RimCoverageAt(int64_t r, int64_t a, int64_t b) noexcept {
  const float v = static_cast<float>(r) - std::sqrt(static_cast<float>(a * a + b * b)) + 1.0f;
  if (v < 0.0f) return 0;
  return static_cast<uint8_t>(std::nearbyint(std::min(v, 1.0f) * 255.0f));
}

// The effective radius of a rectangle whose smaller extent (right - left or bottom - top, ordered)
// is span: at most span / 2, and at most kRoundMaxRadius.
constexpr int64_t EffectiveRadius(int64_t radius, int64_t span) noexcept {
  return std::min({radius, span / 2, kRoundMaxRadius});
}

}  // namespace round_detail

// The outline of rect (ordered) with corner radius `radius`, as described at the head of the file.
template <YDrawMode Mode>
void PaintRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = round_detail::EffectiveRadius(radius, std::min(right - left, bottom - top));
  if (r <= 0) {
    // The plain border, each pixel once (a rectangle one pixel wide or high is its only row or column).
    paint.Span(top, left, right);
    if (bottom > top) paint.Span(bottom, left, right);
    paint.Column(left, top + 1, bottom - 1);
    if (right > left) paint.Column(right, top + 1, bottom - 1);
    return;
  }
  const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
  // The sides, each stopping one pixel before the far corner centre; the axis pixels close them.
  paint.Span(top, xL, xR - 1);
  paint.Span(bottom, xL, xR - 1);
  paint.Column(left, yT, yB - 1);
  paint.Column(right, yT, yB - 1);
  paint.Pixel(xR, bottom, 255);
  paint.Pixel(xR, top, 255);
  paint.Pixel(right, yB, 255);
  paint.Pixel(left, yB, 255);
  // The arcs from the axes toward the diagonal, all four corners per step: the outer pixel at
  // distance j, the inner at j - 1, and the same mirrored about the diagonal.
  const auto eight = [&](int64_t k, int64_t j, int32_t c) {
    paint.Pixel(xR + k, yB + j, c);
    paint.Pixel(xR + k, yT - j, c);
    paint.Pixel(xL - k, yB + j, c);
    paint.Pixel(xL - k, yT - j, c);
    paint.Pixel(xR + j, yB + k, c);
    paint.Pixel(xR + j, yT - k, c);
    paint.Pixel(xL - j, yB + k, c);
    paint.Pixel(xL - j, yT - k, c);
  };
  int64_t k = 1;
  round_detail::ArcStep step = round_detail::ArcAt(r, k);
  while (k + 1 < step.j) {
    eight(k, step.j, step.c);
    eight(k, step.j - 1, 255 - step.c);
    ++k;
    step = round_detail::ArcAt(r, k);
  }
  const int64_t j = step.j;
  if (k < j) {
    // j = k + 1: the inner pixel lies on the diagonal, where its mirror image is itself.
    eight(k, j, step.c);
    paint.Pixel(xR + k, yB + j - 1, 255 - step.c);
    paint.Pixel(xR + k, yT - j + 1, 255 - step.c);
    paint.Pixel(xL - k, yB + j - 1, 255 - step.c);
    paint.Pixel(xL - k, yT - j + 1, 255 - step.c);
  } else {
    // j = k: the outer pixel itself lies on the diagonal.
    paint.Pixel(xR + k, yB + j, step.c);
    paint.Pixel(xR + k, yT - j, step.c);
    paint.Pixel(xL - k, yB + j, step.c);
    paint.Pixel(xL - k, yT - j, step.c);
  }
}

// The filled shape of rect (ordered) with corner radius `radius`, as described at the head of the
// file. Only the rows inside the clip are visited and every run of them is cut to the clip before
// it is walked, so the cost follows the visible part, not the shape.
template <YDrawMode Mode>
void PaintFilledRoundRectangle(YBitmap& target, const YRect& rect, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = round_detail::EffectiveRadius(radius, std::min(right - left, bottom - top));
  if (r <= 0) {
    paint.Block(left, top, right, bottom);
    return;
  }
  const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
  const YRect& clip = paint.Clip();
  // The middle rows, full width.
  paint.Block(left, yT, right, yB - 1);
  // A corner row: interior from xL - t + 1 to xR + t - 1 (through the band between the corners),
  // one rim pixel at each end.
  const auto cornerRow = [&](int64_t y, int64_t o) {
    const int64_t t = round_detail::HalfWidthAt(r, o);
    paint.Span(y, xL - t + 1, xR + t - 1);
    if (paint.ColumnVisible(xL - t) || paint.ColumnVisible(xR + t)) {
      const uint8_t c = round_detail::RimCoverageAt(r, t, o);
      paint.PixelOnRow(xL - t, y, c);
      paint.PixelOnRow(xR + t, y, c);
    }
  };
  // The first and the last row: the band between the corners, then each corner pixel at its own
  // coverage, only over the columns the clip shows.
  const auto endRow = [&](int64_t y) {
    if (!paint.RowVisible(y)) return;
    paint.Span(y, xL, xR - 1);
    const int64_t n = round_detail::HalfWidthAt(r, r);
    for (int64_t a = std::max<int64_t>(-n, clip.left - xL), last = std::min<int64_t>(-1, clip.right - xL); a <= last;
         ++a) {
      paint.PixelOnRow(xL + a, y, round_detail::RimCoverageAt(r, a, r));
    }
    for (int64_t a = std::max<int64_t>(0, clip.left - xR), last = std::min<int64_t>(n, clip.right - xR); a <= last;
         ++a) {
      paint.PixelOnRow(xR + a, y, round_detail::RimCoverageAt(r, a, r));
    }
  };
  endRow(top);
  for (int64_t y = std::max<int64_t>(top + 1, clip.top), last = std::min<int64_t>(yT - 1, clip.bottom); y <= last; ++y) {
    cornerRow(y, y - yT);
  }
  for (int64_t y = std::max<int64_t>(yB, clip.top), last = std::min<int64_t>(bottom - 1, clip.bottom); y <= last; ++y) {
    cornerRow(y, y - yB);
  }
  endRow(bottom);
}
