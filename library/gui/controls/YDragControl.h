// YDragControl: the base of the controls that edit a parameter by dragging (knobs, value buttons).
// It is the GUI side of the model's YParameterControlBase: the parameter pushes its enabled, visible
// and help state through it. A drag moves the value by DragStep thousandths per step of the value,
// so a value of few steps moves a step at a time.
//
//   auto* knob = new YKnob(panel, YString("Gain"), &gain, 0);   // gain has 3 steps: DragStep 333
//
// GUI thread only.
#pragma once

#include "gui/controls/YParameterControl.h"

class YParameter;

class YDragControl : public YParameterControl {
 public:
  // value (not owned, may be null) is the parameter the control edits, its setting the control's
  // value object; flag is kept for the controls built on this one.
  YDragControl(YControl* parent, const YString& name, YParameter* value, int32_t flag);

  YParameter* GetValue() const noexcept { return value_; }
  int32_t GetCreationFlag() const noexcept { return flag_; }
  // 1000 / the value's step count, at least 1; 1 without a value or for a value without steps.
  int32_t GetDragStep() const noexcept { return dragStep_; }
  static int32_t DragStepFor(const YParameter* value) noexcept;

  // Presentation of the value display: the caption's alpha (255 by default), a 16-bit field and a
  // pair of style numbers (-1: the style's own).
  uint8_t GetCaptionAlpha() const noexcept { return captionAlpha_; }
  void SetCaptionAlpha(uint8_t alpha) noexcept { captionAlpha_ = alpha; }
  uint16_t GetDisplayField() const noexcept { return displayField_; }
  void SetDisplayField(uint16_t field) noexcept { displayField_ = field; }
  YPoint GetDisplayStyles() const noexcept { return displayStyles_; }
  void SetDisplayStyles(YPoint styles) noexcept { displayStyles_ = styles; }

 private:
  YParameter* value_;
  int32_t flag_;
  int32_t dragStep_;
  uint8_t captionAlpha_ = 255;
  uint16_t displayField_ = 0;
  YPoint displayStyles_{-1, -1};
};

// A knob: the drag control drawn as a dial, its caption below and a value display of its own.
class YKnob : public YDragControl {
 public:
  static constexpr int32_t kControlType = 14;
  // The option bit every knob has.
  static constexpr uint8_t kOptionKnob = 0x01;

  YKnob(YControl* parent, const YString& name, YParameter* value, int32_t flag);

  // Takes caption under the caption lock, tells OnCaptionChanged, keeps a copy of its own when
  // the caption is shared, centres it on one line and repaints.
  void SetCaption(const YCaptionRef& caption);
  using YControl::SetCaption;
  const YCaptionRef& GetValueCaption() const noexcept { return valueCaption_; }
  uint8_t GetKnobOptions() const noexcept { return knobOptions_; }

 private:
  YCaptionRef valueCaption_;
  uint8_t knobOptions_ = 0;
};

// A value button: the drag control drawn as a field showing the value.
class YValueButton : public YDragControl {
 public:
  static constexpr int32_t kControlType = 19;

  YValueButton(YControl* parent, const YString& name, YParameter* value, int32_t flag);
};
