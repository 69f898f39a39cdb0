// The pixel loops of the one-axis stretched blits: one axis of a source rectangle is stretched over
// the destination, the other axis repeats the rectangle's band of rows (columns) unscaled. Skins use
// them for borders whose length follows the control while their thickness follows the image.
//
//   YRect where{0, 0, 199, 7};
//   PaintStretchedH<kDrawAlphaBlend>(target, where, border, 0.0f, 0, 15.0f, 3, 0xFFFFFFFFu);
//   // columns 0..199 sample source columns 0..15 evenly; rows repeat source rows 0..3 from row 0
//
// The stretched axis is mapped by YStretchMapping (the same positions as the two-axis stretch,
// clipping never moves them) and sampled bilinearly, or at the nearest pixel when the source is less
// than 2 pixels wide or high. The repeated axis counts its phase from the destination's unclipped
// edge, so a clip that cuts it does not move the pattern. Positions past the bitmap are clamped onto
// it before sampling, and a band holding no row (column) of the bitmap draws nothing: nothing outside
// either bitmap is ever read or written. Each sample weighs ((its alpha + 1) x A) >> 8, A the call
// colour's alpha, and meets the destination by the mode's operator; Copy (12) writes the sample's
// colour with that weight as alpha, unmixed. The loops allocate nothing, throw nothing and leave the
// change flag alone; a paletted source is read through its palette, a paletted target never drawn.
// A source that is the target itself is not guarded against: the order in which pixels are visited
// is not part of the contract.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YStretchMapping.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace axis_stretch_detail {

inline bool HasPixels(const YBitmap& bitmap) noexcept {
  return bitmap.Width() > 0 && bitmap.Height() > 0 && (bitmap.Pixels() != nullptr || bitmap.Palette() != nullptr);
}

// The first row (column) of the band inside the bitmap and how many rows it holds (0 or less: none).
struct Band {
  int64_t first;
  int64_t count;
};

inline Band BandOf(int32_t from, int32_t to, int32_t extent) noexcept {
  const int64_t first = std::max(from, 0);
  return Band{first, int64_t{std::min(to, extent - 1)} - first + 1};
}

}  // namespace axis_stretch_detail

// dest (clipped in place) takes source columns s0..s1 stretched across it and source rows r0..r1
// repeated down it from dest's unclipped top. Draws nothing for an empty dest, s0 > s1, r0 > r1, a
// band below or above the bitmap, or a paletted or empty target.
template <YDrawMode Mode>
void PaintStretchedH(YBitmap& target, YRect& dest, const YBitmap& source, float s0, int32_t r0, float s1, int32_t r1,
                     const YColor& call) noexcept {
  using namespace axis_stretch_detail;
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr || !HasPixels(source) || r0 > r1) return;
  const int64_t origin = dest.top;  // the repetition's origin, before clipping
  // The repeated axis as a span of length 0: the mapping then only clips it.
  YStretchMapping map;
  if (!map.Map(dest, target.GetClipRect(), source.Size(), s0, 0.0f, s1, 0.0f)) return;
  const Band band = BandOf(r0, r1, source.Height());
  if (band.count <= 0) return;
  const int32_t width = source.Width();
  const int32_t alpha = static_cast<int32_t>(call >> 24);
  const int64_t stride = target.Width();
  // The sampling is decided once; each kind has its own loop.
  auto loop = [&](auto sample) {
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const auto row = static_cast<int32_t>(band.first + (y - origin) % band.count);
      uint32_t* d = pixels + y * stride;
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        const uint32_t s = sample(map.U(x, dest), row);
        d[x] = BlitOperator<Mode>(s, d[x], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
      }
    }
  };
  const uint32_t* const direct = source.Pixels();
  if (width < 2 || source.Height() < 2) {
    loop([&](float u, int32_t row) { return source.Pixel(YStretchMapping::NearestIndex(u, width), row); });
  } else if (direct != nullptr) {
    // SampleBilinear at a whole row is one mix along that row, with the same clamp, index and weight;
    // and as these depend on the column only, they are worked out once per block of columns and
    // then used down every row.
    constexpr int64_t kBlock = 256;
    int32_t index[kBlock];
    uint32_t weight[kBlock];
    for (int64_t from = dest.left; from <= dest.right; from += kBlock) {
      const int64_t count = std::min(kBlock, dest.right - from + 1);
      for (int64_t i = 0; i < count; ++i) {
        const float u = YStretchMapping::ClampPosition(map.U(static_cast<int32_t>(from + i), dest), width);
        index[i] = std::min(static_cast<int32_t>(u), width - 2);
        weight[i] = PixelLerpWeight(u - static_cast<float>(index[i]));
      }
      for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        const uint32_t* p = direct + (band.first + (y - origin) % band.count) * width;
        uint32_t* d = pixels + y * stride + from;
        for (int64_t i = 0; i < count; ++i) {
          const uint32_t s = PixelLerp(p[index[i]], p[index[i] + 1], weight[i]);
          d[i] = BlitOperator<Mode>(s, d[i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
        }
      }
    }
  } else {
    loop([&](float u, int32_t row) {
      YColor c;
      source.SampleBilinear(&c, u, static_cast<float>(row));
      return c;
    });
  }
}

