// The software pixel loops behind the drawer's blits: one template per loop, instantiated once per
// draw mode, so the mode is decided once per call and the operator (YBlitOperators.h) is written into
// the loop. They work on a target YBitmap (which stays a plain raster in the core library) and clip
// through its ClipBlitToBitmap.
//
//   YRect where{10, 10, 41, 41};
//   BlitBitmap<kDrawScreen>(target, where, icon, YPoint{}, 0xFFFFFFFFu);   // where clipped in place
//
// A paletted source is read through its palette; a paletted (or empty) target is never drawn into.
// AlphaBlend rows between plain 32-bit pixels go to the signal kit's tier kernels
// (YSignalKit::BlendPixelRow, BlendCoverageRow), which give the operator's result bit for bit.
// The loops allocate nothing, do not touch the change flag and throw nothing themselves; only the
// text loop, which lays the text out through the font, may throw what the font throws.
#pragma once

#include <cstdint>

#include "core/font/YFont.h"
#include "core/font/YTextLayout.h"
#include "core/font/YTextSource.h"
#include "core/image/YAlphaMask.h"
#include "core/image/YBitmap.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/drawers/software/YBlitOperators.h"

// Each destination pixel (x, y) of dest, clipped in place, combines source pixel (pos.x + x -
// dest.left, pos.y + y - dest.top) at weight ((source alpha + 1) x A) >> 8, A = call's alpha byte.
// Rows top to bottom, columns left to right, each source pixel read just before its destination is
// written: that order defines the result when source is the target itself.
template <YDrawMode Mode>
void BlitBitmap(YBitmap& target, YRect& dest, const YBitmap& source, YPoint pos, const YColor& call) noexcept {
  static_assert(Mode != kDrawCopy, "Copy blits whole pixels through YBitmap::CopyPixels");
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr || target.ClipBlitToBitmap(dest, source, pos)) return;
  const int32_t alpha = static_cast<int32_t>(call >> 24);
  const int64_t width = int64_t{dest.right} - dest.left + 1;
  const uint32_t* const palette = source.Palette();
  for (int64_t y = dest.top; y <= dest.bottom; ++y) {
    uint32_t* d = pixels + y * target.Width() + dest.left;
    const int64_t from = (pos.y + (y - dest.top)) * int64_t{source.Width()} + pos.x;
    if (palette != nullptr) {
      const uint8_t* s = source.Indices() + from;
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t colour = palette[s[x]];
        d[x] = BlitOperator<Mode>(colour, d[x], ((static_cast<int32_t>(colour >> 24) + 1) * alpha) >> 8);
      }
    } else if constexpr (Mode == kDrawAlphaBlend) {
      // The clipped width lies within the target's int32 width.
      YSignalKit::BlendPixelRow(d, source.Pixels() + from, static_cast<int32_t>(width), static_cast<uint8_t>(alpha));
    } else {
      const uint32_t* s = source.Pixels() + from;
      for (int64_t x = 0; x < width; ++x) {
        const uint32_t colour = s[x];
        d[x] = BlitOperator<Mode>(colour, d[x], ((static_cast<int32_t>(colour >> 24) + 1) * alpha) >> 8);
      }
    }
  }
}

// colour (its red, green and blue as the source of every pixel) combined into dest, clipped in place
// against the mask as source, at weight ((colour alpha + 1) x mask byte) >> 8. Every pixel of the
// clipped rectangle is visited, also where the byte is 0. Mode 12 goes to YBitmap::PaintAlphaMask,
// which writes only the covered runs of a mask with a run list (the cached glyphs have one).
template <YDrawMode Mode>
void BlendAlphaMask(YBitmap& target, YRect& dest, const YAlphaMask& mask, YPoint pos, const YColor& colour) noexcept {
  if constexpr (Mode == kDrawCopy) {
    target.PaintAlphaMask(dest, mask, pos, &colour, YMaskSource::kCoverage);
  } else {
    uint32_t* const pixels = target.Pixels();
    if (pixels == nullptr || mask.Mask() == nullptr || target.ClipBlitToBitmap(dest, mask, pos)) return;
    const uint32_t c = colour;
    const int32_t alpha1 = static_cast<int32_t>(c >> 24) + 1;
    const int64_t width = int64_t{dest.right} - dest.left + 1;
    for (int64_t y = dest.top; y <= dest.bottom; ++y) {
      uint32_t* d = pixels + y * target.Width() + dest.left;
      const uint8_t* m = mask.Mask() + (pos.y + (y - dest.top)) * int64_t{mask.Width()} + pos.x;
      if constexpr (Mode == kDrawAlphaBlend) {
        YSignalKit::BlendCoverageRow(d, m, static_cast<int32_t>(width), c);
      } else {
        for (int64_t x = 0; x < width; ++x) d[x] = BlitOperator<Mode>(c, d[x], (alpha1 * m[x]) >> 8);
      }
    }
  }
}

// text laid out in rect by the font's layout with flags, each glyph's mask painted in layout order by
// the mode's mask loop at the glyph's position. A font without a face draws nothing.
template <YDrawMode Mode>
void PaintText(YBitmap& target, const YRect& rect, const YString& text, const YFont* font, uint32_t flags,
               const YColor& colour) {
  if (font == nullptr || font->GetFace() == nullptr) return;
  YPlainTextSource source(text, font);
  YTextLayout layout;
  layout.Start(rect, source, flags);
  YTextLayout::Item item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;
    // The far edges in 64 bits: a glyph placed at the int32 limit is dropped, not wrapped.
    const int64_t right = int64_t{item.maskX} + item.mask->Width() - 1;
    const int64_t bottom = int64_t{item.maskY} + item.mask->Height() - 1;
    if (right > INT32_MAX || bottom > INT32_MAX) continue;
    YRect dest{item.maskX, item.maskY, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
    BlendAlphaMask<Mode>(target, dest, *item.mask, YPoint{0, 0}, colour);
  }
}

// The same loops with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing. BlitBitmapInMode's Copy is YBitmap::CopyPixels, which marks the target changed.
void BlitBitmapInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, YPoint pos,
                      const YColor& call) noexcept;
void BlendAlphaMaskInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YAlphaMask& mask, YPoint pos,
                          const YColor& colour) noexcept;
void PaintTextInMode(YDrawMode mode, YBitmap& target, const YRect& rect, const YString& text, const YFont* font,
                     uint32_t flags, const YColor& colour);
