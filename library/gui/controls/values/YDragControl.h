// YDragControl: the base of the controls that edit a value by dragging (knobs, value buttons,
// vertical sliders). A drag turns pointer movement into value steps: quarter pixels, divided by the
// display scale, are collected until they make a step (the drag step: 1000 / the value's step count,
// so a value of few steps moves one step per many pixels), the remainder carried to the next move.
// The pointer is warped back to where the drag began, so a drag has no end on the screen; where the
// pointer cannot or must not be moved (touch, tablet mode, a host that forbids it, no native window)
// the start point follows it instead. The buttons, the wheel and the keys are bound to the editing
// operations, menus and text entry of YParameterControl; GetHelp lists the bindings.
//
//   auto* knob = new YKnob(panel, YString("Gain"), &gain, false);   // gain has 3 steps: DragStep 333
//
// It is also the GUI side of the model's YParameterControlBase: a parameter pushes its enabled,
// visible and help state through it. GUI thread only.
#pragma once

#include "gui/controls/values/YParameterControl.h"

class YParameter;
class YXMLItem;

class YDragControl : public YParameterControl {
 public:
  // The drag flags (GetDragFlags).
  static constexpr uint8_t kDragging = 0x01;
  static constexpr uint8_t kClickChooses = 0x02;   // a left click opens the value chooser
  static constexpr uint8_t kClickSteps = 0x04;     // a left click steps on, Ctrl+right press back
  static constexpr uint8_t kCoarseDoubles = 0x08;  // a coarse drag doubles the steps (else x4)
  static constexpr uint8_t kHorizontalDrag = 0x10; // left to right increases; clear: upward

  // value (may be null) is the control's value object, deleted with it when owned. The step count
  // query may throw; nothing is left behind then.
  YDragControl(YControl* parent, const YString& name, YValueSettingBase* value, bool owned);
  // value (not owned, may be null) is the parameter the control edits, its setting the control's
  // value object; flag is kept for the controls built on this one.
  YDragControl(YControl* parent, const YString& name, YParameter* value, int32_t flag);
  // Holds nothing of its own to release.
  ~YDragControl() override;

  YParameter* GetValue() const noexcept { return value_; }
  int32_t GetCreationFlag() const noexcept { return flag_; }
  // 1000 / the value's step count when that is at least 3 (a list's or an integer's item count:
  // 2) and the quotient at least 2; else 1: no value, a continuous one (a step count of 0, 1 or
  // 2), or more than 500 steps. A drag step of 1 moves 16 steps a pixel (4 with Ctrl or the
  // middle button), a full sweep of a continuous value in about 250 pixels.
  int32_t GetDragStep() const noexcept { return dragStep_; }
  void SetDragStep(int32_t step) noexcept { dragStep_ = step; }
  static int32_t DragStepFor(const YParameter* value) noexcept;
  static int32_t DragStepForValue(const YValueSettingBase* value);
  // For a number value's step count, and for a list's or an integer's item count.
  static int32_t DragStepForCount(int32_t steps) noexcept;
  static int32_t DragStepForItems(int32_t items) noexcept;
  // The steps of one wheel notch: as far as a four-pixel drag, at least one step (64 for a
  // continuous value, a 62nd of its range; 1 for a value of up to 62 steps).
  int32_t GetWheelSteps() const noexcept;

  uint8_t GetDragFlags() const noexcept { return dragFlags_; }
  void SetDragFlags(uint8_t flags) noexcept { dragFlags_ = flags; }
  bool IsDragging() const noexcept { return (dragFlags_ & kDragging) != 0; }
  YPoint GetDragStart() const noexcept { return dragStart_; }
  int32_t GetRemainder() const noexcept { return remainder_; }
  double GetSavedPosition() const noexcept { return savedPosition_; }

  // Whether a press at point (control coordinates) lands on the value text; never here.
  virtual bool IsOnValueText(YPoint point);
  // Clears the dragging flag.
  virtual void EndDrag();

  void GetHelp(YXMLItem& item) override;
  bool IsInteractive() const override { return true; }
  int32_t HandleEvent(YInputEvent& event) override;
  // 4 "link" for click modes and, with text entry, over the value text or with Shift; else 13
  // "hollow" while dragging, 12 "arrowlr" for horizontal dragging, 11 "arrowud".
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

