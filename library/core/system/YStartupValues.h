// Values the whole product shares from the moment the library is loaded: the limits of the
// logarithmic audio frequency axis and the colours of the equaliser bands. (The third such value, the
// shared random state, is YRandom's.)
//
//   double x = (std::log10(hz) - kLowerFrequencyLimit) / (kUpperFrequencyLimit - kLowerFrequencyLimit);
//   uint32_t colour = kBandColors[band % kBandColorCount];
//
// All are compile-time constants: no static initialiser can see them unset, and any thread may read
// them at any time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/system/YColorConversion.h"

// log10 of 20 Hz and of 20 kHz, the ends of the frequency axis (equal to std::log10 of those values).
inline constexpr double kLowerFrequencyLimit = 1.3010299956639813;
inline constexpr double kUpperFrequencyLimit = 4.301029995663981;

inline constexpr int32_t kBandColorCount = 10;

namespace ystartup_detail {
// Hue and value of each band colour, all fully saturated: the hue steps down by 32 (255 stands in
// for 0 so band 6 stays apart from band 5's orange), bright and dark bands alternate.
inline constexpr uint8_t kBandHueValue[kBandColorCount][2] = {
    {192, 120}, {160, 60}, {128, 120}, {96, 60}, {64, 120}, {32, 60}, {255, 120}, {224, 60}, {192, 120}, {160, 60},
};

constexpr std::array<uint32_t, kBandColorCount> MakeBandColors() noexcept {
  std::array<uint32_t, kBandColorCount> colors{};
  for (int32_t i = 0; i < kBandColorCount; ++i) {
    uint32_t color = 0xFF000000u;
    ConvertHSVToRGB(color, kBandHueValue[i][0], 255, kBandHueValue[i][1]);
    colors[static_cast<std::size_t>(i)] = color;
  }
  return colors;
}
}  // namespace ystartup_detail

// The colour of equaliser band i (0xAARRGGBB, alpha 255); the shape display scales its brightness to
// the style's colour.
inline constexpr std::array<uint32_t, kBandColorCount> kBandColors = ystartup_detail::MakeBandColors();
