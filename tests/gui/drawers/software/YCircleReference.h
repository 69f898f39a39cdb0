// Reference geometry of the circle and the disc as plain visit lists for the shape kit, written
// from the shapes' definitions (not from the drawer's loops): the outline's rejection, axis points,
// octant steps and diagonal step in order; the disc row by row as a full row or a span row. Both
// depend on the clip (the rejection, and the disc's rows), which must already lie inside the bitmap.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/image/YRect.h"
#include "gui/drawers/YShapeReference.h"

namespace circle_test {

using shape_test::Visit;
using shape_test::Visits;

// Negative radii, radii above 46,340 and bounding squares leaving int32 draw nothing.
inline bool Drawable(YPoint c, int32_t radius) {
  const int64_t m = radius;
  return m >= 0 && m <= 46340 && c.x - m >= INT32_MIN && c.x + m <= INT32_MAX && c.y - m >= INT32_MIN &&
         c.y + m <= INT32_MAX;
}

inline bool Rejected(const YRect& clip, YPoint c, int64_t r) {
  return clip.right < c.x - r || c.x + r < clip.left || clip.bottom < c.y - r || c.y + r < clip.top;
}

inline Visits CircleVisits(YPoint c, int32_t radius, const YRect& clip) {
  Visits v;
  const int64_t r = radius, x = c.x, y = c.y;
  if (!Drawable(c, radius) || Rejected(clip, c, r)) return v;
  const auto add = [&](int64_t px, int64_t py, int k) {
    v.push_back({static_cast<int32_t>(px), static_cast<int32_t>(py), k});
  };
  add(x, y + r, 255);
  add(x, y - r, 255);
  add(x + r, y, 255);
  add(x - r, y, 255);
  if (r == 0) return v;
  int64_t h = 1, g = 0;
  int k = 0;
  const auto values = [&] {
    const int64_t vv = (r - h) * (r + h);
    const float e = std::sqrt(static_cast<float>(vv));
    g = static_cast<int64_t>(e + 1.0f);
    const float l = std::fabs(static_cast<float>(g) - e);
    k = static_cast<int>(255.0f - l * 255.0f);
  };
  const auto octants = [&](int64_t gg, int kk) {
    add(x + h, y + gg, kk);
    add(x + h, y - gg, kk);
    add(x - h, y + gg, kk);
    add(x - h, y - gg, kk);
    add(x + gg, y + h, kk);
    add(x + gg, y - h, kk);
    add(x - gg, y + h, kk);
    add(x - gg, y - h, kk);
  };
  values();
  while (h + 1 < g) {
    octants(g, k);
    octants(g - 1, 255 - k);
    ++h;
    values();
  }
  const int diagonal = h < g ? 255 - k : k;
  if (h < g) octants(g, k);
  add(x + h, y + h, diagonal);
  add(x + h, y - h, diagonal);
  add(x - h, y + h, diagonal);
  add(x - h, y - h, diagonal);
  return v;
}

// h(i) = trunc(sqrtf(float(double(r^2) - (|i| - 0.5)^2)) + 0.5f).
inline int64_t HalfWidth(int64_t r, int64_t i) {
  const double u = static_cast<double>(std::llabs(i)) - 0.5;
  const float s = static_cast<float>(static_cast<double>(r * r) - u * u);
  return static_cast<int64_t>(std::sqrt(s) + 0.5f);
}

// k(j, i) = 255 x min(1, r + 1 - sqrtf(i^2 + j^2)) to the nearest, ties to even; 0 when negative.
inline int Coverage(int64_t r, int64_t j, int64_t i) {
  const float d = std::sqrt(static_cast<float>(i * i + j * j));
  float t = static_cast<float>(r) - d + 1.0f;
  t = std::min(t, 1.0f);
  return t < 0.0f ? 0 : static_cast<int>(std::nearbyint(255.0f * t));
}

inline Visits DiscVisits(YPoint c, int32_t radius, const YRect& clip) {
  Visits v;
  const int64_t r = radius, x = c.x, y = c.y;
  if (radius <= 0 || !Drawable(c, radius) || clip.IsEmpty() || Rejected(clip, c, r)) return v;
  const int64_t first = std::max<int64_t>(-r, clip.top - y), last = std::min<int64_t>(r, clip.bottom - y);
  for (int64_t i = first; i <= last; ++i) {
    const int64_t h = HalfWidth(r, i);
    const int64_t a = std::max<int64_t>(clip.left - x, -h), b = std::min<int64_t>(h, clip.right - x);
    // The first row when it lies above the centre, and the last row: every pixel at its distance.
    const bool full = (i == first && i < 0) || i == last;
    for (int64_t j = a; j <= b; ++j) {
      const int k = full || j == a || j == b ? Coverage(r, j, i) : 255;
      v.push_back({static_cast<int32_t>(x + j), static_cast<int32_t>(y + i), k});
    }
  }
  return v;
}

}  // namespace circle_test
