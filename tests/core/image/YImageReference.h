// Naive references of the samplers and blit loops for the image tests, written straight from the
// formulas in the same single precision (one channel at a time, no packing, no shortcuts), so the
// library's versions can be compared with them byte for byte.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/image/YBitmap.h"

namespace image_ref {

// Computes the expected pixels of stretched and rotated bitmap copies. StretchCopy gets its
// destination pixels and source positions from StretchPositions, while RotatedCopy walks the
// destination and maps each pixel back itself. Both take a sample, scale its alpha with WithAlpha
// and overwrite the pixel in expected; pixels they don't reach keep what expected held before. The
// order of the float operations is part of the result, since regrouping a sum can change its last
// bit and with it a byte.
inline int32_t Ch(uint32_t color, int32_t channel) { return static_cast<int32_t>((color >> (8 * channel)) & 0xFFu); }

// The bilinear sample of a position inside the bitmap.
inline uint32_t Bilinear(const YBitmap& b, float x, float y) {
  const int32_t w = b.Width(), h = b.Height();
  const auto ix = static_cast<int32_t>(std::trunc(x));
  const auto iy = static_cast<int32_t>(std::trunc(y));
  // The cell's left column stops at w - 2 so that c + 1 exists. With w = 4 and x = 3, c is 2 and
  // fx is 255, so mix returns column 3 itself.
  const int32_t c = ix < 0 ? 0 : (w < 2 || ix < w - 1) ? ix : w - 2;
  const int32_t r = iy < 0 ? 0 : (h < 2 || iy < h - 1) ? iy : h - 2;
  const auto fx = static_cast<int32_t>(std::nearbyint(255.0f * (x - static_cast<float>(c))));
  const auto fy = static_cast<int32_t>(std::nearbyint((y - static_cast<float>(r)) * 255.0f));
  uint32_t out = 0;
  for (int32_t ch = 0; ch < 4; ++ch) {
    auto p = [&](int32_t px, int32_t py) { return Ch(b.Pixel(px, py), ch); };
    // The weights add up to 255 but the shift divides by 256, so blending 255 with 255 gives 65025
    // >> 8 = 254. Weights 0 and 255 return the pixel itself and avoid that loss.
    auto mix = [&](int32_t p0, int32_t p1) { return fx == 255 ? p1 : fx == 0 ? p0 : (p1 * fx + p0 * (255 - fx)) >> 8; };
    const int32_t top = w >= 2 ? mix(p(c, r), p(c + 1, r)) : p(c, r);
    const int32_t bottom = h >= 2 ? (w >= 2 ? mix(p(c, r + 1), p(c + 1, r + 1)) : p(c, r + 1)) : p(c, r);
    const int32_t v = fy == 255 ? bottom : fy == 0 ? top : (bottom * fy + top * (255 - fy)) >> 8;
    out |= static_cast<uint32_t>(v) << (8 * ch);
  }
  return out;
}

// Catmull-Rom spline in nested form: t = 0 gives p1 and t = 1 gives p2. It can overshoot: 0, 255,
// 255, 0 at t = 0.5 gives 286.875, hence CubicClamp.
inline float Cubic(float p0, float p1, float p2, float p3, float t) {
  return ((2.0f * p2 + p0 + 0.5f * (-5.0f * p1 - p3 + (p3 - p0 + 3.0f * (p1 - p2)) * t)) * t + 0.5f * (p2 - p0)) * t + p1;
}

inline int32_t CubicClamp(float v) { return v <= 0.0f ? 0 : v >= 255.0f ? 255 : static_cast<int32_t>(v); }

inline uint32_t Bicubic(const YBitmap& b, float x, float y) {
  const int32_t w = b.Width(), h = b.Height();
  const auto ix = static_cast<int32_t>(std::trunc(x));
  const auto iy = static_cast<int32_t>(std::trunc(y));
  const float tx = std::fmin(std::fmax(x - static_cast<float>(ix), 0.0f), 1.0f);
  const float ty = std::fmin(std::fmax(y - static_cast<float>(iy), 0.0f), 1.0f);
  // Neighbours beyond an edge repeat the edge pixel: ix = 0 reads columns 0, 0, 1, 2 if the bitmap
  // is that wide.
  auto col = [&](int32_t k) { return std::min(std::max(ix - 1 + k, 0), w - 1); };
  auto row = [&](int32_t k) { return std::min(std::max(iy - 1 + k, 0), h - 1); };
  uint32_t out = 0;
  for (int32_t ch = 0; ch < 4; ++ch) {
    float rows[4];
    for (int32_t j = 0; j < 4; ++j) {
      auto p = [&](int32_t k) { return static_cast<float>(Ch(b.Pixel(col(k), row(j)), ch)); };
      // Each row is clamped and cut to a whole number before the vertical pass, so doing the
      // columns first could give other bytes.
      rows[j] = static_cast<float>(CubicClamp(Cubic(p(0), p(1), p(2), p(3), tx)));
    }
    out |= static_cast<uint32_t>(CubicClamp(Cubic(rows[0], rows[1], rows[2], rows[3], ty))) << (8 * ch);
  }
  return out;
}

// The stretch mapping step by step; calls pixel(x, y, u, v) for every destination pixel it paints.
template <typename F>
void StretchPositions(YRect d, const YRect& clip, int32_t sw, int32_t sh, float x0, float y0, float x1, float y1,
                      F&& pixel) {
  if (d.right < d.left || d.bottom < d.top || x0 > x1 || y0 > y1) return;
  // Both edges of d are painted, so right == left means one column, not none; its step is 0 to
  // avoid dividing by zero.
  const float kx = d.right == d.left ? 0.0f : (x1 - x0) / static_cast<float>(d.right - d.left);
  const float ky = d.bottom == d.top ? 0.0f : (y1 - y0) / static_cast<float>(d.bottom - d.top);
  const float qx = kx == 0.0f ? 0.0f : 1.0f / kx;
  const float qy = ky == 0.0f ? 0.0f : 1.0f / ky;
  // x0 has to move before d.left is overwritten: left -4, clip 0 and kx 0.5 move x0 by 2.
  if (d.left < clip.left) x0 += static_cast<float>(clip.left - d.left) * kx, d.left = clip.left;
  if (d.top < clip.top) y0 += static_cast<float>(clip.top - d.top) * ky, d.top = clip.top;
  // A start left of the source skips whole destination pixels: x0 = -3 with kx = 0.5 moves d.left
  // by 6.
  if (x0 < 0.0f) d.left -= static_cast<int32_t>(x0 * qx), x0 = 0.0f;
  if (y0 < 0.0f) d.top -= static_cast<int32_t>(y0 * qy), y0 = 0.0f;
  if (d.right > clip.right) x1 -= static_cast<float>(d.right - clip.right) * kx, d.right = clip.right;
  if (d.bottom > clip.bottom) y1 -= static_cast<float>(d.bottom - clip.bottom) * ky, d.bottom = clip.bottom;
  // The far cut never widens the destination.
  if (x1 >= static_cast<float>(sw))
    d.right = std::min(d.right, d.left + static_cast<int32_t>((static_cast<float>(sw - 1) - x0) * qx));
  // With sh = 10, y0 = 0 and ky = 0.5, the last row is d.top + 18, which maps to source row 9.
  if (y1 >= static_cast<float>(sh))
    d.bottom = std::min(d.bottom, d.top + static_cast<int32_t>((static_cast<float>(sh - 1) - y0) * qy));
  for (int32_t y = d.top; y <= d.bottom; ++y)
    for (int32_t x = d.left; x <= d.right; ++x)
      pixel(x, y, static_cast<float>(x - d.left) * kx + x0, static_cast<float>(y - d.top) * ky + y0);
}

// The + 1 lets an alpha of 255 keep the sample's own: (128 + 1) * 255 >> 8 = 128. The colour bytes
// are not scaled.
inline uint32_t WithAlpha(uint32_t sample, uint32_t alpha) {
  return (sample & 0x00FFFFFFu) | ((((sample >> 24) + 1) * alpha) >> 8) << 24;
}

// The expected target of YBitmap::StretchCopy (expected starts as a copy of the target).
inline void StretchCopy(YBitmap& expected, const YRect& dest, const YBitmap& src, float x0, float y0, float x1,
                        float y1, uint32_t alphaSource, int32_t quality) {
  // A source under two pixels wide or high takes the nearest pixel whatever the quality, even one
  // the next line would turn away.
  const bool nearest = quality == 0 || src.Width() < 2 || src.Height() < 2;
  if (!nearest && quality != 1 && quality != 2) return;
  StretchPositions(dest, expected.GetClipRect(), src.Width(), src.Height(), x0, y0, x1, y1,
                   [&](int32_t x, int32_t y, float u, float v) {
                     // A start left of 0 moves the end past the last pixel by a fraction of a step:
                     // positions are held on the source.
                     u = std::fmin(std::fmax(u, 0.0f), static_cast<float>(src.Width() - 1));
                     v = std::fmin(std::fmax(v, 0.0f), static_cast<float>(src.Height() - 1));
                     uint32_t sample;
                     if (nearest) {
                       sample = src.Pixel(static_cast<int32_t>(std::nearbyint(u)), static_cast<int32_t>(std::nearbyint(v)));
                     } else {
                       sample = quality == 1 ? Bilinear(src, u, v) : Bicubic(src, u, v);
                     }
                     expected.Pixels()[y * expected.Width() + x] = WithAlpha(sample, alphaSource >> 24);
                   });
}

// The expected target of YBitmap::RotatedCopy: the unclipped corner is the origin.
inline void RotatedCopy(YBitmap& expected, const YRect& dest, const YBitmap& src, float x0, float y0, float x1,
                        float y1, float angle, uint32_t alphaSource) {
  const float s = std::sin(angle), c = std::cos(angle);
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float invW = 1.0f / static_cast<float>(dest.right - dest.left);
  const float invH = 1.0f / static_cast<float>(dest.bottom - dest.top);
  const YRect& clip = expected.GetClipRect();
  // Clipping narrows the loops alone; positions still count from dest's own corner, so a cut does
  // not shift the picture.
  for (int32_t y = std::max(dest.top, clip.top); y <= std::min(dest.bottom, clip.bottom); ++y) {
    for (int32_t x = std::max(dest.left, clip.left); x <= std::min(dest.right, clip.right); ++x) {
      const float px = static_cast<float>(x - dest.left) * (x1 - x0) * invW + (x0 - cx);
      const float py = static_cast<float>(y - dest.top) * (y1 - y0) * invH + (y0 - cy);
      const float u = px * c + cx - py * s;
      // A destination one pixel wide or high has an infinite inverse, and 0 * infinity makes u
      // NaN. NaN fails both comparisons, so it needs its own test to be skipped.
      if (std::isnan(u) || u < x0 || u > x1) continue;
      const float v = px * s + cy + py * c;
      if (std::isnan(v) || v < y0 || v > y1) continue;
      expected.Pixels()[y * expected.Width() + x] = WithAlpha(Bilinear(src, u, v), alphaSource >> 24);
    }
  }
}

}  // namespace image_ref
