// YBitmapDrawer: the drawer that paints into a YBitmap. Its clip rectangle is the bitmap's own, and
// it never reaches outside the pixels: SetClipRect clamps to the bitmap.
//
//   YBitmap target;  target.SetSize(64, 32);
//   YBitmapDrawer drawer(target);
//   drawer.SetClipRect({-5, 10, 100, 20});   // the bitmap's clip becomes (0, 10, 63, 20)
//
// The bitmap is borrowed and must outlive the drawer.
#pragma once

#include "core/image/YBitmap.h"
#include "gui/drawers/YDrawer.h"

class YBitmapDrawer : public YDrawer {
 public:
  explicit YBitmapDrawer(YBitmap& bitmap) noexcept : bitmap_(bitmap) {}

  YRect GetClipRect() const override { return bitmap_.GetClipRect(); }
  // Left and top at least 0, right and bottom at most width - 1 and height - 1; a rectangle outside
  // the bitmap (or any rectangle on an empty bitmap) becomes empty.
  void SetClipRect(const YRect& clip) override;

  YBitmap& GetBitmap() const noexcept { return bitmap_; }

 private:
  YBitmap& bitmap_;
};
