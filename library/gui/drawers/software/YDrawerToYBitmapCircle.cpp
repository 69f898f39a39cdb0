#include "gui/drawers/shapes/YBitmapCircle.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"

void YDrawerToYBitmap::Circle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  const YColor copy = colour;
  PaintShape(bitmap_, kShapeCircle, mode,
             [&](auto m) { PaintCircleOutline<decltype(m)::value>(bitmap_, centre, radius, copy); });
}

void YDrawerToYBitmap::FillCircle(YPoint centre, int32_t radius, const YColor& colour, YDrawMode mode) {
  const YColor copy = colour;
  PaintShape(bitmap_, kShapeFillCircle, mode,
             [&](auto m) { PaintFilledCircle<decltype(m)::value>(bitmap_, centre, radius, copy); });
}
