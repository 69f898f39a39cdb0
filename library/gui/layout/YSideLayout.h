// YSideLayout: a strip along one side of its owner's area (a dialog's button row along the bottom),
// its controls side by side in the order added. It takes the strip before the layouts after it
// share the rest, which is why a button row is moved to the front of its owner's layouts.
//
//   auto* row = new YSideLayout(*dialog, YSideLayout::kBottom);
//   row->AddControlNoSpace(*ok);
//
// GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YSideLayout : public YLayout {
 public:
  static constexpr int32_t kLeft = 0;
  static constexpr int32_t kRight = 1;
  static constexpr int32_t kTop = 2;
  static constexpr int32_t kBottom = 3;

  YSideLayout(YControl& owner, int32_t direction) : YLayout(owner), direction_(direction) {}

  int32_t GetDirection() const noexcept { return direction_; }
  // The borders the layout gives its controls; -1: unset, the controls keep their own.
  YSize GetDefaultBorder() const noexcept { return defaultBorder_; }
  void SetDefaultBorder(YSize border) noexcept { defaultBorder_ = border; }

  void Measure(YControl& control, YLayoutMeasure& measure) override;
  // The strip is cut from area's side: as deep as the deepest visible control, its controls
  // packed from the start of the strip at their measured sizes.
  void Arrange(YRect& area, YControl& control, YRect original) override;

 private:
  bool IsHorizontalStrip() const noexcept { return direction_ == kTop || direction_ == kBottom; }

  int32_t direction_;
  YSize defaultBorder_{-1, -1};
};
