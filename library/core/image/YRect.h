// YRect: a pixel rectangle with inclusive bounds, as the drawers, bitmaps and controls use it; YPoint
// and YSize beside it.
// (0, 0, -1, -1) is the empty rectangle every bitmap starts with; a rectangle is empty whenever
// right < left or bottom < top, so one pixel is (x, y, x, y).
#pragma once

#include <algorithm>
#include <cstdint>

struct YPoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const YPoint&, const YPoint&) = default;
};

struct YSize {
  int32_t width = 0;
  int32_t height = 0;

  friend bool operator==(const YSize&, const YSize&) = default;
};

struct YRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;

  bool IsEmpty() const noexcept { return right < left || bottom < top; }
  // Widths in 64 bits: the bounds span the whole int32 range.
  int64_t Width() const noexcept { return IsEmpty() ? 0 : int64_t{right} - left + 1; }
  int64_t Height() const noexcept { return IsEmpty() ? 0 : int64_t{bottom} - top + 1; }
  bool Contains(YPoint p) const noexcept {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }

  // The overlap of both; empty (right < left or bottom < top) when they do not meet.
  friend YRect Intersect(const YRect& a, const YRect& b) noexcept {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  }
  friend bool operator==(const YRect&, const YRect&) = default;
};

// The same inclusive rectangle in doubles, where a destination falls between pixels.
struct YRectF {
  double left = 0.0;
  double top = 0.0;
  double right = -1.0;
  double bottom = -1.0;

  friend bool operator==(const YRectF&, const YRectF&) = default;
};
