// The line loops behind the drawer's LineTo, Line, PolyLine, LineToF and PolyLineF: one instance per
// draw mode, so the mode is decided once per segment. They work on a target YBitmap.
//
//   PaintLinePerMode<kDrawAlphaBlend>(target, {0, 0}, {5, 2}, 0xFF000000u);
//   YPointF a{2.5, 5.0}, b{6.5, 5.0};
//   PaintLineFPerMode<kDrawCopy>(target, a, b, 0xFF000000u);          // a and b clipped in place
//
// Integer segments are clipped once (ClipLineToRectInt), then walked along the major axis from the
// left end (a vertical one from its first end): at each step the pixel nearest the ideal line and
// its neighbour across it share 255 by the walk's error term; both end pixels are solid. Floating-
// point segments go through the raster core's anti-aliased walk (WalkAntialiasedLine). Every covered
// pixel gets the mode's shape operator at its coverage, computed inline (bit for bit the named operator's result; Copy stores
// the colour with alpha = weight). The change flag is never set; nothing allocates or throws.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YAntialiasedLineWalk.h"
#include "core/image/YLineClipping.h"
#include "gui/drawers/software/YBlitOperators.h"

namespace line_detail {

// The mode's operator at coverage for the pixel (x, y), when it lies inside clip.
template <YDrawMode Mode>
inline void PaintCovered(YBitmap& target, const YRect& clip, int64_t x, int64_t y, uint32_t colour,
                         int32_t coverage) noexcept {
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
  const auto w = static_cast<int32_t>((((colour >> 24) + 1) * static_cast<uint32_t>(coverage)) >> 8);
  uint32_t& dest = target.Pixels()[y * target.Width() + x];
  dest = BlitOperator<Mode>(colour, dest, w);
}

// The mode's operator at coverage on one pixel.
template <YDrawMode Mode>
inline void BlendCovered(uint32_t& dest, uint32_t colour, int32_t coverage) noexcept {
  const auto w = static_cast<int32_t>((((colour >> 24) + 1) * static_cast<uint32_t>(coverage)) >> 8);
  dest = BlitOperator<Mode>(colour, dest, w);
}

// One integer segment between 64-bit ends (the polyline's offset sums), clipped once and walked.
// The clipped ends lie inside the clip, and so does every position of the walk between them (both
// of its coordinates lie between the ends'); only the neighbours across the line are tested, on
// the minor axis alone.
template <YDrawMode Mode>
void PaintSegment(YBitmap& target, YPoint64 from, YPoint64 to, uint32_t colour) noexcept {
  uint32_t* const pixels = target.Pixels();
  if (pixels == nullptr) return;
  const YRect clip = target.GetClipRect();
  if (!ClipLineToRectInt(clip, from, to)) return;
  const YRect bounds{static_cast<int32_t>(from.x), static_cast<int32_t>(from.y), static_cast<int32_t>(to.x),
                     static_cast<int32_t>(to.y)};
  if (!clip.Contains({bounds.left, bounds.top}) || !clip.Contains({bounds.right, bounds.bottom})) return;
  const int64_t dx = to.x - from.x, dy = to.y - from.y;
  const bool xMajor = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
  const int64_t majorDelta = xMajor ? dx : dy, minorDelta = xMajor ? dy : dx;
  const int64_t a = majorDelta < 0 ? -majorDelta : majorDelta;
  const int64_t b = minorDelta < 0 ? -minorDelta : minorDelta;
  const int64_t majorStep = majorDelta < 0 ? -1 : 1;
  const int64_t minorStep = minorDelta < 0 ? -1 : 1;
  const int64_t stride = target.Width();
  const int64_t majorStride = xMajor ? majorStep : majorStep * stride;
  const int64_t minorStride = xMajor ? minorStep * stride : minorStep;
  const int64_t minorLow = xMajor ? clip.top : clip.left, minorHigh = xMajor ? clip.bottom : clip.right;
  int64_t minor = xMajor ? from.y : from.x;
  uint32_t* p = pixels + from.y * stride + from.x;
  // The split q = trunc(256 (e + a) / 2a) without a division per step: the numerator N = 256 (e + a)
  // grows by 512 b per step and drops by 512 a = 256 x 2a where the minor coordinate moves, so its
  // floor quotient fq and remainder fr by 2a follow by additions; truncation toward zero is fq + 1
  // where N is negative and not a multiple of 2a.
  int64_t e = -a;
  const int64_t d = 2 * a;
  const int64_t stepQ = a > 0 ? (512 * b) / d : 0, stepR = a > 0 ? (512 * b) % d : 0;
  int64_t fq = 0, fr = 0;
  for (int64_t k = 0; k < a; ++k) {
    const int64_t q = fq + (e + a < 0 && fr != 0 ? 1 : 0);
    BlendCovered<Mode>(*p, colour, static_cast<int32_t>(255 - (q < 0 ? -q : q)));
    if (q > 0) {
      if (minor + minorStep >= minorLow && minor + minorStep <= minorHigh) {
        BlendCovered<Mode>(p[minorStride], colour, static_cast<int32_t>(q));
      }
    } else if (q < 0) {
      if (minor - minorStep >= minorLow && minor - minorStep <= minorHigh) {
        BlendCovered<Mode>(p[-minorStride], colour, static_cast<int32_t>(-q));
      }
    }
    e += 2 * b;
    fq += stepQ;
    fr += stepR;
    if (fr >= d) {
      fr -= d;
      ++fq;
    }
    if (e >= 0) {
      e -= d;
      fq -= 256;
      minor += minorStep;
      p += minorStride;
    }
    p += majorStride;
  }
  BlendCovered<Mode>(*p, colour, 255);
}

// The walk's pixel sink for one draw mode: the mode's operator at the weight's coverage.
template <YDrawMode Mode>
struct ModeSink {
  uint32_t* pixels;
  int64_t stride;
  uint32_t colour;
  void Cover(int64_t index, uint32_t weight) noexcept {
    BlendCovered<Mode>(pixels[index], colour, static_cast<int32_t>(weight >> 8));
  }
};

}  // namespace line_detail

// One integer segment, its ends taken by value so clipping never reaches the caller's points.
template <YDrawMode Mode>
void PaintLinePerMode(YBitmap& bitmap, YPoint from, YPoint to, const YColor& colour) noexcept {
  line_detail::PaintSegment<Mode>(bitmap, YPoint64{from.x, from.y}, YPoint64{to.x, to.y}, colour);
}

// One anti-aliased segment; p0 and p1 are clipped in place (callers hand copies).
template <YDrawMode Mode>
void PaintLineFPerMode(YBitmap& bitmap, YPointF& p0, YPointF& p1, const YColor& colour) noexcept {
  if (bitmap.Pixels() == nullptr) return;
  line_detail::ModeSink<Mode> sink{bitmap.Pixels(), bitmap.Width(), colour};
  WalkAntialiasedLine(bitmap.GetClipRect(), p0, p1, sink);
}
