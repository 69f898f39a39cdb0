// The dialogs' modal helper: the guard a control holds while it opens a box of its own over a modal
// loop (the boxes themselves are in gui/dialogs/YMessageBox.h).
//
//   {
//     YModalMarkerGuard guard(*knob);      // marker saved and cleared, the knob's window forward
//     ...open the value entry...
//   }                                      // marker restored, the active window focused
//
// GUI thread only.
#pragma once

#include <cstdint>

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
