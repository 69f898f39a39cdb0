// The anti-aliased line written straight from its definition, for the tests that compare the
// raster core's walk with it and the benchmarks that measure the walk beside it: clip, the unit
// step from one division per segment, along x from the left end or (nearly vertical) along y from
// the smaller y, each position's four weights in their order, those below 256 or off the clip
// skipped.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YLineClipping.h"

namespace aaline_reference {

// Calls plot(x, y, weight) for every covered pixel, weights out of 65280.
template <class Plot>
void ReferenceWalk(const YRect& clip, YPointF p1, YPointF p2, Plot&& plot) {
  if (!ClipLineToRect(clip.left, clip.top, clip.right, clip.bottom, p1, p2)) return;
  if (!std::isfinite(p1.x) || !std::isfinite(p1.y) || !std::isfinite(p2.x) || !std::isfinite(p2.y)) return;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double r = 1.0 / len;
  const double sx = len == 0 ? 1.0 : dx * r;
  const double sy = len == 0 ? dy : dy * r;
  const double e = 1.2e-38f;
  const auto visit = [&](double x, double y) {
    const auto ix = static_cast<int64_t>(x), iy = static_cast<int64_t>(y);
    const auto fx = static_cast<uint32_t>((x - ix) * 255), fy = static_cast<uint32_t>((y - iy) * 255);
    const int64_t px[4] = {ix + 1, ix + 1, ix, ix}, py[4] = {iy + 1, iy, iy + 1, iy};
    const uint32_t w[4] = {(fx + 1) * fy, (fx + 1) * (255 - fy), (256 - fx) * fy, (256 - fx) * (255 - fy)};
    for (int i = 0; i < 4; ++i) {
      if (w[i] >= 256 && px[i] >= clip.left && px[i] <= clip.right && py[i] >= clip.top && py[i] <= clip.bottom)
        plot(px[i], py[i], w[i]);
    }
  };
  if (std::fabs(sx) >= 0.001) {
    double x = p1.x, y = p1.y;
    do {
      visit(x, y);
      x += sx;
      y += sy;
    } while (x <= p2.x + e);
  } else {
    const bool down = p1.y <= p2.y;
    double x = down ? p1.x : p2.x, y = down ? p1.y : p2.y;
    const double endY = down ? p2.y : p1.y;
    const double stepX = down ? sx : -sx, stepY = down ? sy : -sy;
    do {
      visit(x, y);
      x += stepX;
      y += stepY;
    } while (y <= endY + e);
  }
}

// The bitmap line's blend of one covered pixel.
inline uint32_t ReferenceBlend(uint32_t pixel, uint32_t colour, uint32_t weight) {
  const uint32_t s = ((weight >> 8) * ((colour >> 24) + 1)) >> 8;
  const uint32_t d = pixel >> 24;
  if (d == 0) return (colour & 0xFFFFFFu) | (s << 24);
  const uint32_t a = std::min<uint32_t>(s + d, 255) << 24;
  if ((weight >> 8) * ((colour >> 24) + 1) == 0xFF00) return (colour & 0xFFFFFFu) | a;
  if (s == 0) return (pixel & 0xFFFFFFu) | a;
  uint32_t out = a;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t p = (pixel >> shift) & 255, c = (colour >> shift) & 255;
    out |= ((p * (255 - s) + c * s) >> 8) << shift;
  }
  return out;
}

// The mask line's addition of one covered pixel.
inline uint8_t ReferenceAdd(uint8_t value, uint8_t alpha, uint32_t weight) {
  return static_cast<uint8_t>(std::min<uint32_t>(255, value + (((weight >> 8) * (alpha + 1u)) >> 8)));
}

}  // namespace aaline_reference
