// The arctangent waveshaper's plain kernels (types 6 and 8): ShapeAtan, ShapeAtanFold,
// ShapeAtanThreshold and ShapeAtanThresholdFold. Groups of the tier's widths first (SSE 4; AVX2 8
// then one 4; AVX-512 16 then one 8 then one 4), the last count mod 4 samples one at a time with the
// library atan. The SSE groups call the library per lane too; the wide groups evaluate VectorAtan
// inline and call nothing.
#include <math.h>

#include "dsp/tier/YTierMath.h"
#include "dsp/tier/YWaveshaperCurveFrame.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

struct AtanCurve {
  template <typename P>
  [[gnu::always_inline]] static inline typename P::V Group(typename P::V w) {
    if constexpr (kFusedLanes) {
      using G = typename YFloatVector<P::kLanes>::F;
      return (typename P::V)VectorAtan((G)w);
    } else {
      return LibraryPerLane<P, &atanf>(w);
    }
  }
  [[gnu::always_inline]] static inline float Single(float w) { return atanf(w); }
};

using AtanFrame = CurveFrame<AtanCurve>;

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Atan, AtanFrame)

}  // namespace Y_TIER_NS
