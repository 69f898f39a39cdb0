// The stretched blit's pixel loop: destination pixels are mapped back onto a floating-point source
// rectangle by YStretchMapping (the mapping every stretch loop shares), the source is sampled there
// and the sample combined into the target by the draw mode's operator (YBlitOperators.h).
//
//   YRect where{0, 0, 99, 49};                  // clipped in place
//   PaintStretched<kDrawAlphaBlend>(target, where, picture, 0.0f, 0.0f, 31.0f, 15.0f, 0xFFFFFFFFu,
//                                   YBitmap::kQualityBilinear);
//
// One instance per draw mode, and in it one pair of row and column loops per sampling, so both are
// decided once per call. Copy (12) is YBitmap::StretchCopy: the sample's colour with alpha w, all
// four bytes written. Every other mode gives BitBlt's result applied to the sample at weight
// w = ((sample alpha + 1) x A) >> 8, A the call colour's alpha byte. Nearest sampling is used for a
// source less than 2 pixels wide or high; a sampling other than nearest, bilinear or bicubic then
// draws nothing. Positions are clamped onto the source before it is read, so a source rectangle
// reaching outside it (or starting beyond its far edges) paints exactly the pixels Copy paints and
// reads nothing outside. A paletted source is read through its palette; a paletted or empty target
// is never drawn into, and a source that is also the target must not be stretched onto itself.
// Allocates nothing, throws nothing, leaves the change flag alone.
//
// PaintPlaced is the placed stretch's loop (YDrawerToYBitmap::StretchBltF): its dest comes mapped
// by YStretchMapping::MapPlaced and is sampled by the texture filter (YTextureFilterRuns.h), so its
// colours agree with the OpenGL drawer's filtered quad; the weights and the modes are as above.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBilinearRuns.h"
#include "core/image/YBitmap.h"
#include "core/image/YNearestRuns.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YStretchMapping.h"
#include "core/image/YTextureFilterRuns.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace stretch_detail {

// Bicubic samples are taken a run of columns at a time into a buffer on the stack, then combined:
// the sampling loop keeps its row state in registers and the combining loop is the plain operator
// loop. Nearest and bilinear runs come from ForEachNearestRun and ForEachBilinearRun, which share
// work between rows.
constexpr int32_t kSpan = 256;

}  // namespace stretch_detail

template <YDrawMode Mode>
void PaintStretched(YBitmap& target, YRect& dest, const YBitmap& source, float sx0, float sy0, float sx1, float sy1,
                    const YColor& call, int32_t sampling) noexcept {
  if constexpr (Mode == kDrawCopy) {
    target.StretchCopy(dest, source, sx0, sy0, sx1, sy1, call, sampling);
  } else {
    uint32_t* const pixels = target.Pixels();
    if (pixels == nullptr || (source.Pixels() == nullptr && source.Palette() == nullptr)) return;
    YStretchMapping map;
    if (!map.Map(dest, target.GetClipRect(), source.Size(), sx0, sy0, sx1, sy1)) return;
    const bool small = source.Width() < 2 || source.Height() < 2;
    const int32_t kind = small ? YBitmap::kQualityNearest : sampling;
    const uint32_t alpha = call >> 24;
    const int64_t stride = target.Width();
    auto loop = [&](auto sampleSpan) {
      uint32_t samples[stretch_detail::kSpan];
      for (int32_t y = dest.top; y <= dest.bottom; ++y) {
        const float v = map.V(y, dest);
        uint32_t* const row = pixels + y * stride;
        for (int32_t x = dest.left; x <= dest.right;) {
          const int32_t count = static_cast<int32_t>(std::min<int64_t>(stretch_detail::kSpan, int64_t{dest.right} - x + 1));
          sampleSpan(samples, count, x - dest.left, v);
          uint32_t* const d = row + x;
          for (int32_t i = 0; i < count; ++i) {
            const uint32_t s = samples[i];
            d[i] = BlitOperator<Mode>(s, d[i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
          }
          x += count;
        }
      }
    };
    if (kind == YBitmap::kQualityNearest) {
      ForEachNearestRun(source, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples, bool) {
        uint32_t* const d = pixels + y * stride + x;
        for (int32_t i = 0; i < count; ++i) {
          const uint32_t s = samples[i];
          d[i] = BlitOperator<Mode>(s, d[i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
        }
      });
    } else if (kind == YBitmap::kQualityBilinear) {
      ForEachBilinearRun(source, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples) {
        uint32_t* const d = pixels + y * stride + x;
        for (int32_t i = 0; i < count; ++i) {
          const uint32_t s = samples[i];
          d[i] = BlitOperator<Mode>(s, d[i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
        }
      });
    } else if (kind == YBitmap::kQualityBicubic) {
      loop([&](uint32_t* out, int32_t count, int32_t first, float v) {
        source.SampleBicubicSpan(out, count, first, map.kx, map.x0, v);
      });
    }
  }
}

template <YDrawMode Mode>
void PaintPlaced(YBitmap& target, const YRect& dest, const YBitmap& source, const YStretchMapping& map,
                 const YColor& call) noexcept {
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr || (source.Pixels() == nullptr && source.Palette() == nullptr)) return;
  const uint32_t alpha = call >> 24;
  const int64_t stride = target.Width();
  const auto paint = [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples) {
    uint32_t* const d = pixels + y * stride + x;
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t s = samples[i];
      if constexpr (Mode == kDrawCopy) {
        d[i] = ScaleAlpha(s, alpha);
      } else {
        d[i] = BlitOperator<Mode>(s, d[i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
      }
    }
  };
  // A source of one column or row has nothing to filter across: its nearest pixel is the sample.
  if (source.Width() < 2 || source.Height() < 2) {
    ForEachNearestRun(source, map, dest, [&](int32_t y, int32_t x, int32_t count, const uint32_t* samples, bool) {
      paint(y, x, count, samples);
    });
  } else {
    ForEachTextureFilterRun(source, map, dest, paint);
  }
}

// The same loops with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing.
void PaintPlacedInMode(YDrawMode mode, YBitmap& target, const YRect& dest, const YBitmap& source,
                       const YStretchMapping& map, const YColor& call) noexcept;
void PaintStretchedInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float sx0, float sy0,
                          float sx1, float sy1, const YColor& call, int32_t sampling) noexcept;
