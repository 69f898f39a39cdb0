// The hard-knee waveshaper's plain kernels (type 9): ShapeKnee, ShapeKneeFold, ShapeKneeThreshold and
// ShapeKneeThresholdFold, on c(w) = w - (0.05 w^2 + 0.1125 w^8). Groups of the tier's widths first
// (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count mod 4 samples one at a
// time; both evaluate the polynomial in the same order, so that SSE groups and single samples agree
// bit for bit and the fused tiers differ only by their multiply-adds.
#include "dsp/tier/YWaveshaperCurveFrame.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

struct KneeCurve {
  template <typename P>
  [[gnu::always_inline]] static inline typename P::V Group(typename P::V w) {
    using F = typename P::V;
    const F w2 = P::Mul(w, w);
    const F w4 = P::Mul(w2, w2);
    const F bend = P::MulAdd(P::Mul(w4, w4), P::Set(0.1125f), P::Mul(w2, P::Set(0.05f)));
    return P::Sub(w, bend);
  }
  [[gnu::always_inline]] static inline float Single(float w) {
    const float w2 = w * w;
    const float w4 = w2 * w2;
    return w - MulAddScalarF(w4 * w4, 0.1125f, w2 * 0.05f);
  }
};

using KneeFrame = CurveFrame<KneeCurve>;

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Knee, KneeFrame)

}  // namespace Y_TIER_NS
