// The bilinear samples of a whole mapped destination rectangle, for the stretch loops: the columns'
// source indices and weights are found once per run of columns, and each source row's horizontal
// blend once per run, kept while neighbouring destination rows share it. Every sample equals
// YBitmap::SampleBilinear at the mapped position (the same clamping, indices, weights and order of
// blends), at a fraction of its per-pixel cost.
//
//   YStretchMapping map;
//   if (!map.Map(dest, clip, src.Size(), x0, y0, x1, y1)) return;
//   ForEachBilinearRun(src, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples) {
//     ... samples[i] belongs to destination pixel (x + i, y) ...
//   });
//
// Runs come a block of columns at a time, all rows of the block top to bottom, then the next block:
// a source that is also the target must not be stretched onto itself. src must have pixels (32-bit
// or paletted) and be at least 2 x 2. Allocates nothing (the buffers are on the stack).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/image/YBitmap.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YRect.h"
#include "core/image/YStretchMapping.h"

template <typename Emit>
void ForEachBilinearRun(const YBitmap& src, const YStretchMapping& map, const YRect& dest, Emit&& emit) noexcept {
  constexpr int32_t kRun = 256;
  const int32_t width = src.Width(), height = src.Height();
  const uint32_t* const pixels = src.Pixels();  // null for a paletted source
  int32_t columns[kRun];
  uint32_t weights[kRun];
  uint32_t rows[2][kRun];  // horizontal blends of two source rows
  uint32_t blended[kRun];
  for (int64_t first = dest.left; first <= dest.right; first += kRun) {
    const auto x = static_cast<int32_t>(first);
    const auto count = static_cast<int32_t>(std::min<int64_t>(kRun, int64_t{dest.right} - first + 1));
    for (int32_t i = 0; i < count; ++i) {
      const float u = YStretchMapping::ClampPosition(map.U(x + i, dest), width);
      const int32_t c = std::min(static_cast<int32_t>(u), width - 2);
      columns[i] = c;
      weights[i] = PixelLerpWeight(u - static_cast<float>(c));
    }
    int32_t held[2] = {-1, -1};  // the source row each buffer holds
    auto blendRow = [&](int32_t slot, int32_t r) {
      uint32_t* out = rows[slot];
      if (pixels != nullptr) {
        const uint32_t* row = pixels + int64_t{r} * width;
        for (int32_t i = 0; i < count; ++i) out[i] = PixelLerp(row[columns[i]], row[columns[i] + 1], weights[i]);
      } else {
        for (int32_t i = 0; i < count; ++i)
          out[i] = PixelLerp(src.Pixel(columns[i], r), src.Pixel(columns[i] + 1, r), weights[i]);
      }
      held[slot] = r;
    };
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const float v = YStretchMapping::ClampPosition(map.V(y, dest), height);
      const int32_t r = std::min(static_cast<int32_t>(v), height - 2);
      const uint32_t fy = PixelLerpWeight(v - static_cast<float>(r));
      int32_t top = held[0] == r ? 0 : held[1] == r ? 1 : -1;
      if (fy == 0) {
        // On a whole row the lower row has weight 0 and is not needed.
        if (top < 0) blendRow(top = held[1] == r + 1 ? 0 : held[0] == r + 1 ? 1 : 0, r);
        emit(y, x, count, static_cast<const uint32_t*>(rows[top]));
        continue;
      }
      int32_t bottom = held[0] == r + 1 ? 0 : held[1] == r + 1 ? 1 : -1;
      if (top < 0) blendRow(top = bottom == 0 ? 1 : 0, r);
      if (bottom < 0) blendRow(bottom = 1 - top, r + 1);
      const uint32_t* upper = rows[top];
      const uint32_t* lower = rows[bottom];
      for (int32_t i = 0; i < count; ++i) blended[i] = PixelLerp(upper[i], lower[i], fy);
      emit(y, x, count, static_cast<const uint32_t*>(blended));
    }
  }
}
