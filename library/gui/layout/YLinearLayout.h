// YLinearLayout: a row or a column of its owner's children over the whole area it gets ("horizontal"
// and "vertical" in a description). Controls with layout ratio 0 keep their size along the stack;
// the others share what is left by their ratios.
//
//   auto* column = new YLinearLayout(*panel, YLinearLayout::kVertical);
//   column->AddControlNoSpace(*title);   // the title first, the list below it
//   column->AddControl(*list);
//
// It leaves nothing for the layouts after it. GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YLinearLayout : public YLayout {
 public:
  static constexpr int32_t kHorizontal = 0;
  static constexpr int32_t kVertical = 1;

  YLinearLayout(YControl& owner, int32_t direction) : YLayout(owner), direction_(direction) {}
  // An edge of an enclosing layout, which arranges it itself.
  YLinearLayout(YControl& owner, int32_t direction, Unlisted tag) noexcept : YLayout(owner, tag), direction_(direction) {}

  int32_t GetDirection() const noexcept { return direction_; }
  // Stacks from the far end, the last control first.
  using YLayout::IsReversed;
  using YLayout::SetReversed;

  // "space": the pixels after the child.
  void ReadChildProperties(YControl& child, const YXMLItem& element) override;
  YRect Arrange(YRect& rect, YControl& owner) override;
  // Counts like a strip along the left (column) or the top (row).
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;
  uint8_t GetResizableFlags() const override;

 private:
  int32_t direction_;
};
