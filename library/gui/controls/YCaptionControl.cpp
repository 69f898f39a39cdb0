/*
 * Holds a control's caption handle and swaps it, either with an event and a repaint or under the
 * lock with only the virtual hook.
 */
#include "gui/controls/YCaptionControl.h"

YCaptionControl::YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& caption)
    : YControl(parent, name), caption_(caption) {}

void YCaptionControl::SetCaption(const YCaptionRef& caption) {
  caption_ = caption;
  CaptionChanged.ExecuteImmediately({nullptr, this, 0});
  Invalidate();
}

void YCaptionControl::ReplaceCaption(const YCaptionRef& caption) {
  // Held through OnCaptionChanged as well, so an override should be brief.
  YScopedLock hold(captionLock_);
  caption_ = caption;
  OnCaptionChanged();
}

YCaption& YCaptionControl::MakeCaptionPrivate() { return caption_.Edit(); }

void YCaptionControl::GetMinimumContentSize(YSize& minimum, YSize& preferred) {
  minimum = GetDefaultSize();
  preferred = minimum;
}