  // Presentation of the value display: the caption's alpha (255 by default), a 16-bit field and a
  // pair of style numbers (-1: the style's own).
  uint8_t GetCaptionAlpha() const noexcept { return captionAlpha_; }
  void SetCaptionAlpha(uint8_t alpha) noexcept { captionAlpha_ = alpha; }
  uint16_t GetDisplayField() const noexcept { return displayField_; }
  void SetDisplayField(uint16_t field) noexcept { displayField_ = field; }
  YPoint GetDisplayStyles() const noexcept { return displayStyles_; }
  void SetDisplayStyles(YPoint styles) noexcept { displayStyles_ = styles; }

 protected:
  void BeginDrag(YPoint point);
  // The value chooser for a list value that steps coarsely and may be chosen from a list, else the
  // text entry.
  void ChooseOrEnter();
  bool IsListValue() const noexcept;

 private:
  void DragTo(const YInputEvent& event, YPoint point);
  // Steps the value: a number value of 3 to 500 steps by whole positions of its own, any other by
  // its setting's steps (StepBy).
  void StepValue(int32_t steps);
  int32_t HandleKey(YInputEvent& event, bool down);

  YParameter* value_ = nullptr;
  int32_t flag_ = 0;
  YPoint dragStart_;
  int32_t dragStep_ = 1;
  int32_t remainder_ = 0;
  double savedPosition_ = 0.0;
  uint8_t dragFlags_ = 0;
  bool warped_ = false;  // the last move warped the pointer back to the start point
  uint8_t captionAlpha_ = 255;
  uint16_t displayField_ = 0;
  YPoint displayStyles_{-1, -1};
};

// A knob: the drag control the style draws as a dial, with a label. The knob paints nothing of
// its own; the style's knob painter draws face, arc, value text and label.
class YKnob : public YDragControl {
 public:
  static constexpr int32_t kControlType = 14;
  static constexpr int32_t kRotatorType = 13;
  // Knob option bit 0: the style's knob sizing measures the value text too.
  static constexpr uint8_t kOptionKnob = 0x01;

  YKnob(YControl* parent, const YString& name, YValueSettingBase* value, bool owned);
  YKnob(YControl* parent, const YString& name, YParameter* value, int32_t flag);

  // Takes caption under the caption lock, tells OnCaptionChanged, keeps a copy of its own when
  // the caption is shared, centres it on one line and repaints.
  void SetCaption(const YCaptionRef& caption);
  using YControl::SetCaption;
  // The label, the same way: under the lock, OnCaptionChanged, a private copy (an empty caption
  // for a null one), centred both ways on one line, a repaint.
  void SetLabel(const YCaptionRef& label);
  void GetLabel(YCaptionRef& out) override { out = label_; }
  // The label itself, for the style's painter.
  const YCaptionRef& GetLabelRef() const noexcept { return label_; }
  const YCaptionRef& GetValueCaption() const noexcept { return label_; }
  uint8_t GetKnobOptions() const noexcept { return knobOptions_; }

  // YParameterControl's properties, then "label".
  void ReadProperties(YXMLItem& element) override;
  // The style's knob size.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  uint8_t GetResizableAxes() override { return 1; }
  void PaintContent(YDrawer& drawer) override { (void)drawer; }
  void GetHelp(YXMLItem& item) override;
  // Right of the dial (x above the height) and inside the client area.
  bool IsOnValueText(YPoint point) override;

 private:
  void Setup();

  YCaptionRef label_;
  uint8_t knobOptions_ = 0;
};

// A value button: a very small value field edited the same way as a knob.
class YValueButton : public YDragControl {
 public:
  static constexpr int32_t kControlType = 19;
  static constexpr int32_t kTextAlphaMetric = 43;     // "UnitAlphaValueButton"
  static constexpr int32_t kTextColorizeMetric = 47;  // "UnitColorizeValueButton"

  YValueButton(YControl* parent, const YString& name, YValueSettingBase* value, bool owned);
  YValueButton(YControl* parent, const YString& name, YParameter* value, int32_t flag);

  uint8_t GetResizableAxes() override { return 1; }
  void GetHelp(YXMLItem& item) override;

 private:
  void Setup();
};

// A slider for values with a vertical meaning, dragged vertically like a knob.
class YVerticalSlider : public YDragControl {
 public:
  static constexpr int32_t kControlType = 12;
  static constexpr int32_t kMinimumClientHeight = 80;

  YVerticalSlider(YControl* parent, const YString& name, YValueSettingBase* value, bool owned);

  uint8_t GetResizableAxes() override { return 1; }
  void GetHelp(YXMLItem& item) override;
  // Inside the value rectangle the style reports, edges included.
  bool IsOnValueText(YPoint point) override;
};
