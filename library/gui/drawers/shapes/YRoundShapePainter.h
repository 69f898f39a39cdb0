// The pixel painter the round shapes (rounded rectangles, circles and discs) share, whose Span also
// paints the polygon filler's spans: one per call and draw mode, holding the target, its clip
// rectangle and the colour, with what full-coverage runs need of the colour worked out once.
//
//   round_detail::RoundPainter<kDrawScreen> paint(target, colour);
//   paint.Pixel(x, y, 186);        // clip-tested, then the mode's rule at coverage 186
//   paint.Span(y, x0, x1);         // cut to the clip, then every pixel at coverage 255
//
// A pixel's weight is ((colour alpha + 1) x coverage) >> 8, and its new value is that of the mode's
// shape pixel operator (PaintPixelCombine and the others) for every coverage, 0 included; Copy
// writes the colour with alpha = weight. The painter never marks the bitmap changed, allocates or
// throws. Coordinates are 64-bit, so callers may form them past the int32 range; only pixels inside
// the clip are touched.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/drawers/shapes/YBitmapFill.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace round_detail {

// The draw modes whose partly covered pixels go through their named shape operator; the others
// carry the same arithmetic inline (BlitOperator). Both give the same bytes.
template <YDrawMode Mode>
inline constexpr bool kHasNamedOperator =
    Mode == kDrawCombine || (Mode >= kDrawScreen && Mode <= kDrawCopyV) || Mode == kDrawIncContrast;

template <YDrawMode Mode>
constexpr auto NamedOperator() noexcept {
  static_assert(kHasNamedOperator<Mode>);
  using Fn = void (*)(const YColor&, YBitmap&, int32_t, int32_t, uint8_t) noexcept;
  if constexpr (Mode == kDrawCombine) return Fn{PaintPixelCombine};
  else if constexpr (Mode == kDrawScreen) return Fn{PaintPixelScreen};
  else if constexpr (Mode == kDrawModulateScreen) return Fn{PaintPixelModulateScreen};
  else if constexpr (Mode == kDrawScreenModulate) return Fn{PaintPixelScreenModulate};
  else if constexpr (Mode == kDrawColor) return Fn{PaintPixelColor};
  else if constexpr (Mode == kDrawColorWithSaturation) return Fn{PaintPixelColorWithSaturation};
  else if constexpr (Mode == kDrawColorMulSaturation) return Fn{PaintPixelColorMulSaturation};
  else if constexpr (Mode == kDrawCopyS) return Fn{PaintPixelCopyS};
  else if constexpr (Mode == kDrawCopyV) return Fn{PaintPixelCopyV};
  else return Fn{PaintPixelIncContrast};
}

// memcpy out of line: inlined with a size the compiler knows to be small it becomes a string move
// that runs at a fraction of the C library's block copy.
void CopyColourRun(uint32_t* dest, const uint32_t* run, size_t bytes) noexcept;

