// YStretchMapping: how a stretched blit maps destination pixels onto a floating-point source
// rectangle. Shared by every stretch loop (bitmaps, masks, and the drawer's per-mode loops), so that
// they all sample the same positions:
//
//   YStretchMapping map;
//   if (!map.Map(dest, GetClipRect(), src.Size(), x0, y0, x1, y1)) return;   // dest clipped in place
//   for (y = dest.top .. dest.bottom) for (x = dest.left .. dest.right)
//     sample src at (map.U(x, dest), map.V(y, dest));
//
// Destination column dest.left as given samples x0 and dest.right samples x1, evenly spaced between.
// Clipping moves the start positions with the edges, so visible pixels sample what they would
// unclipped. A source start left of 0 cuts the destination at the first column that maps into the
// source and restarts there at exactly 0; an end at or past the source's edge cuts the destination
// where the sampling would leave it. All of it in single precision. MapPlaced maps a destination in
// doubles the way a textured quad is drawn instead (see there).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/image/YRect.h"

struct YStretchMapping {
  float x0 = 0.0f;  // the position sampled by dest.left (after Map)
  float y0 = 0.0f;  // the position sampled by dest.top
  float kx = 0.0f;  // source step per destination column (0 for a destination one column wide)
  float ky = 0.0f;

  // Runs the mapping on dest (clipped in place to clip, which must lie inside the target) for a
  // source of size source. False when nothing is to be drawn: an empty destination or source, a
  // reversed source rectangle, or nothing left after clipping. Afterwards dest lies inside clip even
  // for hostile positions (huge or not a number); positions may still fall outside the source, so
  // samplers clamp them.
  bool Map(YRect& dest, const YRect& clip, YSize source, float sx0, float sy0, float sx1, float sy1) noexcept;
  // The placed form, for a destination (left, top)-(right, bottom) anywhere between pixels: its
  // edges lie half a pixel outside those corners, as an integer rectangle's lie outside its corner
  // pixels' centres, and the source rectangle's outer pixel edges (pixels sx0..sx1, sy0..sy1) are
  // laid onto them, as a texture is laid onto a quad. The pixels drawn are those inside clip whose
  // centres lie from left - 0.5 (included) to right + 0.5 (excluded) and from top - 0.5 (excluded)
  // to bottom + 0.5 (included), as OpenGL decides a quad's edges; each samples the source at the
  // point its centre maps to. Positions are not cut at the source's edges: the samplers clamp them,
  // as a texture clamps to its edge. Sets dest; false when nothing is to be drawn: a corner that is
  // not finite, right < left or bottom < top, a reversed source rectangle, or no pixel centre inside
  // the clip.
  bool MapPlaced(YRect& dest, const YRect& clip, double left, double top, double right, double bottom, int32_t sx0,
                 int32_t sy0, int32_t sx1, int32_t sy1) noexcept;

  // The source position of destination column x (row y) of the mapped dest: one rounding for the
  // product, one for the sum.
  float U(int32_t x, const YRect& dest) const noexcept { return static_cast<float>(x - dest.left) * kx + x0; }
  float V(int32_t y, const YRect& dest) const noexcept { return static_cast<float>(y - dest.top) * ky + y0; }
  // A position clamped onto 0..extent - 1 (not a number to 0) before any conversion to an integer:
  // positions outside the source, huge ones and not-a-number would otherwise read outside it or
  // convert with undefined results. The identity for positions inside.
  [[gnu::always_inline]] static float ClampPosition(float p, int32_t extent) noexcept {
    const float last = static_cast<float>(extent - 1);
    if (!(p >= 0.0f)) return 0.0f;
    return p > last ? last : p;
  }
  // Nearest integer, halves to the even one, for p >= 0: below 2^22, adding and removing 1.5 x 2^23
  // leaves the integer the default rounding mode picks, as std::nearbyint does but without its
  // floating-point environment round trip (which dominated the per-pixel cost). Relies on the build's
  // strict floating point (no -ffast-math), under which the sum is not folded away.
  [[gnu::always_inline]] static float RoundHalfEven(float p) noexcept {
    constexpr float kShift = 12582912.0f;  // 1.5 x 2^23
    if (p < 4194304.0f) return (p + kShift) - kShift;
    return std::nearbyint(p);
  }
  // The nearest pixel index; clamped again because extent - 1 may round up in single precision for
  // very large images.
  [[gnu::always_inline]] static int32_t NearestIndex(float p, int32_t extent) noexcept {
    return std::min(static_cast<int32_t>(RoundHalfEven(ClampPosition(p, extent))), extent - 1);
  }
};
