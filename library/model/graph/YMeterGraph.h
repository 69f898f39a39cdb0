// YMeterGraph: the graph object of a MultiParameter's meter in the product's layout: the
// MultiParameter's value as a bar in the first colour, closed by a line in the second colour at
// the bar's moving end. A "down" meter grows from the far end (the top, or the right when
// horizontal) towards the near one.
//
//   YMeterGraph& meter = multiParameter.meterGraphs[1];     // the "down" modes' graph
//   meter.SetSource(&multiParameter.GetValueParameter());
//   meter.SetColors(0xFF00FF00, 0xFFFFFFFF);
//   meter.GetBarRect({0, 0, 9, 99}, 2);                     // the part of the panel the value fills
//
// The graph does not own its source; the MultiParameter that holds both keeps them together.
// GUI thread, like the panel that paints it.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"
#include "core/system/YColorConversion.h"
#include "model/graph/YGraphObject.h"

class YParameterInterface;

class YMeterGraph : public YGraphObject {
 public:
  explicit YMeterGraph(bool down = false, bool horizontal = false) noexcept : down_(down), horizontal_(horizontal) {}

  // The parameter whose normalized value the bar shows (null: an empty meter).
  void SetSource(YParameterInterface* source) noexcept { source_ = source; }
  [[nodiscard]] YParameterInterface* GetSource() const noexcept { return source_; }
  // The shown value, 0 ... 1 (a source outside it is clamped; none gives 0).
  [[nodiscard]] double GetShownValue() const noexcept;

  [[nodiscard]] YColor GetColor1() const noexcept { return color1_; }
  [[nodiscard]] YColor GetColor2() const noexcept { return color2_; }
  void SetColors(YColor bar, YColor line) noexcept {
    color1_ = bar;
    color2_ = line;
  }
  [[nodiscard]] bool IsDown() const noexcept { return down_; }
  void SetDown(bool down) noexcept { down_ = down; }
  [[nodiscard]] bool IsHorizontal() const noexcept { return horizontal_; }
  void SetHorizontal(bool horizontal) noexcept { horizontal_ = horizontal; }

  // Inside area (inclusive corners): the bar from its fixed end up to the value, the line's width
  // included. Empty (right < left or bottom < top) for a value of 0 without a line.
  [[nodiscard]] YRect GetBarRect(const YRect& area, int32_t lineSize) const noexcept;
  // The line at the bar's moving end, lineSize pixels thick (clipped to area); empty for a line
  // size of 0 or less.
  [[nodiscard]] YRect GetLineRect(const YRect& area, int32_t lineSize) const noexcept;

 private:
  YParameterInterface* source_ = nullptr;
  YColor color1_ = 0xFF000000u;
  YColor color2_ = 0xFF000000u;
  bool down_;
  bool horizontal_;
};
