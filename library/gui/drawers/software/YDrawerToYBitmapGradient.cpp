#include "gui/drawers/software/YDrawerToYBitmap.h"
#include "gui/drawers/shapes/YShapeFrame.h"

void YDrawerToYBitmap::FillRectangleGradient(YRect rectangle, YColor from, YColor to, int32_t direction,
                                             YDrawMode mode) {
  // The mode is not tested here: FillRectangle tests it for every band.
  OrderCorners(rectangle);
  YGuarded(kShapeFillRectangleGradient, [&] { FillGradientBands(rectangle, from, to, direction, mode); });
}
