// YGraphColors: the colour source of YDrawer::PaintHorizontalGraph, a first colour (the curve's, at
// a position along the graph) and a second (the fill's). This base gives the same two colours at
// every position; the graph painters that build one set both to one value, which IsSingleColor then
// reports so a drawer may fill a column in one pass.
//
//   YGraphColors colours(0x80FF8000u, 0x80FF8000u);
//   drawer.PaintHorizontalGraph(points, baseLine, colours, kDrawAlphaBlend, YPoint{});
#pragma once

#include "core/system/YColorConversion.h"

class YGraphColors {
 public:
  YGraphColors() = default;
  YGraphColors(YColor first, YColor second) : first_(first), second_(second) {}
  virtual ~YGraphColors() = default;

  // Whether the two colours are equal.
  virtual bool IsSingleColor() const;
  // Writes the colour into out and returns out; position (0 at the graph's first point) is not
  // read by this base.
  virtual YColor& GetFirstColor(YColor& out, float position) const;
  virtual YColor& GetSecondColor(YColor& out, float position) const;
  // Multiplies the alpha of both colours by factor, clamped to 0 to 255 and truncated; a NaN
  // factor gives alpha 0.
  virtual void ScaleAlpha(float factor);

 protected:
  YColor first_ = 0;
  YColor second_ = 0;
};
