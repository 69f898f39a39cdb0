/*
 * Builds labels and places each one in a layout just ahead of the control it names.
 */
#include "gui/controls/YLabel.h"

#include <memory>

#include "gui/layout/YGridLayout.h"

YLabel::YLabel(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YCaptionControl(parent, name, caption) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::TabStop, false);
}

YLabel* AddControlWithLabel(YControl& parent, const YCaptionRef& caption, YControl& control) {
  YString name(control.GetName());
  name.Append(YString("Label"));
  auto label = std::make_unique<YLabel>(&parent, name, caption);
  YLayout* layout = parent.GetLayouts().empty() ? new YGridLayout(parent, 2) : parent.GetLayouts().back();
  layout->AddControlNoSpace(*label);
  // Ownership is given up only once the layout has taken the label, so an exception before that
  // still deletes it.
  YLabel* placed = label.release();
  layout->AddControlNoSpace(control);
  return placed;
}
