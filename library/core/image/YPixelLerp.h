// The 8-bit blend of two whole pixels that the bilinear samplers share, so that a per-position sample
// (YBitmap::SampleBilinear, PixelBilinear) and the runs of samples of the stretch loops
// (YBilinearRuns.h) give the same bytes.
//
//   const uint32_t f = PixelLerpWeight(x - column);        // round(255 x fraction), ties to even
//   const uint32_t top = PixelLerp(left, right, f);        // all four bytes, alpha included
//   const uint32_t c = PixelBilinear(pixels, w, h, x, y);  // a 32-bit picture at least 2 x 2
//
// Every one of them is forced inline: they run once or more per pixel, and out of line (where -O2
// left them) the calls cost more than the blends.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YStretchMapping.h"

// (b x f + a x (255 - f)) >> 8 in each of the four bytes. Two bytes at a time in the 0x00FF00FF
// lanes: each lane's sum stays below 255 x 256, so no carry crosses into the next lane.
[[gnu::always_inline]] inline uint32_t PixelBlendBytes(uint32_t a, uint32_t b, uint32_t f) noexcept {
  const uint32_t g = 255 - f;
  const uint32_t low = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t high = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
  return low | high;
}

// a at weight 0, b at weight 255 (both exact), between them the byte blend. The ends are picked by
// masks rather than branches: along a stretched row the weights follow no pattern a branch predictor
// could learn.
[[gnu::always_inline]] inline uint32_t PixelLerp(uint32_t a, uint32_t b, uint32_t f) noexcept {
  const uint32_t atA = 0u - static_cast<uint32_t>(f == 0);
  const uint32_t atB = 0u - static_cast<uint32_t>(f == 255);
  return (a & atA) | (b & atB) | (PixelBlendBytes(a, b, f) & ~(atA | atB));
}

// The sample's alpha a becomes ((a + 1) x alpha) >> 8: alpha 255 keeps a exactly.
[[gnu::always_inline]] inline uint32_t ScaleAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (color & 0x00FFFFFFu) | ((((color >> 24) + 1) * alpha) >> 8) << 24;
}

// The byte weight of a fraction 0 to 1: round(255 x fraction), halves to even.
[[gnu::always_inline]] inline uint32_t PixelLerpWeight(float fraction) noexcept {
  return std::min(static_cast<uint32_t>(YStretchMapping::RoundHalfEven(255.0f * fraction)), 255u);
}

// The bilinear sample at (x, y) of a 32-bit picture of width x height pixels, both at least 2, rows
// one after the other: YBitmap::SampleBilinear's clamping, indices, weights and order of blends,
// without its per-call checks, for loops that made them once.
[[gnu::always_inline]] inline uint32_t PixelBilinear(const uint32_t* pixels, int32_t width, int32_t height, float x, float y) noexcept {
  x = YStretchMapping::ClampPosition(x, width);
  y = YStretchMapping::ClampPosition(y, height);
  // Positions are now non-negative, so the conversion truncates toward zero.
  const int32_t c = std::min(static_cast<int32_t>(x), width - 2);
  const int32_t r = std::min(static_cast<int32_t>(y), height - 2);
  const uint32_t fx = PixelLerpWeight(x - static_cast<float>(c));
  const uint32_t* p = pixels + int64_t{r} * width + c;
  const uint32_t top = PixelLerp(p[0], p[1], fx);
  const uint32_t bottom = PixelLerp(p[width], p[width + 1], fx);
  return PixelLerp(top, bottom, PixelLerpWeight(y - static_cast<float>(r)));
}

// out[i] = PixelBilinear(pixels, width, height, u[i], v[i]) for i = 0 .. count - 1, four at a time in
// 16-bit lanes with the same integer arithmetic, so every sample is the same bytes. out must not
// overlap the picture.
void PixelBilinearRun(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                      uint32_t* out, int32_t count) noexcept;
// The same for positions the caller knows to lie on the picture, 0 <= u[i] <= width - 1 and
// 0 <= v[i] <= height - 1 (none of them not a number): the clamps are left out, the samples are the
// same.
void PixelBilinearRunWithin(const uint32_t* pixels, int32_t width, int32_t height, const float* u, const float* v,
                            uint32_t* out, int32_t count) noexcept;
