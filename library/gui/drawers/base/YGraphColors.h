// YGraphColors: the colour source of YDrawer::PaintHorizontalGraph, a first colour (the curve's, at
// a position along the graph) and a second (the fill's). This base gives the same two colours at
// every position; the graph painters that build one set both to one value, which IsSingleColor then
// reports so a drawer may fill a column in one pass. YNineStopColorSource gives a first colour that
// runs through nine fixed stops (dark red, red, orange, yellow, green, cyan, blue, violet, purple)
// along the graph.
//
//   YGraphColors colours(0x80FF8000u, 0x80FF8000u);
//   drawer.PaintHorizontalGraph(points, baseLine, colours, kDrawAlphaBlend, YPoint{});
#pragma once

#include <cstdint>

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

class YNineStopColorSource : public YGraphColors {
 public:
  static constexpr int32_t kStopCount = 9;

  // Every stop with alpha byte alpha; base is the second colour.
  YNineStopColorSource(uint8_t alpha, YColor base);

  // Always true: a drawer fills each column in one colour, whatever the position.
  bool IsSingleColor() const override;
  // s = position x 9 within 0 to 8, i = min(trunc(s), 7), w = (s - i) x 255 rounded: stop i for
  // w 0, stop i + 1 for w 255, otherwise each channel (alpha too) (stop[i + 1] w + stop[i]
  // (255 - w)) >> 8. Positions from 8/9 on give the last stop; a NaN position the first.
  YColor& GetFirstColor(YColor& out, float position) const override;
  // Scales the stops' alphas; the base colour keeps its own.
  void ScaleAlpha(float factor) override;

  YColor Stop(int32_t i) const noexcept { return stops_[i]; }

 private:
  YColor stops_[kStopCount];
};
