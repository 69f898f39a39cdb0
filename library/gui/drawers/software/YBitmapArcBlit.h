// The sector blit's pixel loop, instantiated once per draw mode: a source rectangle stretched into the
// destination without interpolation (each pixel takes the source pixel at its truncated position),
// painted only where the pixel's direction from the destination's centre lies between two angles.
//
//   YRect where{0, 0, 63, 63};
//   PaintStretchedArc<kDrawAlphaBlend>(target, where, arc, 0.0f, 0.0f, 63.0f, 63.0f, 0.79, 3.9, 0xFFFFFFFFu);
//
// Directions (ArcDirection) are radians measured clockwise on screen from straight down: straight
// left pi/2, up pi, right 3 pi/2 and straight down 2 pi, never 0, so they lie in (0, 2 pi]. The two
// angles may come in either order and are not reduced: a sector through straight down takes two
// calls. The picture and the sector are fixed by the rectangle as passed; clipping only cuts them.
// Each painted source pixel of alpha a weighs ((a + 1) x A) >> 8, A the call colour's alpha byte;
// Copy (12) writes its colour with that weight as alpha, all four bytes.
//
// A paletted or empty target, an empty source, an inverted rectangle, a source rectangle starting at
// or beyond the source's right or bottom edge, or an angle that is not a number draws nothing. No
// pixel outside either bitmap is read or written. The loops allocate nothing, throw nothing and do
// not touch the change flag.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "gui/drawers/software/YBlitOperators.h"

// The direction of (dx, dy) from the centre, y growing downwards, as described above. The exact
// centre has no direction of its own and counts as straight right (3 pi / 2). The constants are the
// doubles nearest 3 pi / 2, pi / 2 and 2 pi; with them straight down comes out exactly 2 pi.
inline double ArcDirection(double dx, double dy) noexcept {
  const double t = std::fabs(dx) >= 1e-10 || std::fabs(dy) >= 1e-10 ? std::atan2(dy, dx) : 0.0;
  const double a = t + 4.71238898038469;
  return a > 6.283185307179586 ? t - 1.5707963267948966 : a;
}

// The clipped geometry of one sector blit. Map takes the scales and the centre from dest as passed,
// then clips dest in place against the target's clip rectangle and the source's size, keeping the
// source start in step. False when nothing is to be drawn. Worked in 64 bits, so rectangles at the
// int32 limits clip instead of wrapping.
struct YArcMapping {
  bool Map(YRect& dest, const YRect& clip, YSize source, float sx0, float sy0, float sx1, float sy1) noexcept;

  // The source column of destination column x (row of row y) of the mapped dest, truncated toward
  // zero. Held on the source: at the far edge of a source wider than single precision counts
  // exactly, the product may round a step past it.
  int32_t Column(int32_t x, const YRect& dest) const noexcept { return Index(static_cast<float>(x - dest.left) * kx + x0, width); }
  int32_t Row(int32_t y, const YRect& dest) const noexcept { return Index(static_cast<float>(y - dest.top) * ky + y0, height); }

  float x0 = 0.0f, y0 = 0.0f;  // the source position of the clipped dest's first column and row
  float kx = 0.0f, ky = 0.0f;  // source step per destination column and row (0 for a single one)
  double cx = 0.0, cy = 0.0;   // the centre of dest as passed
  int32_t width = 0, height = 0;

 private:
  static int32_t Index(float p, int32_t extent) noexcept {
    if (!(p > 0.0f)) return 0;
    return p >= static_cast<float>(extent - 1) ? extent - 1 : std::min(static_cast<int32_t>(p), extent - 1);
  }
};

template <YDrawMode Mode>
void PaintStretchedArc(YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                       double start, double end, const YColor& call) noexcept {
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr || std::isnan(start) || std::isnan(end)) return;
  YArcMapping map;
  if (!map.Map(dest, target.GetClipRect(), source.Size(), x0, y0, x1, y1)) return;
  const double lo = std::min(start, end), hi = std::max(start, end);
  const uint32_t alpha = call >> 24;
  const int64_t stride = target.Width();
  for (int32_t y = dest.top; y <= dest.bottom; ++y) {
    const double dy = static_cast<double>(y) - map.cy;
    const int32_t row = map.Row(y, dest);
    for (int32_t x = dest.left; x <= dest.right; ++x) {
      const double a = ArcDirection(static_cast<double>(x) - map.cx, dy);
      if (a < lo || a > hi) continue;
      YColor s = source.Pixel(map.Column(x, dest), row);
      // Modes 2 and 4 to 11 go through the operators the shape rasterizer shares; they weigh the
      // source pixel themselves.
      if constexpr (Mode == kDrawCombine) {
        BlitPixelCombine(call, target, x, y, s);
      } else if constexpr (Mode == kDrawScreen) {
        BlitPixelScreen(call, target, x, y, s);
      } else if constexpr (Mode == kDrawModulateScreen) {
        BlitPixelModulateScreen(call, target, x, y, s);
      } else if constexpr (Mode == kDrawScreenModulate) {
        BlitPixelScreenModulate(call, target, x, y, s);
      } else if constexpr (Mode == kDrawColor) {
        BlitPixelColor(call, target, x, y, s);
      } else if constexpr (Mode == kDrawColorWithSaturation) {
        BlitPixelColorWithSaturation(call, target, x, y, s);
      } else if constexpr (Mode == kDrawColorMulSaturation) {
        BlitPixelColorMulSaturation(call, target, x, y, s);
      } else {
        const uint32_t w = (((s >> 24) + 1) * alpha) >> 8;
        uint32_t& d = pixels[y * stride + x];
        if constexpr (Mode == kDrawCopyS || Mode == kDrawCopyV) {
          YColor weighted = (s & 0x00FFFFFFu) | (w << 24);
          YColor mixed = d;
          if constexpr (Mode == kDrawCopyS) {
            MixPixelCopyS(mixed, weighted);
          } else {
            MixPixelCopyV(mixed, weighted);
          }
          d = mixed;
        } else {
          d = BlitOperator<Mode>(s, d, static_cast<int32_t>(w));
        }
      }
    }
  }
}

// The same loop with the mode chosen at run time (once per call); a mode outside 1 to 26 draws
// nothing.
void PaintStretchedArcInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0,
                             float x1, float y1, double start, double end, const YColor& call) noexcept;
