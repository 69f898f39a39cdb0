// The nearest-pixel samples of a whole mapped destination rectangle, for the stretch loops. The
// columns' source indices depend on the column alone, so they are found once per run of columns
// (YStretchMapping::NearestIndex at the mapped position, the clamping included) and every row then
// only reads pixels at whole indices; a destination row that lands on the source row of the row
// above hands on the same samples without reading the source again. Every sample equals
// YBitmap::SampleNearestSpan at the mapped position.
//
//   YStretchMapping map;
//   if (!map.Map(dest, clip, src.Size(), x0, y0, x1, y1)) return;
//   ForEachNearestRun(src, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples, bool repeated) {
//     ... samples[i] belongs to destination pixel (x + i, y); repeated: the same samples as row y - 1 ...
//   });
//
// Why a table and not a fixed-point position stepped along the row: the stretch mapping rounds the
// product and the sum in single precision and then rounds halves to even, and no fixed-point step
// lands on the same pixel at every such rounding; the table keeps those indices exactly and costs
// one index load per pixel, no more than a fixed-point step's shift.
//
// Runs come a block of columns at a time, all rows of the block top to bottom, then the next block:
// a source that is also the target must not be stretched onto itself. src must have pixels (32-bit
// or paletted). Allocates nothing (the buffers are on the stack).
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "core/image/YStretchMapping.h"

template <typename Emit>
void ForEachNearestRun(const YBitmap& src, const YStretchMapping& map, const YRect& dest, Emit&& emit) noexcept {
  constexpr int32_t kRun = 1024;
  const int32_t width = src.Width(), height = src.Height();
  const uint32_t* const pixels = src.Pixels();  // null for a paletted source
  const uint8_t* const indices = src.Indices();
  const uint32_t* const palette = src.Palette();
  int32_t columns[kRun];
  uint32_t samples[kRun];
  for (int64_t first = dest.left; first <= dest.right; first += kRun) {
    const auto x = static_cast<int32_t>(first);
    const auto count = static_cast<int32_t>(std::min<int64_t>(kRun, int64_t{dest.right} - first + 1));
    for (int32_t i = 0; i < count; ++i) columns[i] = YStretchMapping::NearestIndex(map.U(x + i, dest), width);
    int32_t held = -1;  // the source row the samples hold
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const int32_t r = YStretchMapping::NearestIndex(map.V(y, dest), height);
      const bool repeated = r == held;
      if (!repeated) {
        if (pixels != nullptr) {
          const uint32_t* row = pixels + int64_t{r} * width;
          for (int32_t i = 0; i < count; ++i) samples[i] = row[columns[i]];
        } else {
          const uint8_t* row = indices + int64_t{r} * width;
          for (int32_t i = 0; i < count; ++i) samples[i] = palette[row[columns[i]]];
        }
        held = r;
      }
      emit(y, x, count, static_cast<const uint32_t*>(samples), repeated);
    }
  }
}
