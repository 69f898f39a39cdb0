// YStereoCrossover: the band weights of the "Panorama" and "Mid/Side" crossovers. Band i takes the
// first signal (left, or mid) with FirstWeights[i] and the second (right, or side) with
// SecondWeights[i]; the limits are positions x in 0 .. 1 between the bands, and each kind of weight
// sums to 1 (Panorama) or 0.5 (Mid/Side) over the bands.
//
//   const double positions[] = {0.25, 0.75};
//   crossover.Setup(3, positions, false);   // first (0.5, 0.375, 0.125), second (0.125, 0.375, 0.5)
//
// A set-up that keeps the band count keeps the previous weights and sets every band's ramp flag, so
// the block processing glides to the new ones; Reset makes the next set-up jump. With up to eight
// bands nothing here touches the heap. One thread at a time (the layer's rebuild, under its lock).
#pragma once

#include <cstdint>

#include "dsp/memory/YAlignedArray.h"

class YStereoCrossover {
 public:
  // n bands (1 or more; below 1 counts as 1) at positions[0 .. n - 2] (not clamped); midSide halves
  // the weights.
  void Setup(int32_t n, const double* positions, bool midSide);
  // Forgets the band count and clears the ramp flags: the next set-up jumps to its weights.
  void Reset() noexcept;
  // Band b's weights on a stereo pair (out may be in): Panorama outL = F inL, outR = E inR; Mid/Side
  // outL = F (L + R) + E (L - R), outR = F (L + R) - E (L - R). A pending ramp glides from the
  // previous weights over the block and clears the flag. Audio thread; allocates nothing.
  void ProcessBand(int32_t band, const float* inL, const float* inR, float* outL, float* outR, int32_t n) noexcept;

  int32_t BandCount = 0;
  bool MidSide = false;
  YAlignedArray<uint8_t> RampPending;
  YAlignedArray<double> FirstWeights;
  YAlignedArray<double> SecondWeights;
  YAlignedArray<double> PreviousFirstWeights;
  YAlignedArray<double> PreviousSecondWeights;
};
