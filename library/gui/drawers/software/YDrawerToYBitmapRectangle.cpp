#include "gui/drawers/shapes/YBitmapOutline.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"
#include "gui/drawers/shapes/YSpanWriters.h"

void YDrawerToYBitmap::Rectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  OrderCorners(rectangle);
  PaintShape(bitmap_, kShapeRectangle, mode, [&](auto m) {
    constexpr YDrawMode kMode = decltype(m)::value;
    if constexpr (kMode == kDrawCopy) {
      bitmap_.OutlineRectWithColor(rectangle, colour);
    } else if constexpr (kMode == kDrawDecContrast) {
      const YRect& r = rectangle;
      PaintHorizontalSpanDecContrast(bitmap_, r.left, r.top, r.right, colour);
      PaintHorizontalSpanDecContrast(bitmap_, r.left, r.bottom, r.right, colour);
      // In 64 bits: top + 2 wraps for a top row near the int32 limit. Past the test, top + 1 and
      // bottom - 1 both fit.
      if (int64_t{r.bottom} >= int64_t{r.top} + 2) {
        PaintVerticalSpanDecContrast(bitmap_, r.left, r.top + 1, r.bottom - 1, colour);
        PaintVerticalSpanDecContrast(bitmap_, r.right, r.top + 1, r.bottom - 1, colour);
      }
    } else {
      RectanglePerMode<kMode>(bitmap_, rectangle, colour);
    }
  });
}
