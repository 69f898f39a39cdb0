// YPanel: a plain container control, with or without the style's panel frame (control type
// "panel", or "empty" for a frameless one). The caption panel's strip and its title area are panels
// without a frame; YContainer ("container" in a description) is the frameless panel under a class of
// its own. A collapse or expansion is posted to the owners as a change.
//
//   auto* strip = new YPanel(window, YString("Strip"), false);
//   new YLinearLayout(*strip, YLinearLayout::kHorizontal);
//
// GUI thread only.
#pragma once

#include "gui/controls/base/YControl.h"

class YPanel : public YControl {
 public:
  // The control type of a panel; with framed the style draws its panel frame around it.
  static constexpr int32_t kControlType = 3;
  // The control type of a frameless panel: the style paints nothing for it.
  static constexpr int32_t kFramelessControlType = 0;

  // Never a tab stop, and Passive: a panel is only the ground its children stand on. A frameless one
  // also answers for help with its parent's text (UseParentHelp).
  YPanel(YControl* parent, const YString& name, bool framed);

  bool IsFramed() const noexcept { return framed_; }

  // A collapse or expansion tells the owners at the next tick (Changed, deferred).
  void OnCollapsedChanged() override;

 private:
  bool framed_;
};

// The frameless panel of descriptions: a group of controls that draws nothing of its own.
class YContainer : public YPanel {
 public:
  YContainer(YControl* parent, const YString& name) : YPanel(parent, name, false) {}
};
