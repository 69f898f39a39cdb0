// Clipping a line segment to a rectangle, the first step of every line the software rasterizer
// draws: integer ends to an inclusive pixel rectangle, floating-point ends to a rectangle of
// doubles.
//
//   YPoint a{-10, 5}, b{50, 5};
//   if (ClipLineToRectInt(bitmap.GetClipRect(), a, b)) DrawSpan(a, b);   // a.x is now 0
#pragma once

#include <cstdint>

#include "core/containers/YInlineArray.h"
#include "core/image/YRect.h"

// Clips the segment p1-p2 to clip in place; false when nothing of it lies inside (or clip is empty).
// The ends are first ordered by x (p1 the left end), and that swap stays even when the answer is
// false. A moved end lands on the bound with its other coordinate interpolated by truncating integer
// division; the products are formed in 128 bits, so no segment of int32 ends overflows however far
// its ends lie from the clip, and the ends returned with true lie inside clip.
bool ClipLineToRectInt(const YRect& clip, YPoint& p1, YPoint& p2) noexcept;

// An integer point in 64 bits: an int32 point moved by an int32 offset.
struct YPoint64 {
  int64_t x = 0;
  int64_t y = 0;

  friend bool operator==(const YPoint64&, const YPoint64&) = default;
};

// The same for 64-bit ends within the sums of two int32 values; the ends returned with true lie
// inside clip, so they fit int32 again.
bool ClipLineToRectInt(const YRect& clip, YPoint64& p1, YPoint64& p2) noexcept;

// Clips the segment p0-p1 to the rectangle (left, top, right, bottom) in place, in doubles. False
// when right <= left + 1e-10 or bottom <= top + 1e-10 (a rectangle of zero width or height, so also
// one pixel column or row given by its inclusive bounds), or when nothing of the segment lies in it.
// With false the ends come back as given. Otherwise they are ordered by x (p0.x <= p1.x
// afterwards), then the ends beyond left and right are moved onto those bounds, the codes computed
// again, and the ends above top and below bottom moved onto them, each interpolated along the
// segment as it stands. Ends that are not numbers, or products that leave the double range, give results that
// are not finite: callers test them.
bool ClipLineToRect(double left, double top, double right, double bottom, YPointF& p0, YPointF& p1) noexcept;
