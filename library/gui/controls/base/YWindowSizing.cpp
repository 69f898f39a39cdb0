/*
 * Computes where a dragged window edge puts the window. Begin fixes the edges and the starting
 * size, TravelTo turns a pointer position into travel, and Compute applies that travel to each
 * axis and stores the result in reached_. SetGrabOffset has to run before TravelTo is asked about
 * a far edge. The first two slots of reached_ serve a plain move as its grab point, so a move and
 * a resize cannot use them together.
 */
#include "gui/controls/base/YWindowSizing.h"

#include <algorithm>

#include "core/system/YClamp32.h"

YPoint YWindowSizing::grabOffset_;

void YWindowSizing::Begin(uint8_t mode, YPoint position, YSize size) noexcept {
  mode_ = mode;
  startSize_ = size;
  reached_[0] = position.x;
  reached_[1] = position.y;
  reached_[2] = size.width;
  reached_[3] = size.height;
}

YRect YWindowSizing::Compute(const YLimits& limits, YPoint position, YSize size, int32_t dx, int32_t dy) noexcept {
  auto axis = [](int64_t position, int64_t size, int64_t startSize, int64_t minimum, int64_t maximum, bool resizable,
                 bool nearEdge, bool farEdge, int64_t delta, int64_t& start, int64_t& extent) {
    start = position;
    if (nearEdge) {
      start = position + delta;
      extent = size - delta;
      if (extent < minimum) {
        extent = minimum;
        // With position 100, size 300, minimum 200 and travel 150, the extent of 150 is raised to
        // 200 and the start becomes 200, so the far edge stays at 400.
        start = position + size - extent;
      }
    } else if (farEdge) {
      // Travel at a far edge counts from the start of the drag, so it is added to the starting
      // size; adding it to the current size would count earlier steps again.
      extent = startSize + delta;
    } else {
      extent = size;
    }
    extent = std::min(extent, resizable ? maximum : minimum);
    // The minimum is applied last and so wins over a smaller maximum.
    extent = std::max(extent, minimum);
  };
  int64_t x, width, y, height;
  axis(position.x, size.width, startSize_.width, limits.minimum.width, limits.maximum.width, limits.resizableX,
       (mode_ & kLeft) != 0, (mode_ & kRight) != 0, dx, x, width);
  axis(position.y, size.height, startSize_.height, limits.minimum.height, limits.maximum.height, limits.resizableY,
       (mode_ & kTop) != 0, (mode_ & kBottom) != 0, dy, y, height);
  reached_[0] = Clamp32(x);
  reached_[1] = Clamp32(y);
  reached_[2] = Clamp32(width);
  reached_[3] = Clamp32(height);
  return {reached_[0], reached_[1], Clamp32(x + width - 1), Clamp32(y + height - 1)};
}

YPoint YWindowSizing::TravelTo(YPoint point) const noexcept {
  auto travel = [this](uint8_t nearBit, uint8_t farBit, int32_t p, int32_t offset, int32_t start) -> int32_t {
    if ((mode_ & nearBit) != 0) return p;
    // For a start width of 300 grabbed at 295 the offset is 5, so a pointer at 335 gives 335 + 5 -
    // 300 = 40.
    if ((mode_ & farBit) != 0) return Clamp32(int64_t{p} + offset - start);
    return 0;
  };
  return {travel(kLeft, kRight, point.x, grabOffset_.x, startSize_.width),
          travel(kTop, kBottom, point.y, grabOffset_.y, startSize_.height)};
}

void YWindowSizing::SetReachedSize(YSize size) noexcept {
  reached_[2] = size.width;
  reached_[3] = size.height;
}

void YWindowSizing::SetMoveGrab(YPoint grab) noexcept {
  reached_[0] = grab.x;
  reached_[1] = grab.y;
}

void YWindowSizing::SetGrabOffset(uint8_t mode, YSize extent, YPoint grab) noexcept {
  grabOffset_ = {(mode & (kLeft | kRight)) != 0 ? extent.width - grab.x : 0,
                 (mode & (kTop | kBottom)) != 0 ? extent.height - grab.y : 0};
}
