// YProgressBar: a bar that shows how far a task has come, between a minimum and a maximum
// ("progressbar" in a description, with "min", "max" and "value"). The style draws the bar at
// GetNormalized(value); the control writes the percentage over it, centred. It takes no input: the
// code running the task sets the value and repaints it.
//
//   auto* bar = new YProgressBar(dialog, YString("Progress"));   // 0 to 100, at 0
//   bar->SetValue(37.5);                                          // "38%" at the next paint
//
// GUI thread only, except the pending-step counter, which workers may write.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/controls/base/YControl.h"

class YProgressBar : public YControl {
 public:
  // The control type of a progress bar.
  static constexpr int32_t kControlType = 21;

  // From 0 to 100 at 0, as tall as its content (layout ratio y 0), no tab stop, Passive; the start
  // time is the millisecond timer's reading now.
  YProgressBar(YControl* parent, const YString& name);

  double GetMinimum() const noexcept { return minimum_; }
  double GetMaximum() const noexcept { return maximum_; }
  double GetValue() const noexcept { return value_; }
  // The millisecond timer's reading at construction, widened.
  uint64_t GetStartTime() const noexcept { return startTime_; }
  int32_t GetPendingSteps() const noexcept { return pendingSteps_.load(); }

  void SetRange(double minimum, double maximum) noexcept {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  // Stores the value and repaints.
  void SetValue(double value);
  // (x - minimum) / (maximum - minimum); 1 for a range narrower than 1e-10. Not clipped.
  double GetNormalized(double x) const noexcept;
  // The percentage shown: the value's place in the range times 100 (100 for an empty range),
  // rounded half to even and kept inside the 64-bit range, so a value far beyond the range shows
  // the extreme instead of an undefined conversion.
  int64_t GetPercent() const noexcept;

  // The base attributes, then "min", "max" and "value" as numbers.
  void ReadProperties(YXMLItem& element) override;
  // The size of "100%" in the control's style font.
  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;
  // Only horizontally.
  uint8_t GetResizableAxes() override { return 1; }
  // "{p}%" centred on one line in the style's colour 1, its alpha scaled by the style's
  // "UnitAlphaProgressBar" (metric 46).
  void PaintContent(YDrawer& drawer) override;
  // The base's help, then the control's name and description.
  void GetHelp(YXMLItem& item) override;

 private:
  double minimum_ = 0.0;
  double maximum_ = 100.0;
  double value_ = 0.0;
  std::atomic<int32_t> pendingSteps_{0};
  uint64_t startTime_ = 0;
};
