// YRepeaterButton: a button that clicks once when pressed (mouse or Enter) and keeps clicking while
// held, faster and faster: the first repeat comes the initial delay after the press, each next one
// after 0.9 of the previous gap, never closer than the minimum period. A release never clicks; the
// clicks are YButton's own (change event and ButtonClicked deferred, modal results), so the arrow
// buttons of stepping controls are plain click callbacks:
//
//   auto* up = new YRepeaterButton(switcher, YString("Right"), YCaptionRef::FromIcon(8, 0));
//   up->ButtonClicked.AddCallback(switcher, &YSwitcher::OnRightClick);
//
// Hiding or disabling the button (UpdateAppearance) stops the repeats. GUI thread only.
#pragma once

#include <cstdint>

#include "gui/controls/buttons/YButton.h"
#include "core/system/YTeardownTrace.h"
#include "gui/system/YGUITimer.h"

class YRepeaterButton : public YButton {
 public:
  static constexpr int32_t kMinimumPeriod = 40;
  static constexpr int32_t kInitialDelay = 500;

  YRepeaterButton(YControl* parent, const YString& name, const YCaptionRef& caption);
  ~YRepeaterButton() override;

  // The gap before the next repeat (ms); the initial delay until the first press.
  int32_t GetCurrentPeriod() const noexcept { return period_; }
  bool IsRepeating() const noexcept { return timer_.IsRunning(); }

  // Click at once and (re)start the repeats at the initial delay; a press stays armed.
  bool Press(YPoint point) override;
  void KeyPress(YPoint point) override;
  // Only stop the repeats: the press already clicked.
  void ReleaseAt(YPoint point) override;
  void KeyRelease(YPoint point) override;
  // The button's update (pressed flags cleared), then the repeats stop.
  void UpdateAppearance() override;

  // One repeat: a click at the pointer (control coordinates; (0, 0) without a native window), then
  // the next gap, shortened, restarts the timer. A hidden or disabled button lets go instead.
  void Repeat();

 private:
  class YRepeatTimer final : public YGUITimer {
   public:
    explicit YRepeatTimer(YRepeaterButton& owner) : owner_(owner) {}
    ~YRepeatTimer() override {
      Stop();
      TraceTeardown("YRepeatTimer");
    }

   protected:
    void OnTimerTick() override { owner_.Repeat(); }

   private:
    YRepeaterButton& owner_;
  };

  void StartRepeats(YPoint point);

  YRepeatTimer timer_{*this};
  int32_t period_ = kInitialDelay;
  int32_t minimumPeriod_ = kMinimumPeriod;
  int32_t initialDelay_ = kInitialDelay;
};
