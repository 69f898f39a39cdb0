/*
 * Turns a left release over the button, or Enter pressed and then released, into one call of
 * Click, which runs the callbacks and then ends a modal window. The switch and highlight states
 * live in YBoolRef links, so they are read through the link each time and may change outside the
 * setters. The setters ask for a repaint themselves.
 */
#include "gui/controls/YButton.h"

#include "core/system/YPrompts.h"

YButton::YButton(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YCaptionControl(parent, name, caption) {
  SetControlType(kControlType);
  SetFlag(YControlFlag::ShowsHover, true);
  SetFlag(YControlFlag::ShowsPressed, true);
}

void YButton::SetSwitched(bool switched) {
  if (switched == switched_.Get()) return;
  switched_.Set(switched);
  Invalidate();
}

void YButton::SetSwitchValue(const YBoolRef& value) {
  switched_.Receive(value);
  Invalidate();
}

void YButton::SetHighlightValue(const YBoolRef& value) {
  highlight_.Receive(value);
  Invalidate();
}

void YButton::SetSwitchedCaption(const YCaptionRef& caption) {
  switchedCaption_ = caption;
  // Unswitched, the button shows its ordinary caption, so nothing visible has changed.
  if (switched_.Get()) Invalidate();
}

const YCaptionRef& YButton::GetShownCaption() const noexcept {
  return switched_.Get() && !switchedCaption_.IsNull() ? switchedCaption_ : GetCaptionRef();
}

void YButton::SetDefaultLook(bool on) {
  if (on == defaultLook_) return;
  defaultLook_ = on;
  InvalidateSelf();
}

void YButton::Click(uint8_t modifiers) {
  constexpr uint8_t kModifierKeys = kKeyModifierControl | kKeyModifierAlt | kKeyModifierShift;
  const YControlArgs args{nullptr, this, 0};
  // With a modifier held but no callback on SecondClicked, the click falls back to ButtonClicked.
  if ((modifiers & kModifierKeys) != 0 && !SecondClicked.IsCertainlyUnheard())
    SecondClicked.ExecuteImmediately(args);
  else
    ButtonClicked.ExecuteImmediately(args);
  // Read after the callbacks: one that calls SetModalValue(0) keeps the window open. The button
  // must therefore outlive its callbacks.
  if (modalValue_ != 0) GetWindow()->EndWindow(modalValue_);
}

int32_t YButton::HandleWindowEvent(YInputEvent& event) {
  constexpr int32_t kKeyEnter = 13;
  if (event.keyCode != kKeyEnter || (event.kind != YInputEvent::kKeyDown && event.kind != YInputEvent::kKeyUp))
    return YCaptionControl::HandleWindowEvent(event);
  if (!IsEnabled() || !IsShown()) return 0;
  if (event.kind == YInputEvent::kKeyDown) {
    // Repeated key-downs while Enter is held are consumed without another repaint.
    if (!keyPressed_) {
      keyPressed_ = true;
      InvalidateSelf();
    }
    return 1;
  }
  // A key-up without its press (Enter went down in another window) clicks nothing.
  if (!keyPressed_) return 0;
  // Cleared before Click, so the callbacks already find IsKeyPressed false.
  keyPressed_ = false;
  InvalidateSelf();
  Click(event.modifiers);
  return 1;
}

int32_t YButton::HandleEvent(YInputEvent& event) {
  if (event.kind != YInputEvent::kLeftRelease) return YCaptionControl::HandleEvent(event);
  // The release counts as a click only over the button: dragging off it cancels.
  const YPoint origin = GetWindowOrigin();
  const YSize extent = GetEffectiveExtent();
  // For an origin x of 100 and a width of 50, event.x 149 gives 49 and clicks, while 150 gives 50
  // and cancels.
  const int32_t x = event.x - origin.x;
  const int32_t y = event.y - origin.y;
  if (x < 0 || y < 0 || x >= extent.width || y >= extent.height) return 0;
  Click(event.modifiers);
  return 1;
}
