// YPaintDispatcher: a window's painter. It accepts the areas its controls invalidate, paints one
// control at a time through a YOffsetDrawer on the window's drawer, lends look-up drawers to
// controls outside a paint, and hears about every control that changes, hides or goes. This base
// keeps nothing of its own: the invalid areas live in the controls. The OpenGL dispatcher derives
// from it.
//
//   window.CreatePaintDispatcher(drawer);            // the window system, when it makes the window
//   dispatcher->PaintControl(knob, {0, 0, 9, 9});    // the paint dispatch, control coordinates
//
// A window owns its dispatcher (YControl::SetPaintDispatcher); its controls are not owned. GUI
// thread; AddDirtyRect under YControl::InvalidationLock.
#pragma once

#include "core/image/YRect.h"

class YControl;
class YOffsetDrawer;

class YPaintDispatcher {
 public:
  // propagate: dirty areas of a control reach its window's too (the base's own bookkeeping leaves
  // that to YControl::InvalidateRect; kept for the dispatchers that collect per window).
  explicit YPaintDispatcher(bool propagate = true) noexcept : propagate_(propagate) {}
  YPaintDispatcher(const YPaintDispatcher&) = delete;
  YPaintDispatcher& operator=(const YPaintDispatcher&) = delete;
  virtual ~YPaintDispatcher() = default;

  bool Propagates() const noexcept { return propagate_; }

  virtual void ControlChanged(YControl& control);
  virtual void ControlHidden(YControl& control);
  // Drops what the dispatcher keeps for control (it is being unrealized or destroyed).
  virtual void ForgetControl(YControl& control) noexcept;

  // Offered a non-empty rectangle of control (its coordinates); true when it is to be painted. The
  // base merges it into the control's InvalidRect (an empty one is replaced), marks the control
  // Invalid and accepts. The caller holds YControl::InvalidationLock.
  virtual bool AddDirtyRect(YControl& control, const YRect& rect);
  // Paints rect of control (its coordinates): nothing for paint kind 0; otherwise an offset drawer
  // on the window's drawer (YWindowSystem::GetDrawer), at the control's WindowOrigin with its
  // effective extent, its clip rect moved to the window; then YControl::PaintFrame and, when that
  // answers true and the control is not collapsed, YControl::PaintContent. Nothing without a window
  // system or drawer. The window's drawer keeps the clip afterwards.
  virtual void PaintControl(YControl& control, const YRect& rect);
  // A heap drawer without an inner drawer that answers control's style look-ups (its drawing
  // operations throw); given back through ReleaseDrawer.
  virtual YOffsetDrawer* CreateDrawer(YControl& control);
  virtual void ReleaseDrawer(YControl& control, YOffsetDrawer* drawer) noexcept;

 private:
  bool propagate_;
};
