// The rectangle fill loops behind the drawer's FillRectangle: one instance per draw mode, so the mode
// is decided once per call. They work on a target YBitmap (a plain raster of the core library).
//
//   YRect where{0, 0, 99, 9};
//   FillBitmapRect<kDrawScreen>(target, where, 0x80FF0000u);   // where clipped in place
//
// Every pixel of the rectangle, clipped to the target's clip rectangle, gets the mode's shape
// operator at coverage 255, that is at weight w = the colour's alpha; rows top to bottom, columns
// left to right. Copy, and AlphaBlend with an opaque colour, store the whole colour through
// YBitmap::FillRect, which marks the target changed; every other case leaves the change flag alone.
// AlphaBlend rows go to the signal kit's tier kernels (YSignalKit::BlendCoverageRow at coverage 255),
// which give the operator's result bit for bit. A paletted or empty target is never drawn into.
// Nothing allocates or throws.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "dsp/kit/YSignalKit.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace fill_detail {

// A run of full coverage for the signal kit's coverage rows, which give AlphaBlend bit for bit.
inline constexpr int32_t kFullRun = 512;
struct FullCoverage {
  uint8_t bytes[kFullRun];
  constexpr FullCoverage() : bytes() {
    for (uint8_t& b : bytes) b = 255;
  }
};
inline constexpr FullCoverage kFullCoverage{};

}  // namespace fill_detail

template <YDrawMode Mode>
void FillBitmapRect(YBitmap& target, YRect& rect, const YColor& colour) noexcept {
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr) return;
  const uint32_t c = colour;
  const int32_t w = static_cast<int32_t>(c >> 24);
  if (Mode == kDrawCopy || (Mode == kDrawAlphaBlend && w == 255)) {
    target.FillRect(rect, c);
    return;
  }
  if constexpr (Mode != kDrawCopy) {
    if (target.ClipRectToBitmap(rect)) return;
    // At weight 0 only Overlay and Average (on transparent pixels) change anything.
    if (w == 0 && Mode != kDrawOverlay && Mode != kDrawAverage) return;
    const int64_t columns = int64_t{rect.right} - rect.left + 1;
    const int64_t stride = target.Width();
    uint32_t* row = pixels + rect.top * stride + rect.left;
    if constexpr (Mode >= kDrawColor && Mode <= kDrawCopyV) {
      // The colour is converted to HSV once; each pixel converts only itself.
      uint8_t sh = 0, ss = 0, sv = 0;
      ConvertRGBToHSV(c, sh, ss, sv);
      for (int64_t y = rect.top; y <= rect.bottom; ++y, row += stride) {
        for (int64_t x = 0; x < columns; ++x) {
          row[x] = blit_detail::MixColour(blit_detail::HSVResult<Mode>(sh, ss, sv, row[x]), row[x], w);
        }
      }
    } else if constexpr (Mode == kDrawAlphaBlend) {
      // The tier kernels blend a row at coverage 255, weight ((alpha + 1) x 255) >> 8 = alpha.
      for (int64_t y = rect.top; y <= rect.bottom; ++y, row += stride) {
        for (int64_t x = 0; x < columns; x += fill_detail::kFullRun) {
          const auto count = static_cast<int32_t>(std::min<int64_t>(columns - x, fill_detail::kFullRun));
          YSignalKit::BlendCoverageRow(row + x, fill_detail::kFullCoverage.bytes, count, c);
        }
      }
    } else {
      // The operator inlined with the weight constant: the colour's terms leave the loop.
      for (int64_t y = rect.top; y <= rect.bottom; ++y, row += stride) {
        for (int64_t x = 0; x < columns; ++x) row[x] = BlitOperator<Mode>(c, row[x], w);
      }
    }
  }
}
