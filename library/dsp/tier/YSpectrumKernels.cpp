// The spectrum frames' logarithm on whole registers: the analyzer takes it of every bin of every
// frame, and the four-lane kit logarithm with its per-group check for special values was the largest
// share of a frame.
#include "dsp/tier/YSpectrumKernels.h"

#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

using SpectrumLanes = YFloatVector<kLanes>::F;

Y_TIER_INLINE SpectrumLanes LogOfRaised(SpectrumLanes x, SpectrumLanes floor) {
  // The comparison is false for NaN, which so reaches the logarithm and stays NaN.
  return LogV<kLanes>(Where(x < floor, floor, x));
}

}  // namespace

void LogAtLeast(float* dst, const float* src, float floor, int32_t count) {
  const SpectrumLanes low = Splat<SpectrumLanes>(floor);
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    SpectrumLanes x;
    __builtin_memcpy(&x, src + i, sizeof x);
    const SpectrumLanes y = LogOfRaised(x, low);
    __builtin_memcpy(dst + i, &y, sizeof y);
  }
  if (i < count) {
    const int32_t rest = count - i;
    alignas(64) float lanes[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) lanes[k] = k < rest ? src[i + k] : 1.0f;
    SpectrumLanes x;
    __builtin_memcpy(&x, lanes, sizeof x);
    const SpectrumLanes y = LogOfRaised(x, low);
    __builtin_memcpy(lanes, &y, sizeof y);
    for (int32_t k = 0; k < rest; ++k) dst[i + k] = lanes[k];
  }
}

}  // namespace Y_TIER_NS
