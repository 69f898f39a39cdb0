// YLineStyle: the pen of the drawer's line operations (LineTo, Line, LineToF, PolyLine, PolyLineF,
// PaintHorizontalPolyLine), passed by constant reference. The software drawer draws its lines one
// pixel wide and reads only colour and mode; a hardware drawer draws them width pixels wide.
#pragma once

#include <cstdint>

#include "core/system/YColorConversion.h"
#include "gui/drawers/software/YBlitOperators.h"

struct YLineStyle {
  YColor colour = 0;
  int32_t width = 1;  // in pixels
  YDrawMode mode = kDrawAlphaBlend;
};
