// The hyperbolic tangent waveshaper's plain kernels (type 4): ShapeTanh, ShapeTanhFold,
// ShapeTanhThreshold and ShapeTanhThresholdFold. Groups of the tier's widths first (SSE 4; AVX2 8
// then one 4; AVX-512 16 then one 8 then one 4), the last count mod 4 samples one at a time with the
// library tanh. The SSE groups call the library per lane too; the wide groups evaluate VectorTanh
// inline and call nothing.
#include <math.h>

#include "dsp/tier/YTierMath.h"
#include "dsp/tier/YWaveshaperCurveFrame.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

struct TanhCurve {
  template <typename P>
  [[gnu::always_inline]] static inline typename P::V Group(typename P::V w) {
    if constexpr (kFusedLanes) {
      using G = typename YFloatVector<P::kLanes>::F;
      return (typename P::V)VectorTanh((G)w);
    } else {
      return LibraryPerLane<P, &tanhf>(w);
    }
  }
  [[gnu::always_inline]] static inline float Single(float w) { return tanhf(w); }
};

using TanhFrame = CurveFrame<TanhCurve>;

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Tanh, TanhFrame)

}  // namespace Y_TIER_NS
