// YCaptionControl: a control that shows one caption (a button's face, a check box's label). The
// caption is held by a shared handle, so several controls may show one caption until one of them
// changes its own (MakeCaptionPrivate).
//
//   button->SetCaption(YCaptionRef::FromIcon(26, 0));   // CaptionChanged, then a repaint
//
// The natural size is the default size when one is set; the caption's measured size needs a drawer
// and comes from the style when it lays the control out. GUI thread only.
#pragma once

#include "core/threads/YLock.h"
#include "gui/controls/YCaptionRef.h"
#include "gui/controls/YControl.h"

class YCaptionControl : public YControl {
 public:
  YCaptionControl(YControl* parent, const YString& name, const YCaptionRef& caption);

  const YCaptionRef& GetCaptionRef() const noexcept { return caption_; }
  // The title setter stays reachable beside the caption's.
  using YControl::SetCaption;
  // Replaces the caption (the control holds the handle), tells CaptionChanged and repaints.
  void SetCaption(const YCaptionRef& caption);
  // Takes a share of caption (not a copy) under the caption lock and runs OnCaptionChanged; no
  // repaint is asked for (builders swap captions before the first layout).
  void ReplaceCaption(const YCaptionRef& caption);
  // Told after the control took a new caption; empty here.
  virtual void OnCaptionChanged() {}
  // Guards the caption handle against readers on other threads.
  YLock& GetCaptionLock() noexcept { return captionLock_; }
  // The control's own caption to change in place: a new empty one when it has none, a copy when
  // it shares it with another holder.
  YCaption& MakeCaptionPrivate();

  void GetMinimumContentSize(YSize& minimum, YSize& preferred) override;

  YEvent<YControlArgs> CaptionChanged;

 private:
  YCaptionRef caption_;
  YLock captionLock_;
};
