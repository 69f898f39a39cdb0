// Clipping an integer line segment to an inclusive rectangle, the first step of every integer line
// the software rasterizer draws.
//
//   YPoint a{-10, 5}, b{50, 5};
//   if (ClipLineToRectInt(bitmap.GetClipRect(), a, b)) DrawSpan(a, b);   // a.x is now 0
#pragma once

#include "core/image/YRect.h"

// Clips the segment p1-p2 to clip in place; false when nothing of it lies inside (or clip is empty).
// The ends are first ordered by x (p1 the left end), and that swap stays even when the answer is
// false. A moved end lands on the bound with its other coordinate interpolated by truncating integer
// division; the products are formed in 64 bits, so no segment of int32 ends overflows, and the
// ends returned with true lie inside clip.
bool ClipLineToRectInt(const YRect& clip, YPoint& p1, YPoint& p2) noexcept;
