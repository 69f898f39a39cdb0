// YLinearLayout: a row (or a column) of its owner's children, placed in the order added, each at its
// natural size (what GetLayoutMeasureSize gives), from the start of the area the owner gives.
//
//   auto* row = new YLinearLayout(*strip, YLinearLayout::YDirection::Horizontal);
//   row->AddControlNoSpace(*title);   // the title first, the buttons after it
//   row->AddControl(*close);
//
// A row takes the width of its controls side by side and the height of the tallest one from the
// area; a column the other way round. GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YLinearLayout : public YLayout {
 public:
  enum class YDirection : uint8_t { Horizontal, Vertical };

  YLinearLayout(YControl& owner, YDirection direction) : YLayout(owner), direction_(direction) {}

  YDirection GetDirection() const noexcept { return direction_; }

  void Measure(YControl& control, YLayoutMeasure& measure) override;
  void Arrange(YRect& area, YControl& control, YRect original) override;

  // The length along the direction and across it of the visible controls.
  YSize GetNaturalSize() const noexcept;

 private:
  YDirection direction_;
};
