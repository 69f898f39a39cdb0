// YOverlayLayout: its children stacked on one another ("overlay" in a description): the first visible
// one fills the whole area, the others wait until it hides. Its minimum size is that of the largest
// child, hidden ones included, so that switching children never changes the owner's size.
//
//   auto* pages = new YOverlayLayout(*panel);
//   pages->AddControl(*first);
//   pages->AddControl(*second);   // shown when first is hidden
//
// GUI thread only.
#pragma once

#include "gui/layout/YLayout.h"

class YOverlayLayout : public YLayout {
 public:
  explicit YOverlayLayout(YControl& owner) : YLayout(owner) {}

  bool MeasuresHidden() const noexcept { return measureHidden_; }

  YRect Arrange(YRect& rect, YControl& owner) override;
  void Measure(YControl& owner, MeasureTotals& totals, const YSizeMeasure& measure) override;
  uint8_t GetResizableFlags() const override;

 private:
  bool measureHidden_ = true;
};
