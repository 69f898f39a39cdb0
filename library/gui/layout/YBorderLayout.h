// YBorderLayout: a margin inside its owner's area: the layouts after it share the area inset by its
// four margins (style units, scaled by the owner's style).
//
//   YControl::AddPlacementLayout(*panel, 4, 4, 4, 8);   // 4 around, 8 below
//
// GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YBorderLayout : public YLayout {
 public:
  YBorderLayout(YControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : YLayout(owner), left_(left), top_(top), right_(right), bottom_(bottom) {}

  int32_t GetLeft() const noexcept { return left_; }
  int32_t GetTop() const noexcept { return top_; }
  int32_t GetRight() const noexcept { return right_; }
  int32_t GetBottom() const noexcept { return bottom_; }

  void Measure(YControl& control, YLayoutMeasure& measure) override;
  void Arrange(YRect& area, YControl& control, YRect original) override;

 private:
  int32_t left_;
  int32_t top_;
  int32_t right_;
  int32_t bottom_;
};
