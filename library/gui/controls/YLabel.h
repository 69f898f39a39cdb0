// YLabel: a caption without input, naming the control beside it; and the builder that places a
// control with its label.
//
//   AddControlWithLabel(*panel, YCaptionRef(YString("Tuning"), 24), *tuningButton);
//   // "TuningLabel" and the button in the panel's last layout (a two-column grid when it had none)
//
// GUI thread only.
#pragma once

#include "gui/controls/YCaptionControl.h"

class YLabel : public YCaptionControl {
 public:
  static constexpr int32_t kControlType = 7;  // "static"

  YLabel(YControl* parent, const YString& name, const YCaptionRef& caption);
};

// A label named after control + "Label" with caption, child of parent; label and control go into
// parent's last layout, a new two-column grid when parent has none. The label.
YLabel* AddControlWithLabel(YControl& parent, const YCaptionRef& caption, YControl& control);
