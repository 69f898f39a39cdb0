// YStyleCursors: the 16 cursor pictures of the built-in cursor table, 64 x 64, white with a dark
// outline one pixel wide, each with its hot spot on the pixel the shape points with. Kind 13 is
// fully transparent; kinds 14 and 15 share one picture.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"
#include "core/image/YRect.h"

class YStyleCursors {
 public:
  static constexpr int32_t kCount = 16;
  static constexpr int32_t kSide = 64;

  YStyleCursors();

  const YBitmap& GetPicture(int32_t kind) const noexcept { return pictures_[kind]; }
  static YPoint GetHotSpot(int32_t kind) noexcept;

 private:
  YBitmap pictures_[kCount];
};