// One call's painter: the target, its clip and the colour with what the full-coverage pixels need
// of it worked out once.
template <YDrawMode Mode>
class RoundPainter {
 public:
  RoundPainter(YBitmap& target, uint32_t colour) noexcept
      : target_(target),
        pixels_(target.Pixels()),
        stride_(target.Width()),
        clip_(target.GetClipRect()),
        colour_(colour),
        alpha_(static_cast<int32_t>(colour >> 24)) {
    if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) ConvertRGBToHSV(colour, sh_, ss_, sv_);
    if constexpr (Mode == kDrawCopy) std::fill_n(copy_.pixels, kCopyRun + kCopyAlign, colour);
  }

  const YRect& Clip() const noexcept { return clip_; }
  bool RowVisible(int64_t y) const noexcept { return y >= clip_.top && y <= clip_.bottom; }
  bool ColumnVisible(int64_t x) const noexcept { return x >= clip_.left && x <= clip_.right; }

  // Pixel (x, y) at coverage c when it lies inside the clip.
  void Pixel(int64_t x, int64_t y, int32_t c) noexcept {
    if (RowVisible(y) && ColumnVisible(x)) PixelOnRow(x, y, c);
  }
  // The same, the row already known to be visible.
  void PixelOnRow(int64_t x, int64_t y, int32_t c) noexcept {
    if (!ColumnVisible(x)) return;
    const auto coverage = static_cast<uint8_t>(c);
    if constexpr (kHasNamedOperator<Mode>) {
      NamedOperator<Mode>()(colour_, target_, static_cast<int32_t>(x), static_cast<int32_t>(y), coverage);
    } else {
      const int32_t w = ((alpha_ + 1) * coverage) >> 8;
      uint32_t& p = pixels_[y * stride_ + x];
      p = BlitOperator<Mode>(colour_, p, w);
    }
  }

  // Columns x0 to x1 of row y at full coverage, both cut to the clip first.
  void Span(int64_t y, int64_t x0, int64_t x1) noexcept {
    if (!RowVisible(y)) return;
    x0 = std::max<int64_t>(x0, clip_.left);
    x1 = std::min<int64_t>(x1, clip_.right);
    if (x1 < x0) return;
    uint32_t* const row = pixels_ + y * stride_;
    const int64_t count = x1 - x0 + 1;
    if constexpr (Mode == kDrawCopy) {
      // Alpha w = the colour's own at full coverage: the colour itself, unmixed. Block copies of a
      // row of it reach the bandwidth that a loop of 32-bit stores does not.
      for (int64_t x = 0; x < count; x += kCopyRun) {
        uint32_t* const dest = row + x0 + x;
        // The source at the destination's offset within a cache line: the block copy then needs no
        // unaligned loads (every source pixel is the colour, so any start will do).
        const uint32_t* const source = copy_.pixels + ((reinterpret_cast<uintptr_t>(dest) & 63) >> 2);
        CopyColourRun(dest, source, static_cast<size_t>(std::min<int64_t>(count - x, kCopyRun)) * 4);
      }
      return;
    } else {
      // At weight 0 only Overlay and Average (on transparent pixels) change anything.
      if (alpha_ == 0 && Mode != kDrawOverlay && Mode != kDrawAverage) return;
      if constexpr (Mode == kDrawModulateScreen || Mode == kDrawScreenModulate) {
        for (int64_t x = x0; x <= x1; ++x) {
          NamedOperator<Mode>()(colour_, target_, static_cast<int32_t>(x), static_cast<int32_t>(y), 255);
        }
      } else if constexpr (Mode == kDrawAlphaBlend) {
        for (int64_t x = 0; x < count; x += fill_detail::kFullRun) {
          const auto n = static_cast<int32_t>(std::min<int64_t>(count - x, fill_detail::kFullRun));
          YSignalKit::BlendCoverageRow(row + x0 + x, fill_detail::kFullCoverage.bytes, n, colour_);
        }
      } else if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) {
        // The colour converted once; each pixel converts only itself.
        for (int64_t x = x0; x <= x1; ++x) {
          row[x] = blit_detail::MixColour(blit_detail::HSVResult<Mode>(sh_, ss_, sv_, row[x]), row[x], alpha_);
        }
      } else {
        for (int64_t x = x0; x <= x1; ++x) row[x] = BlitOperator<Mode>(colour_, row[x], alpha_);
      }
    }
  }

  // Rows y0 to y1 of columns x0 to x1 at full coverage, cut to the clip first.
  void Block(int64_t x0, int64_t y0, int64_t x1, int64_t y1) noexcept {
    y0 = std::max<int64_t>(y0, clip_.top);
    y1 = std::min<int64_t>(y1, clip_.bottom);
    if constexpr (Mode == kDrawCopy) {
      // The first row copied to the others, as the bitmap's own fill does: it stays in the nearest
      // cache.
      if (y1 < y0) return;
      Span(y0, x0, x1);
      x0 = std::max<int64_t>(x0, clip_.left);
      x1 = std::min<int64_t>(x1, clip_.right);
      if (x1 < x0) return;
      const uint32_t* first = pixels_ + y0 * stride_ + x0;
      for (int64_t y = y0 + 1; y <= y1; ++y) {
        CopyColourRun(pixels_ + y * stride_ + x0, first, static_cast<size_t>(x1 - x0 + 1) * 4);
      }
    } else {
      for (int64_t y = y0; y <= y1; ++y) Span(y, x0, x1);
    }
  }

  // Rows y0 to y1 of column x at full coverage, cut to the clip first.
  void Column(int64_t x, int64_t y0, int64_t y1) noexcept {
    if (!ColumnVisible(x)) return;
    y0 = std::max<int64_t>(y0, clip_.top);
    y1 = std::min<int64_t>(y1, clip_.bottom);
    for (int64_t y = y0; y <= y1; ++y) PixelOnRow(x, y, 255);
  }

 private:
  YBitmap& target_;
  uint32_t* pixels_;
  int64_t stride_;
  YRect clip_;
  uint32_t colour_;
  int32_t alpha_;
  uint8_t sh_ = 0, ss_ = 0, sv_ = 0;
  // Copy's source of full-coverage runs: the colour, kCopyRun times.
  static constexpr int64_t kCopyRun = 512;
  static constexpr int64_t kCopyAlign = 16;  // pixels in a 64-byte line
  struct CopyRun {
    alignas(64) uint32_t pixels[kCopyRun + kCopyAlign];
  };
  struct NoCopyRun {};
  [[no_unique_address]] std::conditional_t<Mode == kDrawCopy, CopyRun, NoCopyRun> copy_;
};

}  // namespace round_detail
