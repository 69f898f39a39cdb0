// The pixel loop of the pattern blit: a rectangle of a pattern bitmap (the tile) repeated across and
// down a destination rectangle, anchored at a corner the caller names (the destination's own corner
// before clipping), so that a clip never shifts the pattern.
//
//   YRect where{0, 0, 99, 9};
//   PaintPattern<kDrawAlphaBlend>(target, where, hatch, YRect{0, 0, 3, 3}, 0xFFFFFFFFu, 0, 0);
//   // column x takes tile column x mod 4, row y tile row y mod 4
//
// Each tile pixel weighs ((its alpha + 1) x A) >> 8, A the call colour's alpha, and meets the
// destination by the mode's operator; Copy (12) writes the tile pixel's colour with that weight as
// alpha, unmixed. A tile that reaches outside the pattern is cut to it (the phase stays at the
// anchor); one with nothing inside draws nothing. The loop allocates nothing, throws nothing and
// leaves the change flag alone; a paletted pattern is read through its palette, a paletted target is
// never drawn into.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YBlitOperators.h"

// dest (clipped in place) takes pattern pixel (tile.left + ((x - ox) mod tw), tile.top + ((y - oy) mod
// th)) at (x, y), tile being tileRect cut to the pattern. ox and oy must not lie right of or below
// dest's left and top (the callers pass dest's own corner).
template <YDrawMode Mode>
void PaintPattern(YBitmap& target, YRect& dest, const YBitmap& pattern, const YRect& tileRect, const YColor& call,
                  int32_t ox, int32_t oy) noexcept {
  uint32_t* const pixels = target.Pixels();
  const uint32_t* const palette = pattern.Palette();
  if (pixels == nullptr || (pattern.Pixels() == nullptr && palette == nullptr)) return;
  if (target.ClipRectToBitmap(dest)) return;
  const YRect tile = Intersect(tileRect, YRect{0, 0, pattern.Width() - 1, pattern.Height() - 1});
  if (tile.IsEmpty()) return;
  const int64_t tw = tile.Width(), th = tile.Height();
  // The only divisions of the call; from here on positions advance by comparison.
  const int64_t sx0 = tile.left + (int64_t{dest.left} - ox) % tw;
  int64_t sy = tile.top + (int64_t{dest.top} - oy) % th;
  const int32_t alpha = static_cast<int32_t>(call >> 24);
  const int64_t width = dest.Width();
  const int64_t stride = target.Width(), patternStride = pattern.Width();
  // One row: runs of consecutive tile columns, each a plain blit loop like BitBlt's.
  auto row = [&](uint32_t* d, auto read) {
    int64_t sx = sx0;
    for (int64_t x = 0; x < width;) {
      const int64_t run = std::min(width - x, tile.right - sx + 1);
      for (int64_t i = 0; i < run; ++i) {
        const uint32_t s = read(sx + i);
        d[x + i] = BlitOperator<Mode>(s, d[x + i], static_cast<int32_t>((((s >> 24) + 1) * alpha) >> 8));
      }
      x += run;
      sx = tile.left;
    }
  };
  for (int64_t y = dest.top; y <= dest.bottom; ++y, ++sy) {
    if (sy > tile.bottom) sy = tile.top;
    uint32_t* d = pixels + y * stride + dest.left;
    if (palette != nullptr) {
      const uint8_t* s = pattern.Indices() + sy * patternStride;
      row(d, [&](int64_t sx) { return palette[s[sx]]; });
    } else if (Mode == kDrawCopy && alpha == 255) {
      // At full alpha Copy stores each tile pixel unchanged, so a run is a block copy.
      const uint32_t* s = pattern.Pixels() + sy * patternStride;
      int64_t sx = sx0;
      for (int64_t x = 0; x < width;) {
        const int64_t run = std::min(width - x, tile.right - sx + 1);
        std::memcpy(d + x, s + sx, static_cast<size_t>(run) * sizeof(uint32_t));
        x += run;
        sx = tile.left;
      }
    } else {
      const uint32_t* s = pattern.Pixels() + sy * patternStride;
      row(d, [&](int64_t sx) { return s[sx]; });
    }
  }
}

// The same loop with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing.
void PaintPatternInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& pattern, const YRect& tileRect,
                        const YColor& call, int32_t ox, int32_t oy) noexcept;
