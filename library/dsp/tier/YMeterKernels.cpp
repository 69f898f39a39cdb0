// Slot 159, SumMagnitudesByStep: sums[k] = |src[k step]| + ... + |src[k step + step - 1]| for k below
// steps, the block statistics a meter read at display rate derives its readings from (the
// saturator's gain estimate: dsp/filters/YSteppedAverage.h). A step's magnitudes are added sixteen
// lanes at a time (four registers of four), the lanes folded in halves, then the rest of the step one
// by one: the same order on every tier, so a sum depends on its step's samples alone. A NaN sample
// makes its step's sum NaN.
#include "dsp/tier/YTierKernels.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

// Sixteen lanes as four registers of four: 16-byte vectors keep one calling convention on
// every tier.
using MeterFour = YFloatVector<4>::F;
using MeterFourBits = YFloatVector<4>::I;

Y_TIER_INLINE MeterFour MeterMagnitudes(const float* p) {
  MeterFour v;
  __builtin_memcpy(&v, p, sizeof v);
  return reinterpret_cast<MeterFour>(reinterpret_cast<MeterFourBits>(v) & 0x7fffffff);
}

}  // namespace

void SumMagnitudesByStep(float* sums, const float* src, int32_t steps, int32_t step) {
  for (int32_t k = 0; k < steps; ++k) {
    const float* p = src + static_cast<int64_t>(k) * step;
    int32_t j = 0;
    float s = 0.0f;
    if (step >= 16) {
      MeterFour a = MeterMagnitudes(p);
      MeterFour b = MeterMagnitudes(p + 4);
      MeterFour c = MeterMagnitudes(p + 8);
      MeterFour d = MeterMagnitudes(p + 12);
      for (j = 16; j + 16 <= step; j += 16) {
        a += MeterMagnitudes(p + j);
        b += MeterMagnitudes(p + j + 4);
        c += MeterMagnitudes(p + j + 8);
        d += MeterMagnitudes(p + j + 12);
      }
      const MeterFour f = (a + c) + (b + d);
      s = (f[0] + f[2]) + (f[1] + f[3]);
    }
    for (; j < step; ++j) s += __builtin_fabsf(p[j]);
    sums[k] = s;
  }
}

}  // namespace Y_TIER_NS
