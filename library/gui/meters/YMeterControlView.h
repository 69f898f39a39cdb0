// YMeterControlView: a control as one of the views a meters panel talks to (YMeterView): the
// meters view, the time-graph view, the panel control that hosts both, the style control or a
// detached view. Shown means displayed with a positive extent; a repaint request first brings the
// meter controls it lists up to what the panel's Update left in their meters, then invalidates.
//
//   YMeterControlView metersView(*metersPanel);
//   metersView.AddMeterControl(levelControl);
//   meters.SetViews(&metersView, &timeGraphView);
//
// The control and the listed meter controls outlive the view (the editor drops the views before
// it deletes its controls). GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "model/meters/YMeterView.h"

class YControl;
class YLevelMeterControl;

class YMeterControlView : public YMeterView {
 public:
  explicit YMeterControlView(YControl& control) : control_(control) {}

  [[nodiscard]] bool IsShownWithArea() const override;
  void InvalidateSelf() override;
  // The style's colour of index for the control (0xAARRGGBB).
  [[nodiscard]] uint32_t GetStyleColor(int32_t index) const override;

  void AddMeterControl(YLevelMeterControl* control) { meterControls_.push_back(control); }
  [[nodiscard]] YControl& GetControl() const noexcept { return control_; }

 private:
  YControl& control_;
  std::vector<YLevelMeterControl*> meterControls_;
};
