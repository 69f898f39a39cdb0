// YButton: a clickable control showing its caption. A click (left press and release over it) runs
// ButtonClicked, or with Ctrl, Alt or Shift held SecondClicked when that has callbacks. A switch
// button shows its switched caption while switched; the style draws the button as its style frame
// type says (9 a caption button, 1 a plain frame).
//
//   auto* close = new YButton(strip, YString("Close"), YCaptionRef::FromIcon(26, 0));
//   close->ButtonClicked.AddCallback(window, &YEditor::OnClose);
//   maximize->SetSwitched(window->IsWindowMaximized());
//
// A button with a modal value ends its window with it when clicked, after its click callbacks ran.
// A default button (YControl::MakeDefaultButton) is drawn in the default look and is offered the
// keys nobody consumed: Enter pressed presses it, released clicks it.
//
// GUI thread only.
#pragma once

#include "gui/controls/YBoolRef.h"
#include "gui/controls/YCaptionControl.h"

class YButton : public YCaptionControl {
 public:
  // The control type of a button.
  static constexpr int32_t kControlType = 6;

  YButton(YControl* parent, const YString& name, const YCaptionRef& caption);

  // The value a button ending a modal window gives it (0: it ends nothing).
  int32_t GetModalValue() const noexcept { return modalValue_; }
  void SetModalValue(int32_t value) noexcept { modalValue_ = value; }

  bool IsSwitched() const noexcept { return switched_.Get(); }
  // Writes the switch state in force (a bound one into the shared boolean); repaints on a change.
  void SetSwitched(bool switched);
  // Binds, assigns or unbinds the switch state as YBoolRef's three meanings say (a title-bar
  // button then shows a boolean its entry owns); repaints.
  void SetSwitchValue(const YBoolRef& value);
  const YBoolRef& GetSwitchValue() const noexcept { return switched_; }
  // A highlighted button is drawn marked; bound, it follows a boolean of its owner.
  bool IsHighlighted() const noexcept { return highlight_.Get(); }
  void SetHighlightValue(const YBoolRef& value);
  const YBoolRef& GetHighlightValue() const noexcept { return highlight_; }
  const YCaptionRef& GetSwitchedCaption() const noexcept { return switchedCaption_; }
  void SetSwitchedCaption(const YCaptionRef& caption);
  // What a switched button shows: its switched caption when it has one, else its caption.
  const YCaptionRef& GetShownCaption() const noexcept;

  uint8_t GetCaptionOpacity() const noexcept { return captionOpacity_; }
  void SetCaptionOpacity(uint8_t opacity) noexcept { captionOpacity_ = opacity; }

  // Drawn as the window's default button.
  bool HasDefaultLook() const noexcept { return defaultLook_; }
  void SetDefaultLook(bool on);
  // True between the Enter key's press and its release.
  bool IsKeyPressed() const noexcept { return keyPressed_; }

  // The click of the button, as a release over it gives it: modifiers are YKeyModifier bits. The
  // callbacks run at once; then a non-zero modal value ends the button's window (EndWindow).
  virtual void Click(uint8_t modifiers);
  int32_t HandleEvent(YInputEvent& event) override;
  // Enter (key code 13): the key-down presses the button, the key-up clicks it.
  int32_t HandleWindowEvent(YInputEvent& event) override;

  YEvent<YControlArgs> ButtonClicked;
  YEvent<YControlArgs> SecondClicked;

 private:
  int32_t modalValue_ = 0;
  YBoolRef switched_;
  YBoolRef highlight_;
  bool defaultLook_ = false;
  bool keyPressed_ = false;
  YCaptionRef switchedCaption_;
  uint8_t captionOpacity_ = 255;
};
