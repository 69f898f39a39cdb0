// YPaintDispatcher: a window's painter. It collects the areas its controls invalidate, paints one
// control at a time through a YOffsetDrawer on the window's drawer, lends look-up drawers to
// controls outside a paint, and hears about every control that changes, shows, hides or goes. It
// keeps nothing but its propagate flag: the dirty areas live in the controls. The OpenGL
// dispatcher derives from it.
//
//   window.CreatePaintDispatcher(drawer);            // the window system, when it makes the window
//   dispatcher->AddDirtyRect(knob, {0, 0, 9, 9});    // under YControl::InvalidationLock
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
  // propagate: a control's dirty areas are added to its window's pending area too, so the window
  // repaints what lies under them.
  explicit YPaintDispatcher(bool propagate = true) noexcept : propagate_(propagate) {}
  YPaintDispatcher(const YPaintDispatcher&) = delete;
  YPaintDispatcher& operator=(const YPaintDispatcher&) = delete;
  virtual ~YPaintDispatcher() = default;

  bool Propagates() const noexcept { return propagate_; }

  // Told by YControl::UpdateAppearance; nothing here.
  virtual void AppearanceChanged(YControl& control);
  // Offered rect of control (its coordinates); false when the control's pending area already holds
  // it, and nothing changes. Otherwise rect joins the pending area (an empty pending area is
  // replaced; an empty rect does not widen a non-empty one) and marks the control; with propagate
  // the same happens to the window's pending area with rect moved to the window and cut to the
  // window's visible rectangle (the window is marked even when nothing of rect is left). The
  // caller holds YControl::InvalidationLock.
  virtual bool AddDirtyRect(YControl& control, const YRect& rect);
  // Paints rect of control (its coordinates): nothing for paint kind 0; otherwise through an
  // offset drawer on the window's drawer (YWindowSystem::GetDrawer), at the control's
  // WindowOrigin with its effective extent, the text-shadow alpha of the style when the control
  // asks for text shadows, the control's paint state and its window's style; the window's drawer
  // clipped to rect in window coordinates (and left so). A window (but a "no background" one) first
  // fills rect opaquely with its background colour, or the style's main colour 0 when its own is
  // transparent. Then YControl::PaintFrame and, when that
  // answers true and the control is not collapsed, YControl::PaintContent. Nothing without a
  // window system or drawer.
  virtual void PaintControl(YControl& control, const YRect& rect);
  // A heap drawer without an inner drawer, origin (0, 0) and size 0, that answers control's style
  // look-ups as PaintControl's drawer would (it draws nothing); given back through ReleaseDrawer.
  virtual YOffsetDrawer* CreateDrawer(YControl& control);
  virtual void ReleaseDrawer(YControl& control, YOffsetDrawer* drawer) noexcept;
  // Told when control is shown or hidden and when its window closes; nothing here.
  virtual void VisibilityChanged(YControl& control);
  // Told after control is laid out and when it is unrealized or destroyed; nothing here.
  virtual void LayoutChanged(YControl& control) noexcept;

 private:
  bool propagate_;
};
