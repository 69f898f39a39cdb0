// The one-pixel outline of a rectangle (top <= bottom; left and right in either order) cut to a clip
// rectangle: which of its four sides show and over which range, found once so the loops that paint
// it write their pixels without further tests.
//
//   const YRectOutline o = ClipRectOutline(rect, bitmap.GetClipRect());
//   if (o.top) PaintRow(rect.top, o.rowFirst, o.rowLast);
//
// The sides: the top and the bottom row over the columns left to right, then the left and the right
// column over the rows strictly between top and bottom (none for a rectangle one or two rows high),
// so the corners belong to the rows. A side whose row or column lies outside the clip does not show
// at all, whatever else of the rectangle overlaps the clip. Bounds may lie anywhere in int32: the
// side test and the inner rows are worked in 64 bits, where top + 2 and bottom - 1 cannot wrap.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YRect.h"

struct YRectOutline {
  // The columns of the top and bottom rows inside the clip.
  int32_t rowFirst = 0;
  int32_t rowLast = -1;
  // The rows of the left and right columns inside the clip.
  int32_t columnFirst = 0;
  int32_t columnLast = -1;
  bool top = false;
  bool bottom = false;
  bool left = false;
  bool right = false;
};

inline YRectOutline ClipRectOutline(const YRect& rect, const YRect& clip) noexcept {
  YRectOutline o;
  // Rows span the two columns in either order, so a frame given right to left still draws whole.
  const int32_t rowFirst = std::max(std::min(rect.left, rect.right), clip.left);
  const int32_t rowLast = std::min(std::max(rect.left, rect.right), clip.right);
  if (rowFirst <= rowLast) {
    o.rowFirst = rowFirst;
    o.rowLast = rowLast;
    o.top = rect.top >= clip.top && rect.top <= clip.bottom;
    o.bottom = rect.bottom >= clip.top && rect.bottom <= clip.bottom;
  }
  const int64_t columnFirst = std::max(int64_t{rect.top} + 1, int64_t{clip.top});
  const int64_t columnLast = std::min(int64_t{rect.bottom} - 1, int64_t{clip.bottom});
  if (int64_t{rect.bottom} >= int64_t{rect.top} + 2 && columnFirst <= columnLast) {
    // Both lie inside the clip now, so inside int32.
    o.columnFirst = static_cast<int32_t>(columnFirst);
    o.columnLast = static_cast<int32_t>(columnLast);
    o.left = rect.left >= clip.left && rect.left <= clip.right;
    o.right = rect.right >= clip.left && rect.right <= clip.right;
  }
  return o;
}
