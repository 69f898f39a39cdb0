// YStyle: how controls look and measure. Every window reads its style through YControl::GetStyle:
// the window's own, else the windows module's global one. This base is frameless: a control's outer
// extent is its inner one, it has no borders and no title area, and it keeps nothing per control.
// Textured and vector styles derive from it and answer these operations for real.
//
//   YStyle style;
//   window.SetStyle(&style);               // the window lays itself out again
//   int32_t w = style.ScaleX(120);         // 120 at a resize factor of 1, 180 at 1.5
//
// GUI thread only. The style does not own the controls it is asked about; ForgetControl is its cue
// to drop anything it keeps for one.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

class YControl;

class YStyle {
 public:
  YStyle() noexcept = default;
  YStyle(const YStyle&) = delete;
  YStyle& operator=(const YStyle&) = delete;
  virtual ~YStyle() = default;

  // The style object that serves window (a style may hand out per-window copies); this one.
  virtual YStyle* GetStyleForWindow(YControl& window) noexcept;
  // Prepares a control before it is measured or its appearance updated.
  virtual void PrepareControl(YControl& control);
  // Drops what the style keeps for control (it is being unrealized or destroyed).
  virtual void ForgetControl(YControl& control) noexcept;

  virtual YSize GetLayoutBorder(const YControl& control) const;
  // Width 0 and the height of the title area: none in a frameless style.
  virtual YSize GetCollapsedSize(const YControl& control) const;
  // The frame and inner rectangles of control at its current size, in its own coordinates.
  virtual void GetFrameRects(const YControl& control, YRect& frame, YRect& inner) const;
  virtual YSize GetMinimumFrameSize(const YControl& control) const;
  // Outer length from inner (axis 0 x, 1 y) and back: equal without a frame.
  virtual int32_t GetOuterLength(const YControl& control, int32_t axis, int32_t innerLength) const;
  virtual int32_t GetInnerLength(const YControl& control, int32_t axis, int32_t outerLength) const;
  virtual YSize GetOuterSize(const YControl& control, YSize contentSize) const;

  // The factor every style length is scaled by (the user's zoom of the GUI).
  double GetResizeFactor() const noexcept { return resizeFactor_; }
  // Non-finite or non-positive factors are refused (the factor stays): they would turn every
  // length into garbage.
  void SetResizeFactor(double factor) noexcept;
  // length x factor, rounded to nearest; unchanged within 0.01 of 1 so that a factor that is 1 up
  // to rounding keeps pixel-exact layouts.
  int32_t ScaleX(int32_t length) const noexcept;
  int32_t ScaleY(int32_t length) const noexcept;

 private:
  double resizeFactor_ = 1.0;

 public:
  // ---- display scale ----
  // The variant of this style for the display scale of window's monitor. Styles that draw from
  // textures hand out a clone per scale; this one serves every scale itself.
  virtual YStyle* GetScaledStyle(YControl& window) noexcept {
    (void)window;
    return this;
  }
  // The display scale this style variant draws at (1.0 at 100 %).
  virtual double GetScaleFactor() const noexcept { return 1.0; }
};
