// YWindowGDIBackEnd: the device contexts' way to the windows of a window system: a window context
// (core/image/YGDIHandle.h) draws into the native window's back buffer, the one the software path
// paints and presents.
//
//   YWindowGDIBackEnd bridge(system, true);
//   SetGDIBackEnd(&bridge);
//   YGDIDeviceContext window(handle);          // the back buffer of handle's window
//
// A window without a record, or whose buffer is not laid out yet, has no buffer to give. The X11
// back end has no focus frames (the window manager's drag needs none), so a bridge made for it
// draws none. GUI thread only.
#pragma once

#include "core/image/YGDIHandle.h"

class YWindowSystemModel;

class YWindowGDIBackEnd final : public YGDIBackEnd {
 public:
  YWindowGDIBackEnd(YWindowSystemModel& system, bool drawsFocusFrames) noexcept
      : system_(system), drawsFocusFrames_(drawsFocusFrames) {}

  YBitmap* AcquireWindowBuffer(uintptr_t window) override;
  bool DrawsFocusFrames() const override { return drawsFocusFrames_; }

 private:
  YWindowSystemModel& system_;
  bool drawsFocusFrames_;
};
