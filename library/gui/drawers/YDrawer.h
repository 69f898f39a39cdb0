// YDrawer: the drawing interface every painter talks to, whatever the target (a bitmap, a window's
// back buffer). Every drawing operation paints only inside the current clip rectangle.
#pragma once

#include "core/image/YRect.h"

class YDrawer {
 public:
  YDrawer() = default;
  YDrawer(const YDrawer&) = delete;
  YDrawer& operator=(const YDrawer&) = delete;
  virtual ~YDrawer() = default;

  // The clip rectangle (inclusive bounds) that every later drawing operation respects.
  virtual YRect GetClipRect() const = 0;
  // Sets it; a drawer with a finite target clamps it to the target.
  virtual void SetClipRect(const YRect& clip) = 0;
};
