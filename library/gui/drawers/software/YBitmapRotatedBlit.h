// The rotated blit's pixel loop, instantiated once per draw mode: every pixel of the destination
// rectangle is mapped back into a turned source rectangle (YRotationMapping), sampled bilinearly there
// and combined with the target pixel by the mode's operator.
//
//   YRect where{0, 0, 63, 63};
//   PaintRotated<kDrawAlphaBlend>(target, where, knob, 0.0f, 0.0f, 63.0f, 63.0f, -1.2f, 0xFFFFFFFFu);
//
// The sample's alpha a weighs ((a + 1) x A) >> 8, A the call colour's alpha byte. Copy (12) is
// YBitmap::RotatedCopy: the sample's colour with that weight as alpha, all four bytes written. Pixels
// whose position falls outside the source rectangle keep their colour; the sampler keeps positions on
// the source bitmap, so a source rectangle reaching outside it reads nothing outside. A paletted or
// empty target, or an empty source, draws nothing. The loops allocate nothing, throw nothing and do
// not touch the change flag.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YPixelLerp.h"
#include "core/image/YRotationMapping.h"
#include "gui/drawers/software/YBlitOperators.h"

template <YDrawMode Mode>
void PaintRotated(YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                  float angle, const YColor& call) noexcept {
  if constexpr (Mode == kDrawCopy) {
    target.RotatedCopy(dest, source, x0, y0, x1, y1, angle, call);
  } else {
    uint32_t* const pixels = target.Pixels();
    if (pixels == nullptr || source.Width() <= 0 || source.Height() <= 0) return;
    YRotationMapping map;
    if (!map.Map(dest, target, x0, y0, x1, y1, angle)) return;
    const int32_t alpha = static_cast<int32_t>(call >> 24);
    const int64_t stride = target.Width();
    auto combine = [&](int32_t x, int32_t y, uint32_t sample) {
      // The two modes that blend a modulation with a screen by the destination's own level share one
      // operator with the shape rasterizer; it weighs the sample itself.
      if constexpr (Mode == kDrawModulateScreen) {
        BlitPixelModulateScreen(call, target, x, y, sample);
      } else if constexpr (Mode == kDrawScreenModulate) {
        BlitPixelScreenModulate(call, target, x, y, sample);
      } else {
        uint32_t& d = pixels[y * stride + x];
        d = BlitOperator<Mode>(sample, d, ((static_cast<int32_t>(sample >> 24) + 1) * alpha) >> 8);
      }
    };
    // A 32-bit source of at least 2 x 2 is sampled without SampleBilinear's per-call checks.
    const uint32_t* const from = source.Pixels();
    const int32_t width = source.Width(), height = source.Height();
    if (from != nullptr && width >= 2 && height >= 2 && &source != &target) {
      uint32_t samples[YRotationMapping::kRun];
      const auto sample = map.WithinPicture(width, height) ? PixelBilinearRunWithin : PixelBilinearRun;
      map.ForEachRun(dest, [&](int32_t y, int32_t x, int32_t count, const float* u, const float* v) {
        sample(from, width, height, u, v, samples, count);
        for (int32_t i = 0; i < count; ++i) combine(x + i, y, samples[i]);
      });
    } else if (from != nullptr && width >= 2 && height >= 2) {
      map.ForEach(dest, [&](int32_t x, int32_t y, float u, float v) { combine(x, y, PixelBilinear(from, width, height, u, v)); });
    } else {
      map.ForEach(dest, [&](int32_t x, int32_t y, float u, float v) {
        YColor sample;
        source.SampleBilinear(&sample, u, v);
        combine(x, y, sample);
      });
    }
  }
}

// The same loop with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing.
void PaintRotatedInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0,
                        float x1, float y1, float angle, const YColor& call) noexcept;
