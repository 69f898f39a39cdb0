// YSideLayout: a strip along one side of the area it gets ("left", "right", "top", "bottom" in a
// description): as thick as its thickest visible control, its controls stacked along the side. The
// layouts after it share the area less the strip and one gap.
//
//   auto* row = new YSideLayout(*dialog, YSideLayout::kBottom);
//   row->AddControlNoSpace(*ok);
//
// A strip thicker than its area leaves an inverted rectangle, passed on as it is. GUI thread only.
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
  // Stacks from the far end of the strip, the last control first.
  using YLayout::IsReversed;
  using YLayout::SetReversed;

  // "space": the pixels after the child.
  void ReadChildProperties(YControl& child, const YXMLItem& element) override;
  // Throw "Invalid side-layout direction." for a direction outside 0 to 3 once a control is listed.
  YRect Arrange(YRect& rect, YControl& owner) override;
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;
  // A lone plastic control first takes its thickness from the owner's minimum client size.
  void MeasureMinimum(YControl& owner, MeasureTotals& totals) override;
  uint8_t GetResizableFlags() const override;

 private:
  bool IsHorizontalStrip() const noexcept { return direction_ == kTop || direction_ == kBottom; }
  // The only listed control when it is plastic and visible, else null.
  YControl* GetLonePlasticControl() const noexcept;
  void CheckDirection() const;

  int32_t direction_;
};
