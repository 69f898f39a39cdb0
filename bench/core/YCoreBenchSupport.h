// Shared by the core benchmarks.
#pragma once

#include <cstdint>

#include "core/image/YBitmap.h"

namespace bench_core {

// An opaque picture whose pixels all differ from their neighbours.
inline YBitmap Picture(int32_t width, int32_t height) {
  YBitmap bitmap(YSize{width, height});
  uint32_t* pixels = bitmap.Pixels();
  for (int64_t i = 0; i < int64_t{width} * height; ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  return bitmap;
}

}  // namespace bench_core
