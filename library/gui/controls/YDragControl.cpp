/*
 * Sets up the controls that drag a parameter's value. The base takes the setting and the drag step
 * from the value, and the knob and value button then add their own type, layout ratio and display.
 * A null value is accepted throughout and gives a null setting.
 */
#include "gui/controls/YDragControl.h"

#include <algorithm>

#include "model/parameters/YParameter.h"

namespace {

constexpr uint8_t kCaptionCentredSingleLine = kTextAlignCenter | kTextAlignVCenter | kTextAlignSingleLine;

}  // namespace

YDragControl::YDragControl(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YParameterControl(parent, name, value != nullptr ? value->GetSetting() : nullptr, false),
      value_(value),
      flag_(flag),
      dragStep_(DragStepFor(value)) {}

int32_t YDragControl::DragStepFor(const YParameter* value) noexcept {
  const int32_t steps = value != nullptr ? value->GetStepCount() : 0;
  // Testing steps first avoids a division by zero. The division truncates, so 2000 steps would
  // give 0, which is raised to 1 to keep a drag moving.
  return steps > 0 ? std::max(1000 / steps, 1) : 1;
}

YKnob::YKnob(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YDragControl(parent, name, value, flag) {
  valueCaption_.Edit();
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetLayoutRatio({100, 0});
  knobOptions_ |= kOptionKnob;
}

void YKnob::SetCaption(const YCaptionRef& caption) {
  {
    YScopedLock hold(GetCaptionLock());
    ReplaceCaption(caption);
    // Must follow ReplaceCaption, or the outgoing caption would be the one centred.
    MakeCaptionPrivate().SetAlignment(kCaptionCentredSingleLine);
  }
  InvalidateSelf();
}

YValueButton::YValueButton(YControl* parent, const YString& name, YParameter* value, int32_t flag)
    : YDragControl(parent, name, value, flag) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetLayoutRatio({GetLayoutRatio().width, 0});
  SetDisplayField(0xFFFF);
  SetDisplayStyles({43, 47});
  SetCaptionAlpha(180);
}
