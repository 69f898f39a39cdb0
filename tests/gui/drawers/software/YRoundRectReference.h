// Reference geometry of the rounded rectangles as plain visit lists for the shape kit, written from
// the shapes' definitions pixel by pixel (not from the drawer's loops): the outline as its border,
// sides, axis pixels, arc steps and end step in that order; the fill as a classification of each
// pixel of each row.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YRect.h"
#include "gui/drawers/YShapeReference.h"

namespace round_test {

using shape_test::Visit;
using shape_test::Visits;

inline YRect Ordered(YRect r) {
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  return r;
}

// min(radius, (right - left) / 2, (bottom - top) / 2, 46340) for an ordered rectangle.
inline int64_t Radius(const YRect& r, int32_t radius) {
  const int64_t half = std::min(int64_t{r.right} - r.left, int64_t{r.bottom} - r.top) / 2;
  return std::min<int64_t>({radius, half, 46340});
}

inline Visits OutlineVisits(YRect rect, int32_t radius) {
  rect = Ordered(rect);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = Radius(rect, radius);
  Visits v;
  const auto add = [&](int64_t x, int64_t y, int c) {
    v.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), c});
  };
  if (r <= 0) {
    for (int64_t x = left; x <= right; ++x) add(x, top, 255);
    if (bottom > top) {
      for (int64_t x = left; x <= right; ++x) add(x, bottom, 255);
    }
    for (int64_t y = top + 1; y <= bottom - 1; ++y) add(left, y, 255);
    if (right > left) {
      for (int64_t y = top + 1; y <= bottom - 1; ++y) add(right, y, 255);
    }
    return v;
  }
  const int64_t xL = left + r, xR = right - r, yT = top + r, yB = bottom - r;
  for (int64_t x = left + r; x <= right - r - 1; ++x) add(x, top, 255);
  for (int64_t x = left + r; x <= right - r - 1; ++x) add(x, bottom, 255);
  for (int64_t y = top + r; y <= bottom - r - 1; ++y) add(left, y, 255);
  for (int64_t y = top + r; y <= bottom - r - 1; ++y) add(right, y, 255);
  add(xR, bottom, 255);
  add(xR, top, 255);
  add(right, yB, 255);
  add(left, yB, 255);
  const auto step = [&](int64_t k, int64_t& j, int& c) {
    const float V = std::sqrt(static_cast<float>((r + k) * (r - k)));
    j = static_cast<int64_t>(V + 1.0f);
    c = static_cast<int>(255.0f - 255.0f * std::fabs(static_cast<float>(j) - V));
  };
  const auto outer = [&](int64_t k, int64_t j, int c, bool mirrored) {
    add(xR + k, yB + j, c);
    add(xR + k, yT - j, c);
    add(xL - k, yB + j, c);
    add(xL - k, yT - j, c);
    if (!mirrored) return;
    add(xR + j, yB + k, c);
    add(xR + j, yT - k, c);
    add(xL - j, yB + k, c);
    add(xL - j, yT - k, c);
  };
  const auto inner = [&](int64_t k, int64_t j, int c, bool mirrored) {
    add(xR + k, yB + j - 1, c);
    add(xR + k, yT - j + 1, c);
    add(xL - k, yB + j - 1, c);
    add(xL - k, yT - j + 1, c);
    if (!mirrored) return;
    add(xR + j - 1, yB + k, c);
    add(xR + j - 1, yT - k, c);
    add(xL - j + 1, yB + k, c);
    add(xL - j + 1, yT - k, c);
  };
  int64_t k = 1, j = 0;
  int c = 0;
  step(k, j, c);
  while (k + 1 < j) {
    outer(k, j, c, true);
    inner(k, j, 255 - c, true);
    ++k;
    step(k, j, c);
  }
  if (k < j) {
    outer(k, j, c, true);
    inner(k, j, 255 - c, false);
  } else {
    outer(k, j, c, false);
  }
  return v;
}

// t(o): the integer part of sqrt(r^2 - (|o| - 0.5)^2) + 0.99, single precision.
inline int64_t HalfWidth(int64_t r, int64_t o) {
  const float d = static_cast<float>(std::abs(o)) - 0.5f;
  return static_cast<int64_t>(std::sqrt(static_cast<float>(r * r) - d * d) + 0.99f);
}

// c(a, b): 255 x min(1, r + 1 - sqrt(a^2 + b^2)) to the nearest, ties to even; 0 when negative.
inline int Coverage(int64_t r, int64_t a, int64_t b) {
  float f = static_cast<float>(r) - std::sqrt(static_cast<float>(a * a + b * b)) + 1.0f;
  if (f < 0.0f) return 0;
  f = std::min(f, 1.0f);
  return static_cast<int>(std::nearbyint(f * 255.0f));
}

// What the fill does to (x, y) inside the rectangle: kNone, or the coverage (255 for the interior,
// which the rules treat as the rim at 255).
inline constexpr int kNone = -1;
inline int FillCoverage(const YRect& rect, int64_t r, int64_t x, int64_t y) {
  if (r <= 0) return 255;
  const int64_t xL = rect.left + r, xR = rect.right - r, yT = rect.top + r, yB = rect.bottom - r;
  if (y >= yT && y < yB) return 255;
  if (y == rect.top || y == rect.bottom) {
    if (x >= xL && x < xR) return 255;
    const int64_t n = HalfWidth(r, r);
    if (x < xL && x - xL >= -n) return Coverage(r, x - xL, r);
    if (x >= xR && x - xR <= n) return Coverage(r, x - xR, r);
    return kNone;
  }
  const int64_t o = y < yT ? y - yT : y - yB;
  const int64_t t = HalfWidth(r, o);
  if (x == xL - t || x == xR + t) return Coverage(r, t, o);
  if (x > xL - t && x < xR + t) return 255;
  return kNone;
}

// The fill's visits inside window (the rectangle's other pixels are left out), rows top to bottom.
inline Visits FillVisits(YRect rect, int32_t radius, const YRect& window) {
  rect = Ordered(rect);
  const int64_t r = Radius(rect, radius);
  Visits v;
  const int64_t y0 = std::max(rect.top, window.top), y1 = std::min(rect.bottom, window.bottom);
  const int64_t x0 = std::max(rect.left, window.left), x1 = std::min(rect.right, window.right);
  for (int64_t y = y0; y <= y1; ++y) {
    for (int64_t x = x0; x <= x1; ++x) {
      const int c = FillCoverage(rect, r, x, y);
      if (c != kNone) v.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), c});
    }
  }
  return v;
}

}  // namespace round_test
