// The byte-weighted mix of two pixels that the bilinear sampler is built from, for loops that
// interpolate along one axis only and must give exactly the sampler's colours:
//
//   const uint32_t f = pixel_lerp::ByteWeight(u - c);        // 0 .. 255
//   const uint32_t colour = pixel_lerp::Lerp(row[c], row[c + 1], f);
//
// All four bytes, alpha included, are mixed alike; nothing is premultiplied.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YStretchMapping.h"

namespace pixel_lerp {

// (b x f + a x (255 - f)) >> 8 in each of the four bytes. Two bytes at a time in the 0x00FF00FF
// lanes: each lane's sum stays below 255 x 256, so no carry crosses into the next lane.
inline uint32_t BlendBytes(uint32_t a, uint32_t b, uint32_t f) noexcept {
  const uint32_t g = 255 - f;
  const uint32_t low = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t high = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f)) & 0xFF00FF00u;
  return low | high;
}

// a at weight 0, b at weight 255, between them the byte blend.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) noexcept {
  if (f == 0) return a;
  if (f == 255) return b;
  return BlendBytes(a, b, f);
}

// The weight of a fraction 0 to 1: round(255 x fraction), halves to even.
inline uint32_t ByteWeight(float fraction) noexcept {
  return std::min(static_cast<uint32_t>(YStretchMapping::RoundHalfEven(255.0f * fraction)), 255u);
}

}  // namespace pixel_lerp
