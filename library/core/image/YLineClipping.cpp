#include "core/image/YLineClipping.h"

#include <cstdint>
#include <utility>

namespace {

int32_t Outcode(const YRect& r, const YPoint& p) noexcept {
  int32_t code = 0;
  if (p.x < r.left) code |= 1;
  if (p.x > r.right) code |= 2;
  if (p.y < r.top) code |= 4;
  if (p.y > r.bottom) code |= 8;
  return code;
}

// The coordinate c of a point at k moved to bound b along the line to (qk, qc). The result lies
// between c and qc, so it fits 32 bits even where the product does not.
int32_t MoveTo(int32_t b, int32_t k, int32_t c, int32_t qk, int32_t qc) noexcept {
  const int64_t moved = int64_t{c} + (int64_t{b} - k) * (int64_t{qc} - c) / (int64_t{qk} - k);
  return static_cast<int32_t>(moved);
}

}  // namespace

bool ClipLineToRectInt(const YRect& clip, YPoint& p1, YPoint& p2) noexcept {
  if (clip.right < clip.left || clip.bottom < clip.top) return false;
  if (p1.x > p2.x) std::swap(p1, p2);
  int32_t c1 = Outcode(clip, p1);
  int32_t c2 = Outcode(clip, p2);
  if ((c1 & c2) != 0) return false;
  if (((c1 | c2) & 1) != 0) {
    p1.y = MoveTo(clip.left, p1.x, p1.y, p2.x, p2.y);
    p1.x = clip.left;
  }
  if (((c1 | c2) & 2) != 0) {
    p2.y = MoveTo(clip.right, p2.x, p2.y, p1.x, p1.y);
    p2.x = clip.right;
  }
  c1 = Outcode(clip, p1);
  c2 = Outcode(clip, p2);
  if ((c1 & c2) != 0) return false;
  if (((c1 | c2) & 4) != 0) {
    YPoint& p = p1.y < clip.top ? p1 : p2;
    const YPoint& q = &p == &p1 ? p2 : p1;
    p.x = MoveTo(clip.top, p.y, p.x, q.y, q.x);
    p.y = clip.top;
  }
  if (((c1 | c2) & 8) != 0) {
    YPoint& p = p1.y > clip.bottom ? p1 : p2;
    const YPoint& q = &p == &p1 ? p2 : p1;
    p.x = MoveTo(clip.bottom, p.y, p.x, q.y, q.x);
    p.y = clip.bottom;
  }
  return true;
}
