#include "gui/drawers/shapes/YBitmapFill.h"
#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"

void YDrawerToYBitmap::FillRectangle(YRect rectangle, YColor colour, YDrawMode mode) {
  OrderCorners(rectangle);
  PaintShape(bitmap_, kShapeFillRectangle, mode,
             [&](auto m) { FillBitmapRect<decltype(m)::value>(bitmap_, rectangle, colour); });
}

void YDrawerToYBitmap::SetPixel(YPoint point, const YColor& colour) {
  uint32_t* const pixels = bitmap_.Pixels();
  const YRect& clip = bitmap_.GetClipRect();
  if (pixels == nullptr || point.x < clip.left || point.x > clip.right || point.y < clip.top ||
      point.y > clip.bottom) {
    return;
  }
  pixels[int64_t{point.y} * bitmap_.Width() + point.x] = colour;
}
