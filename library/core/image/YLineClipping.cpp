/*
 * Clips segments to rectangles by giving each end a code of the sides it lies beyond. A bit shared
 * by both codes rejects the segment; otherwise the ends are moved onto left and right first, the
 * codes are taken again, and top and bottom follow. The integer overloads share one template for
 * 32-bit and 64-bit points, while the double version repeats the scheme with its own arithmetic
 * and puts the ends back on rejection.
 */
#include "core/image/YLineClipping.h"

#include <cstdint>
#include <utility>

namespace {

// Bounds are inclusive, so a point on an edge has code 0. With a clip of 0 to 9 both ways, (-3,
// 12) gives 1 | 8 = 9.
template <typename Point>
int32_t Outcode(const YRect& r, const Point& p) noexcept {
  int32_t code = 0;
  if (p.x < r.left) code |= 1;
  if (p.x > r.right) code |= 2;
  if (p.y < r.top) code |= 4;
  if (p.y > r.bottom) code |= 8;
  return code;
}

// The coordinate c of a point at k moved to bound b along the line to (qk, qc). The product needs
// up to 66 bits for ends that are sums of two int32 values; the quotient lies between c and qc.
int64_t MoveTo(int64_t b, int64_t k, int64_t c, int64_t qk, int64_t qc) noexcept {
  // Multiplying before dividing keeps the fraction: moving (-3, 0) to x = 0 towards (7, 5) gives 3
  // * 5 / 10 = 1.
  const __int128 step = static_cast<__int128>(b - k) * (qc - c) / (qk - k);
  return c + static_cast<int64_t>(step);
}

template <typename Point>
bool ClipSegment(const YRect& clip, Point& p1, Point& p2) noexcept {
  if (clip.right < clip.left || clip.bottom < clip.top) return false;
  if (p1.x > p2.x) std::swap(p1, p2);
  int32_t c1 = Outcode(clip, p1);
  int32_t c2 = Outcode(clip, p2);
  if ((c1 & c2) != 0) return false;
  using Coordinate = decltype(p1.x);
  if (((c1 | c2) & 1) != 0) {
    // The y must be computed before x is overwritten, since MoveTo needs the old x. The divisor is
    // not zero: p2 is not left of the clip, or the shared bit would have returned above.
    p1.y = static_cast<Coordinate>(MoveTo(clip.left, p1.x, p1.y, p2.x, p2.y));
    p1.x = clip.left;
  }
  if (((c1 | c2) & 2) != 0) {
    p2.y = static_cast<Coordinate>(MoveTo(clip.right, p2.x, p2.y, p1.x, p1.y));
    p2.x = clip.right;
  }
  // Moving the ends changed their y, so a segment passing outside a corner may show a shared bit
  // only now.
  c1 = Outcode(clip, p1);
  c2 = Outcode(clip, p2);
  if ((c1 & c2) != 0) return false;
  if (((c1 | c2) & 4) != 0) {
    // The ends are ordered by x, not y, so either may be the one above. The new x lies between two
    // that are already within left and right, so no further pass across is needed.
    Point& p = p1.y < clip.top ? p1 : p2;
    const Point& q = &p == &p1 ? p2 : p1;
    p.x = static_cast<Coordinate>(MoveTo(clip.top, p.y, p.x, q.y, q.x));
    p.y = clip.top;
  }
  if (((c1 | c2) & 8) != 0) {
    Point& p = p1.y > clip.bottom ? p1 : p2;
    const Point& q = &p == &p1 ? p2 : p1;
    p.x = static_cast<Coordinate>(MoveTo(clip.bottom, p.y, p.x, q.y, q.x));
    p.y = clip.bottom;
  }
  return true;
}

int32_t OutcodeF(double left, double top, double right, double bottom, const YPointF& p) noexcept {
  int32_t code = 0;
  if (p.x < left) code |= 1;
  if (p.x > right) code |= 2;
  if (p.y < top) code |= 4;
  if (p.y > bottom) code |= 8;
  return code;
}

}  // namespace

bool ClipLineToRectInt(const YRect& clip, YPoint& p1, YPoint& p2) noexcept { return ClipSegment(clip, p1, p2); }
bool ClipLineToRectInt(const YRect& clip, YPoint64& p1, YPoint64& p2) noexcept { return ClipSegment(clip, p1, p2); }

bool ClipLineToRect(double left, double top, double right, double bottom, YPointF& p0, YPointF& p1) noexcept {
  if (right <= left + 1e-10 || bottom <= top + 1e-10) return false;
  int32_t c0 = OutcodeF(left, top, right, bottom, p0);
  int32_t c1 = OutcodeF(left, top, right, bottom, p1);
  if ((c0 & c1) != 0) return false;
  // A segment that misses past a corner keeps its ends as the caller gave them.
  const YPointF given0 = p0, given1 = p1;
  if (p0.x > p1.x) {
    std::swap(p0, p1);
    std::swap(c0, c1);
  }
  const int32_t across = c0 | c1;
  if ((across & 1) != 0) {
    p0.y = p0.y + (p1.y - p0.y) * (left - p0.x) / (p1.x - p0.x);
    p0.x = left;
  }
  if ((across & 2) != 0) {
    // From (0, 0) to (50, 10) with right = 40, y becomes 10 + (0 - 10) * 10 / 50 = 8.
    p1.y = p1.y + (p0.y - p1.y) * (p1.x - right) / (p1.x - p0.x);
    p1.x = right;
  }
  c0 = OutcodeF(left, top, right, bottom, p0);
  c1 = OutcodeF(left, top, right, bottom, p1);
  if ((c0 & c1) != 0) {
    p0 = given0;
    p1 = given1;
    return false;
  }
  const int32_t along = c0 | c1;
  if ((along & 4) != 0) {
    YPointF& p = p0.y < top ? p0 : p1;
    // The slope is the same from either end, so one formula serves whichever p is; p.y must still
    // hold its old value here.
    p.x = p.x + (top - p.y) * (p1.x - p0.x) / (p1.y - p0.y);
    p.y = top;
  }
  if ((along & 8) != 0) {
    YPointF& p = p0.y > bottom ? p0 : p1;
    p.x = p.x + (bottom - p.y) * (p1.x - p0.x) / (p1.y - p0.y);
    p.y = bottom;
  }
  return true;
}
