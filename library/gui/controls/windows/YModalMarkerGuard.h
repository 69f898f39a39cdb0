// The dialogs' modal helpers: the guard a control holds while it opens a box of its own over a modal
// loop, and the GUI's error box.
//
//   {
//     YModalMarkerGuard guard(*knob);      // marker saved and cleared, the knob's window forward
//     ...open the value entry...
//   }                                      // marker restored, the active window focused
//   ShowErrorMessage(window, YCaptionRef(YString("No such preset."), 0));
//
// GUI thread only.
#pragma once

#include <cstdint>

class YCaptionRef;
class YControl;

class YModalMarkerGuard {
 public:
  // Saves the window manager's modal marker and sets it to -1, then brings control's window
  // forward. Without a window manager only the window is brought forward.
  explicit YModalMarkerGuard(YControl& control);
  // Restores the marker and gives the keyboard focus to the active window, if any.
  ~YModalMarkerGuard();
  YModalMarkerGuard(const YModalMarkerGuard&) = delete;
  YModalMarkerGuard& operator=(const YModalMarkerGuard&) = delete;

 private:
  YControl& control_;
  int32_t saved_ = -1;
};

// A modal error box over parent titled "Error" with a "Close" button, through the prompt table: the
// caption's text is the message.
void ShowErrorMessage(YControl* parent, const YCaptionRef& caption);
