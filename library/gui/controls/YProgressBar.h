// YProgressBar: a bar that shows how far a task has come, between a minimum and a maximum
// ("progressbar" in a description, with "min", "max" and "value"). So far: its range, value and
// start time and the description attributes; painting and the percentage text come with the full
// control.
//
//   auto* bar = new YProgressBar(dialog, YString("Progress"));   // 0 to 100, at 0
//
// GUI thread only, except the pending-step counter, which workers may write.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/controls/YControl.h"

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

  // The base attributes, then "min", "max" and "value" as numbers.
  void ReadProperties(YXMLItem& element) override;

 private:
  double minimum_ = 0.0;
  double maximum_ = 100.0;
  double value_ = 0.0;
  std::atomic<int32_t> pendingSteps_{0};
  uint64_t startTime_ = 0;
};
