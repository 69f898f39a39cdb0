// YPaintDispatcher: a window's painter. It owns what painting a window's controls needs (the
// drawer's caches, the order of repaints) and hears about every control that changes, hides or goes.
// This base paints nothing and keeps nothing; the software and OpenGL dispatchers derive from it.
//
// A window owns its dispatcher (YControl::SetPaintDispatcher); its controls are not owned. GUI thread.
#pragma once

class YControl;

class YPaintDispatcher {
 public:
  YPaintDispatcher() noexcept = default;
  YPaintDispatcher(const YPaintDispatcher&) = delete;
  YPaintDispatcher& operator=(const YPaintDispatcher&) = delete;
  virtual ~YPaintDispatcher() = default;

  virtual void ControlChanged(YControl& control);
  virtual void ControlHidden(YControl& control);
  // Drops what the dispatcher keeps for control (it is being unrealized or destroyed).
  virtual void ForgetControl(YControl& control) noexcept;
};
