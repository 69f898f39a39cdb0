// The bilinear samples of a whole mapped destination rectangle taken the way a texture unit filters:
// for the placed stretch, whose pixels must agree with the OpenGL drawer's filtered quad within one
// level. Fractions are weighed in 1/256 steps (round(256 x fraction), so a weight of 256 is the far
// pixel exactly), each channel's horizontal blend is kept at 16 bits, and only the vertical blend is
// rounded, once, to the nearest byte: each sample is the bilinear value at those weights to the
// nearest level, and a flat area keeps its colour exactly. The shared 8-bit blend (YPixelLerp.h)
// truncates after each of its two passes and divides a weight sum of 255 by 256, so it runs up to
// three levels low: fine for a picture alone, not for one that must match the GPU's.
//
//   YStretchMapping map;
//   if (!map.MapPlaced(dest, clip, left, top, right, bottom, 0, 0, 15, 15)) return;
//   ForEachTextureFilterRun(src, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples) {
//     ... samples[i] belongs to destination pixel (x + i, y) ...
//   });
//
// Positions are clamped onto the source as by the other samplers (a texture's clamp to its edge).
// Columns' indices and weights are found once per run of columns, each source row's horizontal
// blends once per run and kept while neighbouring destination rows share them; runs come a block of
// columns at a time, all rows of the block top to bottom. A source that is also the target must not
// be stretched onto itself. src must have pixels (32-bit or paletted) and be at least 2 x 2.
// Allocates nothing (the buffers are on the stack).
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "core/image/YStretchMapping.h"

namespace texture_filter_detail {

// round(256 x fraction) for 0 <= fraction < 1, halves to even.
[[gnu::always_inline]] inline uint32_t Weight(float fraction) noexcept {
  return static_cast<uint32_t>(YStretchMapping::RoundHalfEven(256.0f * fraction));
}

// The four bytes of a pixel in the four 16-bit lanes of a 64-bit word.
[[gnu::always_inline]] inline uint64_t Widen(uint32_t p) noexcept {
  return (uint64_t{p} & 0xFFu) | (uint64_t{p} & 0xFF00u) << 8 | (uint64_t{p} & 0xFF0000u) << 16 |
         (uint64_t{p} & 0xFF000000u) << 24;
}

// a x (256 - w) + b x w in every lane: at most 255 x 256, so no lane carries into the next.
[[gnu::always_inline]] inline uint64_t BlendWide(uint32_t a, uint32_t b, uint32_t w) noexcept {
  return Widen(a) * (256u - w) + Widen(b) * w;
}

// The vertical blend of two rows' 16-bit lanes at weight w, rounded to the nearest byte.
[[gnu::always_inline]] inline uint32_t Finish(uint64_t upper, uint64_t lower, uint32_t w) noexcept {
  uint32_t out = 0;
  for (int shift = 0; shift < 64; shift += 16) {
    const uint32_t t = static_cast<uint32_t>(upper >> shift) & 0xFFFFu;
    const uint32_t b = static_cast<uint32_t>(lower >> shift) & 0xFFFFu;
    out |= ((t * (256u - w) + b * w + 32768u) >> 16) << (shift / 2);
  }
  return out;
}

}  // namespace texture_filter_detail

template <typename Emit>
void ForEachTextureFilterRun(const YBitmap& src, const YStretchMapping& map, const YRect& dest, Emit&& emit) noexcept {
  using namespace texture_filter_detail;
  constexpr int32_t kRun = 256;
  const int32_t width = src.Width(), height = src.Height();
  const uint32_t* const pixels = src.Pixels();  // null for a paletted source
  int32_t columns[kRun];
  uint32_t weights[kRun];
  uint64_t rows[2][kRun];  // horizontal blends of two source rows, 16 bits a channel
  uint32_t samples[kRun];
  for (int64_t first = dest.left; first <= dest.right; first += kRun) {
    const auto x = static_cast<int32_t>(first);
    const auto count = static_cast<int32_t>(std::min<int64_t>(kRun, int64_t{dest.right} - first + 1));
    for (int32_t i = 0; i < count; ++i) {
      const float u = YStretchMapping::ClampPosition(map.U(x + i, dest), width);
      const int32_t c = std::min(static_cast<int32_t>(u), width - 2);
      columns[i] = c;
      weights[i] = Weight(u - static_cast<float>(c));
    }
    int32_t held[2] = {-1, -1};  // the source row each buffer holds
    auto blendRow = [&](int32_t slot, int32_t r) {
      uint64_t* out = rows[slot];
      if (pixels != nullptr) {
        const uint32_t* row = pixels + int64_t{r} * width;
        for (int32_t i = 0; i < count; ++i) out[i] = BlendWide(row[columns[i]], row[columns[i] + 1], weights[i]);
      } else {
        for (int32_t i = 0; i < count; ++i)
          out[i] = BlendWide(src.Pixel(columns[i], r), src.Pixel(columns[i] + 1, r), weights[i]);
      }
      held[slot] = r;
    };
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const float v = YStretchMapping::ClampPosition(map.V(y, dest), height);
      const int32_t r = std::min(static_cast<int32_t>(v), height - 2);
      const uint32_t fy = Weight(v - static_cast<float>(r));
      int32_t top = held[0] == r ? 0 : held[1] == r ? 1 : -1;
      int32_t bottom = held[0] == r + 1 ? 0 : held[1] == r + 1 ? 1 : -1;
      if (top < 0) blendRow(top = bottom == 0 ? 1 : 0, r);
      if (bottom < 0) blendRow(bottom = 1 - top, r + 1);
      const uint64_t* upper = rows[top];
      const uint64_t* lower = rows[bottom];
      for (int32_t i = 0; i < count; ++i) samples[i] = Finish(upper[i], lower[i], fy);
      emit(y, x, count, static_cast<const uint32_t*>(samples));
    }
  }
}
