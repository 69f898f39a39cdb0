// The dialogs' modal helper: the guard a control holds while it opens a box of its own over a modal
// loop (the boxes themselves are in gui/dialogs/YMessageBox.h).
//
//   {
//     YModalMarkerGuard guard(*knob);      // marker saved and cleared, the knob's window forward
//     ...open the value entry...
//   }                                      // marker restored, the active window focused
//
// A modal operation of the window manager's own (a capture for a screenshot or the manual) marks
// itself for its duration instead:
//
//   {
//     YModalMarkerScope marker;            // SetModalMarker: 1, the foreground window's cursor
//     ...capture...
//   }                                      // ClearModalMarker: -1 on every path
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

// Sets the window manager's modal marker to 1 (ClearModalMarker: -1, no modal operation) and lets
// the foreground window, when it is one of the system's, choose its cursor anew. Without a window
// manager nothing happens.
void SetModalMarker() noexcept;
void ClearModalMarker() noexcept;

// SetModalMarker while it lives; ClearModalMarker at its end or at Clear, whichever comes first.
class YModalMarkerScope {
 public:
  YModalMarkerScope() noexcept { SetModalMarker(); }
  ~YModalMarkerScope() { Clear(); }
  void Clear() noexcept {
    if (!set_) return;
    set_ = false;
    ClearModalMarker();
  }
  YModalMarkerScope(const YModalMarkerScope&) = delete;
  YModalMarkerScope& operator=(const YModalMarkerScope&) = delete;

 private:
  bool set_ = true;
};
