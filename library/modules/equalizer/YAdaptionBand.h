// YAdaptionBand: one band the automatic equalization fitted, as the equalizer's band is then set:
// its frequency in Hz, gain in dB (0 for a type without gain), filter Q and band-type index.
#pragma once

#include <cstdint>

struct YAdaptionBand {
  double frequency = 0.0;
  double gain = 0.0;
  double q = 0.0;
  int32_t bandType = 0;
};
