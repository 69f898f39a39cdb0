/*
 * Clips rectangles with inclusive edges, so a width is right - left + 1 and a rectangle is empty
 * once right < left. The clip that SetClipRect stores lies within the image, and both clipping
 * methods rely on that instead of checking the image's own size again.
 */
#include "core/image/YImageBase.h"

#include <algorithm>
#include <cstdint>

namespace {

int32_t Narrow(int64_t value) noexcept {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void YImageBase::SetClipRect(const YRect& clip) noexcept {
  clip_ = YRect{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width_ - 1),
                std::min(clip.bottom, height_ - 1)};
}

bool YImageBase::ClipRectToBitmap(YRect& r) const noexcept {
  r.left = std::max(r.left, clip_.left);
  r.top = std::max(r.top, clip_.top);
  r.right = std::min(r.right, clip_.right);
  r.bottom = std::min(r.bottom, clip_.bottom);
  return r.IsEmpty();
}

bool YImageBase::ClipBlitToBitmap(YRect& dest, const YImageBase& src, YPoint& srcPos) const noexcept {
  if (dest.IsEmpty()) return true;
  int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
  int64_t x = srcPos.x, y = srcPos.y;
  if (left < clip_.left) {
    x += clip_.left - left;
    left = clip_.left;
  }
  if (top < clip_.top) {
    y += clip_.top - top;
    top = clip_.top;
  }
  // A negative source offset moves the destination start inward by the same amount: x = -3 with
  // left = 10 gives left = 13, x = 0.
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    y = 0;
  }
  right = std::min<int64_t>(right, clip_.right);
  bottom = std::min<int64_t>(bottom, clip_.bottom);
  // With left = 10, x = 6 and a source 8 wide, right becomes 11, leaving source columns 6 and 7.
  if ((right - left) + x >= src.width_) right = left + src.width_ - x - 1;
  if ((bottom - top) + y >= src.height_) bottom = top + src.height_ - y - 1;
  // A rectangle that is left over lies inside both images, so only an empty answer can need the
  // narrowing.
  dest = YRect{Narrow(left), Narrow(top), Narrow(right), Narrow(bottom)};
  srcPos = YPoint{Narrow(x), Narrow(y)};
  return right < left || bottom < top;
}
