// The circle loops behind the drawer's Circle and FillCircle: one instance per draw mode, so the
// mode is decided once per call. They paint into a target YBitmap (a plain raster of the core
// library) around an integer centre.
//
//   PaintCircleOutline<kDrawAlphaBlend>(target, {40, 30}, 4, 0xFF3C9AD2u);   // the picker's ring
//   PaintFilledCircle<kDrawAlphaBlend>(target, {40, 30}, 12, 0xC0FFFFFFu);
//
// The outline: the four axis points at full coverage, then steps h = 1, 2, ... along each octant,
// where the two pixels straddling the circle at distance e = sqrt(r^2 - h^2) share the coverage
// (the outer one 255 x frac(e)), up to the diagonal. A radius of 0 hands the centre to the rule four
// times; a negative radius draws nothing, as it does for the disc.
//
// The disc: rows of the clip from the top, each row a span of half-width h(i) = the disc's extent on
// the row's centre line rounded half up, full coverage inside and a coverage from the end pixels'
// own distance to the centre (255 within r, falling linearly to 0 at r + 1). The first visible row
// above the centre and the last visible row give every pixel its distance coverage instead. A
// radius of 0 or less draws nothing.
//
// Both draw nothing for a radius above kCircleMaxRadius, or a centre so far out that centre +- radius
// leaves the int32 range. Every pixel lies inside the clip before its mode's rule (pixels of
// coverage 0 still reach it); no pixel is painted twice for a radius of 1 or more. The bitmap is
// never marked changed. Nothing allocates or throws.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "gui/drawers/software/YBlitOperators.h"
#include "gui/drawers/shapes/YRoundShapePainter.h"

// The largest radius whose square fits 32 bits, as the circles' arithmetic is defined.
inline constexpr int64_t kCircleMaxRadius = 46340;

namespace circle_detail {

// Whether a circle of radius r >= 0 around (x, y) can be drawn at all: r within kCircleMaxRadius and
// its bounding square inside the int32 plane; and then whether that square meets the clip.
inline bool CircleInRange(int64_t x, int64_t y, int64_t r) noexcept {
  return r <= kCircleMaxRadius && x - r >= INT32_MIN && x + r <= INT32_MAX && y - r >= INT32_MIN &&
         y + r <= INT32_MAX;
}
inline bool MissesClip(const YRect& clip, int64_t x, int64_t y, int64_t r) noexcept {
  return clip.right < x - r || x + r < clip.left || clip.bottom < y - r || y + r < clip.top;
}

// Arc step h: e = sqrt(r^2 - h^2) in single precision, g = trunc(e + 1) the first whole pixel
// outside the arc, k = 255 x frac(e) the coverage of the pixel at g (the one at g - 1 gets 255 - k).
struct OctantStep {
  int64_t g;
  int32_t k;
};
inline OctantStep OctantAt(int64_t r, int64_t h) noexcept {
  const float e = std::sqrt(static_cast<float>((r - h) * (r + h)));
  const auto g = static_cast<int64_t>(e + 1.0f);
  const float l = std::fabs(static_cast<float>(g) - e);
  return {g, static_cast<int32_t>(255.0f - l * 255.0f)};
}

// The disc's half-width on row offset i (|i| <= r, r >= 1): r^2 - (|i| - 1/2)^2 formed in double,
// then square root and rounding half up in single precision.
inline int64_t DiscHalfWidth(int64_t r, int64_t i) noexcept {
  const double u = static_cast<double>(i < 0 ? -i : i) - 0.5;
  const auto s = static_cast<float>(static_cast<double>(r * r) - u * u);
  return static_cast<int64_t>(std::sqrt(s) + 0.5f);
}

// The disc's coverage at offsets (j, i): 255 within distance r, falling linearly to 0 at r + 1,
// nearest with ties to even. Adding and taking away 2^23 rounds a float of 0 to 255 to a whole
// number in the default rounding mode, exactly as nearbyint does, without the library call.
inline uint8_t DiscCoverage(int64_t r, int64_t j, int64_t i) noexcept {
  // Within distance r it is 255 without the square root: below 2^24 the sum and r^2 are exact in
  // single precision, so sqrt(n) <= r holds there as it does for the integers.
  if (r <= 4095 && i * i + j * j <= r * r) return 255;
  const float d = std::sqrt(static_cast<float>(i * i + j * j));
  const float t = std::min(static_cast<float>(r) - d + 1.0f, 1.0f);
  if (t < 0.0f) return 0;
  return static_cast<uint8_t>((255.0f * t + 8388608.0f) - 8388608.0f);
}

}  // namespace circle_detail

