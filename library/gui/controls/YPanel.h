// YPanel: a plain container control, with or without the style's panel frame. The caption panel's
// strip and its title area are panels without a frame.
//
//   auto* strip = new YPanel(window, YString("Strip"), false);
//   new YLinearLayout(*strip, YLinearLayout::kHorizontal);
//
// GUI thread only.
#pragma once

#include "gui/controls/YControl.h"

class YPanel : public YControl {
 public:
  // The control type of a panel; with framed the style draws its panel frame around it.
  static constexpr int32_t kControlType = 3;

  YPanel(YControl* parent, const YString& name, bool framed);

  bool IsFramed() const noexcept { return framed_; }

 private:
  bool framed_;
};
