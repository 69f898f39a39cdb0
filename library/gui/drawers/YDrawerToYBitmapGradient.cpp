/*
 * Orders a gradient rectangle's corners, then leaves the drawing to the shared FillGradientBands.
 */
#include <utility>

#include "core/system/YException.h"
#include "gui/drawers/YDrawerToYBitmap.h"

void YDrawerToYBitmap::FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction,
                                             YDrawMode mode) {
  YGuarded("YDrawerToYBitmap::FillRectangleGradient", [&] {
    // Only the corners swap, not the colours: left 9, right 2 becomes 2 to 9, and in direction 1
    // from still starts at 2.
    if (rectangle.right < rectangle.left) std::swap(rectangle.left, rectangle.right);
    if (rectangle.bottom < rectangle.top) std::swap(rectangle.top, rectangle.bottom);
    FillGradientBands(rectangle, from, to, direction, mode);
  });
}
