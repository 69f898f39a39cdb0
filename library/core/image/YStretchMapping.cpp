#include "core/image/YStretchMapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncates toward zero; not a number gives 0 and huge values saturate, where a plain conversion
// would be undefined. The bound keeps later int64 sums of two such values from overflowing.
int64_t TruncSaturating(float value) noexcept {
  constexpr float kLimit = 4.0e18f;
  if (!(value == value)) return 0;
  if (value >= kLimit) return static_cast<int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(value);
}

}  // namespace

bool YStretchMapping::Map(YRect& dest, const YRect& clip, YSize source, float sx0, float sy0, float sx1,
                          float sy1) noexcept {
  int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
  if (right < left || bottom < top || sx0 > sx1 || sy0 > sy1) return false;
  if (source.width <= 0 || source.height <= 0) return false;

  // Steps come from the destination as given, so clipping does not change them.
  kx = right == left ? 0.0f : (sx1 - sx0) / static_cast<float>(right - left);
  ky = bottom == top ? 0.0f : (sy1 - sy0) / static_cast<float>(bottom - top);
  const float qx = kx == 0.0f ? 0.0f : 1.0f / kx;
  const float qy = ky == 0.0f ? 0.0f : 1.0f / ky;

  if (left < clip.left) {
    sx0 += static_cast<float>(clip.left - left) * kx;
    left = clip.left;
  }
  if (top < clip.top) {
    sy0 += static_cast<float>(clip.top - top) * ky;
    top = clip.top;
  }
  // A start before column 0 (or not a number) moves the edge right by the whole destination columns
  // that lie before the source and restarts at 0, dropping the fraction of a step.
  if (!(sx0 >= 0.0f)) {
    left -= TruncSaturating(sx0 * qx);
    sx0 = 0.0f;
  }
  if (!(sy0 >= 0.0f)) {
    top -= TruncSaturating(sy0 * qy);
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
  // The far-edge cut only ever shrinks: with a step of 0 (a destination one column wide) it would
  // otherwise put the edge back at a left edge that clipping has moved past it, painting outside the
  // destination.
  if (sx1 >= static_cast<float>(source.width)) {
    right = std::min(right, left + TruncSaturating((static_cast<float>(source.width - 1) - sx0) * qx));
  }
  if (sy1 >= static_cast<float>(source.height)) {
    bottom = std::min(bottom, top + TruncSaturating((static_cast<float>(source.height - 1) - sy0) * qy));
  }
  // For sane rectangles the far-edge cut only ever shrinks the destination; hostile ones (a step of
  // 0 at a start past the edge, rounding at huge values) must still not leave the clip.
  right = std::min<int64_t>(right, clip.right);
  bottom = std::min<int64_t>(bottom, clip.bottom);
  if (right < left || bottom < top) return false;

  // Everything left lies inside the clip, so the narrowing is exact.
  dest = YRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
               static_cast<int32_t>(bottom)};
  x0 = sx0;
  y0 = sy0;
  return true;
}

bool YStretchMapping::MapPlaced(YRect& dest, const YRect& clip, double left, double top, double right, double bottom,
                                int32_t sx0, int32_t sy0, int32_t sx1, int32_t sy1) noexcept {
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return false;
  if (right < left || bottom < top || sx1 < sx0 || sy1 < sy0) return false;
  // The first and last pixel centres inside the half-open edges, cut to the clip while still in
  // doubles (the corners may lie far outside int32). A centre on the left or the lower edge belongs
  // to the quad, one on the right or the upper edge does not: OpenGL's rule in its window
  // coordinates, whose y runs upwards, so a picture drawn by both drawers covers the same pixels even
  // where its edges pass through pixel centres.
  const double firstX = std::max(std::ceil(left - 0.5), static_cast<double>(clip.left));
  const double lastX = std::min(std::ceil(right + 0.5) - 1.0, static_cast<double>(clip.right));
  const double firstY = std::max(std::floor(top - 0.5) + 1.0, static_cast<double>(clip.top));
  const double lastY = std::min(std::floor(bottom + 0.5), static_cast<double>(clip.bottom));
  if (!(firstX <= lastX) || !(firstY <= lastY)) return false;
  // Source pixels per destination pixel. Corners near the ends of the double range may make the
  // extent infinite: the step is then 0 (every pixel samples one position), never not a number.
  const double stepX = (static_cast<double>(sx1) - sx0 + 1.0) / (right - left + 1.0);
  const double stepY = (static_cast<double>(sy1) - sy0 + 1.0) / (bottom - top + 1.0);
  dest = YRect{static_cast<int32_t>(firstX), static_cast<int32_t>(firstY), static_cast<int32_t>(lastX),
               static_cast<int32_t>(lastY)};
  kx = static_cast<float>(stepX);
  ky = static_cast<float>(stepY);
  // Source pixel centres sit at whole positions, so the left edge of pixel sx0 is at sx0 - 0.5.
  x0 = static_cast<float>(sx0 - 0.5 + (firstX - left + 0.5) * stepX);
  y0 = static_cast<float>(sy0 - 0.5 + (firstY - top + 0.5) * stepY);
  return true;
}
