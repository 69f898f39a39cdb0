// YWindowSizing: the state of a frameless window's move or resize by the mouse, and the rule that
// turns a pointer's travel into the window's new rectangle. It owns the edges being dragged (the
// mode), the rectangle the drag has reached, the size the drag started from and the grip's width;
// the grab offset (from the grab point to the far edges) is process-wide, as only one drag runs at
// a time. A control owns one as a plain member; the window's drag code (YControlWindowDrag.cpp)
// feeds it the pointer and applies its answers.
//
//   sizing.Begin(YWindowSizing::kRight, {100, 50}, {300, 200});
//   const YRect rect = sizing.Compute(limits, {100, 50}, {300, 200}, 40, 0);   // (100, 50, 439, 249)
//
// GUI thread only; nothing here locks, allocates or throws.
#pragma once

#include <cstdint>

#include "core/image/YRect.h"

class YWindowSizing {
 public:
  // The edge bits of a mode (0: no resize runs).
  static constexpr uint8_t kLeft = 1;
  static constexpr uint8_t kRight = 2;
  static constexpr uint8_t kTop = 4;
  static constexpr uint8_t kBottom = 8;

  // What bounds the window's size: MinimumSize, MaximumSize, and per axis whether it may grow past
  // its minimum at all.
  struct YLimits {
    YSize minimum;
    YSize maximum;
    bool resizableX = false;
    bool resizableY = false;
  };

  uint8_t GetMode() const noexcept { return mode_; }
  // Starts a drag of the edges in mode (0 ends it) from the window's rectangle.
  void Begin(uint8_t mode, YPoint position, YSize size) noexcept;
  void End() noexcept { mode_ = 0; }

  // The window's rectangle for the pointer moved by (dx, dy) since the drag began, kept as the
  // rectangle reached. One axis at a time: a near edge (left or top) moves the position and keeps
  // the far edge when the minimum stops it; a far edge grows from the size the drag started with.
  YRect Compute(const YLimits& limits, YPoint position, YSize size, int32_t dx, int32_t dy) noexcept;
  // The travel Compute takes for the pointer at point (window coordinates): a near edge follows the
  // point itself, a far edge keeps the grab offset to the pointer.
  YPoint TravelTo(YPoint point) const noexcept;
  // The size reached, and the size the window's own adjustment made of it.
  YSize GetReachedSize() const noexcept { return {reached_[2], reached_[3]}; }
  void SetReachedSize(YSize size) noexcept;

  // A move keeps the grab point (window coordinates) where the rectangle's corner would be.
  void SetMoveGrab(YPoint grab) noexcept;
  YPoint GetMoveGrab() const noexcept { return {reached_[0], reached_[1]}; }
  // The far edges' distance to the grab point when a resize starts at grab on the edges in mode.
  static void SetGrabOffset(uint8_t mode, YSize extent, YPoint grab) noexcept;

  // The frameless border's grip in style units (24 after construction).
  uint8_t GetBorderSize() const noexcept { return borderSize_; }
  void SetBorderSize(uint8_t size) noexcept { borderSize_ = size; }

 private:
  static YPoint grabOffset_;

  int32_t reached_[4] = {0, 0, 0, 0};  // x, y, width, height
  YSize startSize_;
  uint8_t mode_ = 0;
  uint8_t borderSize_ = 24;
};
