// Shared by the control benchmarks: a plain stacking layout and controls sized by their layouts, so
// the trees they build measure and arrange as real windows do without a style's layouts.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/image/YRect.h"
#include "gui/controls/base/YControl.h"
#include "gui/layout/YLayout.h"

namespace bench_gui {

// Stacks its controls from the top, each as tall as it measures and as wide as the area.
class YStackLayout : public YLayout {
 public:
  using YLayout::YLayout;

  void Measure(YControl&, MeasureTotals& m, const YSizeMeasure&) override {
    int32_t width = 0;
    int32_t height = 0;
    for (const YControl* c : GetControls()) {
      const YSize s = c->GetLayoutMeasureSize();
      width = std::max(width, s.width);
      height += s.height;
    }
    m.needX = std::max(m.needX, width);
    m.needY = std::max(m.needY, height);
  }
  YRect Arrange(YRect& area, YControl&) override {
    int32_t y = area.top;
    for (YControl* c : GetControls()) {
      const int32_t height = c->GetLayoutMeasureSize().height;
      c->ApplySizePolicy({area.left, y, area.right, y + height - 1});
      y += height;
    }
    area.top = y;
    return area;
  }
};

// The control with its minimum size from its layout and no saved ratios or self-sizing.
inline YControl* Layered(YControl* control) {
  control->SetFlag(YControlFlag::AutoMinimumWidth, true);
  control->SetFlag(YControlFlag::AutoMinimumHeight, true);
  control->SetFlag(YControlFlag::LayoutSaveRatioX, false);
  control->SetFlag(YControlFlag::LayoutSaveRatioY, false);
  control->SetFlag(YControlFlag::SizeToChildren, false);
  control->SetFlag(YControlFlag::AutoSize, false);
  return control;
}

}  // namespace bench_gui
