#include "gui/drawers/shapes/YBitmapRoundRect.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"

void YDrawerToYBitmap::RoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  // The caller's rectangle is ordered even when nothing is drawn.
  OrderCorners(rectangle);
  const YRect rect = rectangle;
  const YColor copy = colour;
  PaintShape(bitmap_, kShapeRoundRectangle, mode,
             [&](auto m) { PaintRoundRectangle<decltype(m)::value>(bitmap_, rect, radius, copy); });
}

void YDrawerToYBitmap::FillRoundRectangle(YRect& rectangle, int32_t radius, const YColor& colour, YDrawMode mode) {
  OrderCorners(rectangle);
  const YRect rect = rectangle;
  const YColor copy = colour;
  PaintShape(bitmap_, kShapeFillRoundRectangle, mode,
             [&](auto m) { PaintFilledRoundRectangle<decltype(m)::value>(bitmap_, rect, radius, copy); });
}