// The outline of the circle of radius `radius` around centre, as described at the head of the file.
template <YDrawMode Mode>
void PaintCircleOutline(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  const int64_t x = centre.x, y = centre.y, r = radius;
  // One rule for both shapes, on every drawer: there is no circle of a negative radius.
  if (r < 0 || !circle_detail::CircleInRange(x, y, r)) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  if (circle_detail::MissesClip(paint.Clip(), x, y, r)) return;
  paint.Pixel(x, y + r, 255);
  paint.Pixel(x, y - r, 255);
  paint.Pixel(x + r, y, 255);
  paint.Pixel(x - r, y, 255);
  if (r == 0) return;
  // Eight pixels at (h, g) from the centre, one in each octant.
  const auto eight = [&](int64_t h, int64_t g, int32_t k) {
    paint.Pixel(x + h, y + g, k);
    paint.Pixel(x + h, y - g, k);
    paint.Pixel(x - h, y + g, k);
    paint.Pixel(x - h, y - g, k);
    paint.Pixel(x + g, y + h, k);
    paint.Pixel(x + g, y - h, k);
    paint.Pixel(x - g, y + h, k);
    paint.Pixel(x - g, y - h, k);
  };
  int64_t h = 1;
  circle_detail::OctantStep step = circle_detail::OctantAt(r, h);
  while (h + 1 < step.g) {
    eight(h, step.g, step.k);
    eight(h, step.g - 1, 255 - step.k);
    ++h;
    step = circle_detail::OctantAt(r, h);
  }
  // The diagonal: with g = h + 1 the inner pixel lies on it (its mirror image is itself); with
  // g = h the outer one does.
  const int32_t diagonal = h < step.g ? 255 - step.k : step.k;
  if (h < step.g) eight(h, step.g, step.k);
  paint.Pixel(x + h, y + h, diagonal);
  paint.Pixel(x + h, y - h, diagonal);
  paint.Pixel(x - h, y + h, diagonal);
  paint.Pixel(x - h, y - h, diagonal);
}

// The disc of radius `radius` around centre, as described at the head of the file. Only the rows
// inside the clip are visited and each is cut to the clip before it is walked.
template <YDrawMode Mode>
void PaintFilledCircle(YBitmap& target, YPoint centre, int32_t radius, const YColor& colour) noexcept {
  if (target.Pixels() == nullptr) return;
  const int64_t x = centre.x, y = centre.y, r = radius;
  // No disc below radius 1: its centre row would need the square root of a negative number.
  if (r <= 0 || !circle_detail::CircleInRange(x, y, r)) return;
  round_detail::RoundPainter<Mode> paint(target, colour);
  const YRect& clip = paint.Clip();
  if (clip.IsEmpty() || circle_detail::MissesClip(clip, x, y, r)) return;
  const int64_t first = std::max<int64_t>(-r, clip.top - y), last = std::min<int64_t>(r, clip.bottom - y);
  // Row i's columns a to b: its half-width cut to the clip.
  const auto columns = [&](int64_t i, int64_t& a, int64_t& b) {
    const int64_t hw = circle_detail::DiscHalfWidth(r, i);
    a = std::max<int64_t>(clip.left - x, -hw);
    b = std::min<int64_t>(hw, clip.right - x);
  };
  const auto fullRow = [&](int64_t i) {
    int64_t a = 0, b = 0;
    columns(i, a, b);
    for (int64_t j = a; j <= b; ++j) paint.PixelOnRow(x + j, y + i, circle_detail::DiscCoverage(r, j, i));
  };
  int64_t i = first;
  if (i < 0) fullRow(i++);
  for (; i < last; ++i) {
    int64_t a = 0, b = 0;
    columns(i, a, b);
    if (b < a) continue;
    const uint8_t ka = circle_detail::DiscCoverage(r, a, i);
    paint.PixelOnRow(x + a, y + i, ka);
    paint.Span(y + i, x + a + 1, x + b - 1);
    // An uncut row's ends mirror each other.
    if (b > a) paint.PixelOnRow(x + b, y + i, b == -a ? ka : circle_detail::DiscCoverage(r, b, i));
  }
  if (i == last) fullRow(i);
}
