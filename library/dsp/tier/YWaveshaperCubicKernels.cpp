// The cubic soft-clip waveshaper's plain kernels (types 1 and 7): ShapeCubic, ShapeCubicFold,
// ShapeCubicThreshold and ShapeCubicThresholdFold, on C(v) = v - 0.15 v^2 - 0.15 v^3. Groups of the
// tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count
// mod 4 samples one at a time. The groups compute every zone and choose per lane, folding every lane
// without testing for full scale; the single samples branch and fold only above full scale.
#include "dsp/tier/YWaveshaperCurveFrame.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

struct CubicCurve {
  // The single-sample fold scales by the product in every tier, as the groups do.
  static constexpr bool kSingleFoldByCurveGain = true;
  // Built from the lanes' operations alone: two groups run side by side (PairOf).
  static constexpr bool kPairedGroups = true;

  // The groups negate the coefficient so that the fused tiers finish in one multiply-add.
  template <typename P>
  [[gnu::always_inline]] static inline typename P::V Group(typename P::V v) {
    const typename P::V w = P::Mul(P::Mul(v, v), P::Set(-0.15f));
    return P::MulAdd(w, v, P::Add(w, v));
  }

  [[gnu::always_inline]] static inline float Single(float v) {
    const float w = (v * v) * 0.15f;
    if constexpr (kFusedLanes) {
      return v + __builtin_fmaf(-v, w, -w);
    } else {
      return v - (w * v + w);
    }
  }
};

using CubicFrame = CurveFrame<CubicCurve>;

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Cubic, CubicFrame)

}  // namespace Y_TIER_NS
