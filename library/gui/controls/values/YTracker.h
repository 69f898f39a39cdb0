// YTracker: the horizontal slider. A press on the track puts the value where the pointer is and the
// handle follows the drag; Ctrl or the middle button drags vertically for fine steps (the pointer
// held in place, like a knob's); the wheel and the keys step. With a maximum object it is the
// interval tracker: the left button moves the bottom limit (the value object), the right button the
// top limit (the maximum object). The style paints it and answers the value at an x position and
// where the value text lies.
//
//   auto* width = new YTracker(panel, YString("Width"), &width, false, nullptr, false);
//
// GUI thread only.
#pragma once

#include "gui/controls/values/YParameterControl.h"

class YTracker : public YParameterControl {
 public:
  static constexpr int32_t kControlType = 11;
  static constexpr int32_t kTextAlphaMetric = 45;     // "UnitAlphaTracker"
  static constexpr int32_t kTextColorizeMetric = 49;  // "UnitColorizeTracker"
  // The state bits (GetTrackerState).
  static constexpr uint8_t kFineDrag = 0x01;
  static constexpr uint8_t kHandleDrag = 0x02;

  YTracker(YControl* parent, const YString& name, YValueSettingBase* value, bool ownsValue,
           YValueSettingBase* maximum = nullptr, bool ownsMaximum = false);

  uint8_t GetTrackerState() const noexcept { return state_; }
  YPoint GetLastPoint() const noexcept { return lastPoint_; }
  double GetSavedValue() const noexcept { return savedValue_; }

  uint8_t GetResizableAxes() override { return 1; }
  void GetHelp(YXMLItem& item) override;
  int32_t HandleEvent(YInputEvent& event) override;
  // With text entry 4 "link" over the value text or with Shift; 13 "hollow" in a fine drag, 0
  // "arrow" in a handle drag; else the base's.
  int32_t GetCursorKind(YPoint point, YStyleCursor*& cursor) override;

 private:
  bool IsOnValueText(YPoint point);
  double ValueAt(int32_t x);
  void PressPath(YPoint point, uint8_t keys);
  void FineDragTo(const YInputEvent& event, YPoint point);
  int32_t HandleKey(YInputEvent& event, bool down);

  YPoint lastPoint_;
  uint8_t state_ = 0;
  double savedValue_ = 0.0;
};
