// YInformationWindow: a top-level window showing a long text in a scrolling text viewer, with
// "Ok" and "Cancel" or a single "Close" button along the bottom. The dialogs run it modally.
//
//   YInformationWindow info(editor, YString("Licence"), YCaptionRef(text, 0), YString(), true,
//                           YCaptionRef(YString("Accept"), 24), YCaptionRef());
//   if (info.ShowModal() == 1) Accept();   // "Accept" (1) or "Cancel" (2)
//
// GUI thread only.
#pragma once

#include "gui/controls/base/YControl.h"

class YCaptionRef;
class YScroller;

class YInformationWindow : public YControl {
 public:
  // A window of owner's module owned by owner's window, titled title ("Information" when empty),
  // its fill child the text viewer "viewer" (fit size, control type 1). With okCancel the "Ok" (1,
  // the default button) and "Cancel" (2) row, each caption replaced by the one given when it shows
  // anything; else the "Close" row with okCaption.
  YInformationWindow(YControl* owner, const YString& name, const YCaptionRef& text, const YString& title, bool okCancel,
                     const YCaptionRef& okCaption, const YCaptionRef& cancelCaption);

  YScroller& GetViewer() const noexcept { return *viewer_; }

 private:
  YScroller* viewer_ = nullptr;
};
