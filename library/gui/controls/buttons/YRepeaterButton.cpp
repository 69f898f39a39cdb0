#include "gui/controls/buttons/YRepeaterButton.h"

#include <algorithm>

#include "core/system/YTeardownTrace.h"

YRepeaterButton::YRepeaterButton(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YButton(parent, name, caption) {}

YRepeaterButton::~YRepeaterButton() {
  TraceTeardown("YRepeaterButton");
  // A tick on its way must not reach a button whose parts are going.
  timer_.Stop();
}

void YRepeaterButton::StartRepeats(YPoint point) {
  Click(point);
  period_ = initialDelay_;
  timer_.Stop();
  timer_.Start(static_cast<uint32_t>(period_));
}

bool YRepeaterButton::Press(YPoint point) {
  StartRepeats(point);
  return true;
}

void YRepeaterButton::KeyPress(YPoint point) { StartRepeats(point); }

void YRepeaterButton::ReleaseAt(YPoint) { timer_.Stop(); }

void YRepeaterButton::KeyRelease(YPoint) { timer_.Stop(); }

void YRepeaterButton::UpdateAppearance() {
  YButton::UpdateAppearance();
  // The button's own repaint of a press in progress keeps the press, so it keeps the repeats too.
  if (!IsRefreshingAppearance()) timer_.Stop();
}

void YRepeaterButton::Repeat() {
  // Hiding or disabling repaints without this button's appearance update (a hidden control is left
  // out of the tree's), so the tick is where a button that can no longer be held lets go.
  if (!IsShown() || !IsEnabled()) {
    UpdateAppearance();
    return;
  }
  Click(GetCursorPos());
  period_ = std::max(static_cast<int32_t>(period_ * 0.9), minimumPeriod_);
  timer_.Stop();
  timer_.Start(static_cast<uint32_t>(period_));
}
