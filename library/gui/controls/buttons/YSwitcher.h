// YSwitcher: a value control for values of a limited set. It shows the value text as any
// YParameterControl and steps it by one with its two repeater arrows ("Right" up, "Left" down; held,
// they repeat), the Up and Down keys and the wheel (a notch a step, not the drag controls' four); a
// left click on the text lists every value (the value chooser), a right click opens the parameter
// menu or resets, as GUIOptions::RightClickResetsValue says.
//
//   auto* mode = new YSwitcher(panel, YString("Mode"), &modeSetting, false, true);
//   mode->Changed.AddCallback(editor, &YEditor::OnModeChanged);   // run at once by every step
//
// Without a value object the arrows, keys and wheel change nothing. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/values/YParameterControl.h"

class YRepeaterButton;

class YSwitcher : public YParameterControl {
 public:
  static constexpr int32_t kControlType = 18;         // "switcher"
  static constexpr int32_t kTextAlphaMetric = 44;     // "UnitAlphaSwitcher"
  static constexpr int32_t kTextColorizeMetric = 48;  // "UnitColorizeSwitcher"

  // withButtons: the "Right" (icon 8) and "Left" (icon 9) arrows, flat, each alone in a right side
  // layout of its own, "Right" first.
  YSwitcher(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue, bool withButtons);

  YRepeaterButton* GetRightButton() const noexcept { return right_; }
  YRepeaterButton* GetLeftButton() const noexcept { return left_; }

  // One step up or down (the value's single step), then Actualise and the change event when it
  // changed.
  void OnRightClick(const YControlClickArgs& args);
  void OnLeftClick(const YControlClickArgs& args);

  uint8_t GetResizableAxes() override { return 1; }
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;
  // "link" with a value object, else the base's.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

 private:
  bool ButtonsShown() const;
  // Step(n, 0) or Nudge(n) of the value; Actualise and the change event when it changed.
  void StepOnce(int32_t n);
  void NudgeBy(int32_t n);
  void Finish(bool changed);

  YRepeaterButton* right_ = nullptr;
  YRepeaterButton* left_ = nullptr;
};
