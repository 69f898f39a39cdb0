/*
 * Turns caption controls into passive statics by applying one shared group of settings, either in
 * the YStatic constructor or to a plain caption control for wrapped text. The two differ in
 * layout: the first can give up its horizontal stretch, the second stretches both ways.
 */
#include "gui/controls/captions/YStatic.h"

#include <memory>

namespace {
constexpr int32_t kMultiLineStretchRatio = 100;
}  // namespace

void ApplyStaticSettings(YCaptionControl& control) noexcept {
  control.SetFlag(YControlFlag::TabStop, false);
  control.SetFlag(YControlFlag::Passive, true);
  control.SetControlType(YStatic::kControlType);
  control.SetOpacity(YStatic::kOpacity);
}

YStatic::YStatic(YControl* parent, const YString& name, const YCaptionRef& caption, bool stretch)
    : YCaptionControl(parent, name, caption) {
  ApplyStaticSettings(*this);
  // Only the width ratio becomes 0; the height ratio keeps the value the base class gave it.
  if (!stretch) SetLayoutRatio({0, GetLayoutRatio().height});
}

YCaptionControl* CreateMultiLineStatic(YControl* parent, const YString& name, const YCaptionRef& caption) {
  auto control = std::make_unique<YCaptionControl>(parent, name, caption);
  ApplyStaticSettings(*control);
  control->SetLayoutRatio({kMultiLineStretchRatio, kMultiLineStretchRatio});
  control->SetFlag(YControlFlag::SingleLineCaption, false);
  return control.release();
}
