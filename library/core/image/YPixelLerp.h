// The 8-bit blend of two whole pixels that the bilinear samplers share, so that a per-position sample
// (YBitmap::SampleBilinear) and the runs of samples of the stretch loops (YBilinearRuns.h) give the
// same bytes.
//
//   const uint32_t f = PixelLerpWeight(x - column);        // round(255 x fraction), ties to even
//   const uint32_t top = PixelLerp(left, right, f);        // all four bytes, alpha included
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YStretchMapping.h"

// (b x f + a x (255 - f)) >> 8 in each of the four bytes. Two bytes at a time in the 0x00FF00FF
// lanes: each lane's sum stays below 255 x 256, so no carry crosses into the next lane.
inline uint32_t PixelBlendBytes(uint32_t a, uint32_t b, uint32_t f) noexcept {
  const uint32_t g = 255 - f;
  const uint32_t low = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t high = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
  return low | high;
}

// a at weight 0, b at weight 255 (both exact), between them the byte blend. The ends are picked by
// masks rather than branches: along a stretched row the weights follow no pattern a branch predictor
// could learn.
inline uint32_t PixelLerp(uint32_t a, uint32_t b, uint32_t f) noexcept {
  const uint32_t atA = 0u - static_cast<uint32_t>(f == 0);
  const uint32_t atB = 0u - static_cast<uint32_t>(f == 255);
  return (a & atA) | (b & atB) | (PixelBlendBytes(a, b, f) & ~(atA | atB));
}

// The byte weight of a fraction 0 to 1: round(255 x fraction), halves to even.
inline uint32_t PixelLerpWeight(float fraction) noexcept {
  return std::min(static_cast<uint32_t>(YStretchMapping::RoundHalfEven(255.0f * fraction)), 255u);
}
