// YLabel: a static naming the control beside it: it keeps its natural size (ratios 0, placement 1)
// and is wider than its caption by the style's "LabelSpace" (metric 7), the gap to that control; and
// the builder that places a control with its label.
//
//   AddControlWithLabel(*panel, YCaptionRef(YString("Tuning"), 24), *tuningButton);
//   // "TuningLabel" and the button in the panel's last layout (a two-column grid when it had none)
//
// GUI thread only.
#pragma once

#include "gui/controls/captions/YCaptionControl.h"

class YLabel : public YCaptionControl {
 public:
  static constexpr int32_t kControlType = 7;  // "static"

  static constexpr int32_t kMetricLabelSpace = 7;

  YLabel(YControl* parent, const YString& name, const YCaptionRef& caption);
  // The caption's size, "LabelSpace" added to the width.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
};

// A label named after control + "Label" with caption, child of parent; label and control go into
// parent's last layout, a new two-column grid when parent has none. The control takes the spare
// width ("layoutratiox" 100) and keeps the label as its attached label. The label.
YLabel* AddControlWithLabel(YControl& parent, const YCaptionRef& caption, YControl& control);
