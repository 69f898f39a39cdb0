#include "gui/drawers/software/YBitmapArcBlit.h"

namespace {

// trunc(v) toward zero as a 64-bit integer, held well inside int64 so that huge quotients (a tiny
// scale's inverse) move an edge far away instead of overflowing; not a number moves nothing.
int64_t TruncateEdge(float v) noexcept {
  constexpr float kLimit = 4.0e18f;
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

bool YArcMapping::Map(YRect& dest, const YRect& clip, YSize source, float sx0, float sy0, float sx1,
                      float sy1) noexcept {
  int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
  if (right < left || bottom < top) return false;
  if (!(sx0 <= sx1) || !(sy0 <= sy1)) return false;  // inverted, or not a number
  width = source.width;
  height = source.height;
  if (width <= 0 || height <= 0) return false;
  // A source rectangle starting at or past the far edge has nothing of the bitmap to show, and with a
  // destination one pixel wide or high no clipping step would take it away.
  if (!(sx0 < static_cast<float>(width)) || !(sy0 < static_cast<float>(height))) return false;

  // Scales, inverses and centre from the rectangle as passed: clipping never moves the picture or
  // the sector.
  kx = right == left ? 0.0f : (sx1 - sx0) / static_cast<float>(right - left);
  ky = bottom == top ? 0.0f : (sy1 - sy0) / static_cast<float>(bottom - top);
  const float ix = kx == 0.0f ? 0.0f : 1.0f / kx;
  const float iy = ky == 0.0f ? 0.0f : 1.0f / ky;
  cx = static_cast<double>(left + right) * 0.5;
  cy = static_cast<double>(top + bottom) * 0.5;

  // The clip's near edges move the source start with them.
  if (left < clip.left) {
    sx0 += static_cast<float>(clip.left - left) * kx;
    left = clip.left;
  }
  if (top < clip.top) {
    sy0 += static_cast<float>(clip.top - top) * ky;
    top = clip.top;
  }
  // A source start before the bitmap moves the destination's edge in instead.
  if (sx0 < 0.0f) {
    left -= TruncateEdge(sx0 * ix);
    sx0 = 0.0f;
  }
  if (sy0 < 0.0f) {
    top -= TruncateEdge(sy0 * iy);
    sy0 = 0.0f;
  }
  if (right > clip.right) {
    sx1 -= static_cast<float>(right - clip.right) * kx;
    right = clip.right;
  }
  if (bottom > clip.bottom) {
    sy1 -= static_cast<float>(bottom - clip.bottom) * ky;
    bottom = clip.bottom;
  }
  // A source reaching past the far edge shortens the destination to the last column that maps
  // inside; never beyond the clip's edge, however the quotient rounds.
  if (sx1 >= static_cast<float>(width)) {
    right = std::min(right, left + TruncateEdge((static_cast<float>(width - 1) - sx0) * ix));
  }
  if (sy1 >= static_cast<float>(height)) {
    bottom = std::min(bottom, top + TruncateEdge((static_cast<float>(height - 1) - sy0) * iy));
  }
  if (right < left || bottom < top) return false;
  // left and top only grew from the clip's edges and right and bottom are at most the clip's, so all
  // four lie inside the clip now.
  dest = YRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
               static_cast<int32_t>(bottom)};
  x0 = sx0;
  y0 = sy0;
  return true;
}

void PaintStretchedArcInMode(YDrawMode mode, YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0,
                             float x1, float y1, double start, double end, const YColor& call) noexcept {
  WithDrawMode(mode, [&](auto m) { PaintStretchedArc<m.value>(target, dest, source, x0, y0, x1, y1, start, end, call); });
}