// The mirror image: dest's rows take source rows t0..t1 stretched down it, its columns repeat source
// columns c0..c1 from dest's unclipped left.
template <YDrawMode Mode>
void PaintStretchedV(YBitmap& target, YRect& dest, const YBitmap& source, int32_t c0, float t0, int32_t c1, float t1,
                     const YColor& call) noexcept {
  using namespace axis_stretch_detail;
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr || !HasPixels(source) || c0 > c1) return;
  const int64_t origin = dest.left;
  YStretchMapping map;
  if (!map.Map(dest, target.GetClipRect(), source.Size(), 0.0f, t0, 0.0f, t1)) return;
  const Band band = BandOf(c0, c1, source.Width());
  if (band.count <= 0) return;
  const int64_t last = band.first + band.count - 1;
  // The band column of dest.left; the others follow by comparison, no division per pixel.
  const int64_t start = band.first + (dest.left - origin) % band.count;
  const int32_t height = source.Height();
  const int32_t alpha = static_cast<int32_t>(call >> 24);
  const int64_t stride = target.Width();
  // rowSampler(v) gives the sampler of one destination row: whatever depends on v only is worked out
  // once per row.
  auto loop = [&](auto rowSampler) {
    for (int32_t y = dest.top; y <= dest.bottom; ++y) {
      const auto sample = rowSampler(map.V(y, dest));
      uint32_t* d = pixels + y * stride;
      int64_t column = start;
      for (int32_t x = dest.left; x <= dest.right; ++x) {
        const uint32_t s = sample(column);
        d[x] = BlitOperator<Mode>(s, d[x], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
        column = column < last ? column + 1 : band.first;
      }
    }
  };
  const int32_t width = source.Width();
  const uint32_t* const direct = source.Pixels();
  if (width < 2 || height < 2) {
    loop([&](float v) {
      const int32_t row = YStretchMapping::NearestIndex(v, height);
      return [&source, row](int64_t column) { return source.Pixel(static_cast<int32_t>(column), row); };
    });
  } else if (direct != nullptr) {
    // SampleBilinear at a whole column is one mix between two rows: the same clamp, index and weight.
    loop([&](float v) {
      v = YStretchMapping::ClampPosition(v, height);
      const int32_t r = std::min(static_cast<int32_t>(v), height - 2);
      const uint32_t f = PixelLerpWeight(v - static_cast<float>(r));
      const uint32_t* upper = direct + int64_t{r} * width;
      const uint32_t* lower = upper + width;
      return [upper, lower, f](int64_t column) { return PixelLerp(upper[column], lower[column], f); };
    });
  } else {
    loop([&](float v) {
      return [&source, v](int64_t column) {
        YColor c;
        source.SampleBilinear(&c, static_cast<float>(column), v);
        return c;
      };
    });
  }
}

// The same loops with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing.
void PaintStretchedHInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float s0, int32_t r0,
                           float s1, int32_t r1, const YColor& call) noexcept;
void PaintStretchedVInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, int32_t c0, float t0,
                           int32_t c1, float t1, const YColor& call) noexcept;
