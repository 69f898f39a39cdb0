// Shared by the drawing benchmarks: the full-HD target they fill and random pictures to draw.
#pragma once

#include <cstdint>
#include <random>

#include "core/image/YBitmap.h"

namespace bench_gui {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// Every pixel of the bitmap random, the same for the same seed.
inline void FillRandom(YBitmap& bitmap, uint32_t seed) {
  std::mt19937 random(seed);
  for (int64_t i = 0; i < int64_t{bitmap.Width()} * bitmap.Height(); ++i) bitmap.Pixels()[i] = random();
}

}  // namespace bench_gui
