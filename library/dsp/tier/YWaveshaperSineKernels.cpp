// The sine waveshaper's plain kernels (type 0): ShapeSine, ShapeSineFold, ShapeSineThreshold and
// ShapeSineThresholdFold. Groups of the tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then
// one 8 then one 4), the last count mod 4 samples one at a time. The groups compute every zone in
// every lane and choose per lane; the single samples branch and call the library sine. The SSE groups
// call the library sine per lane too, the wide groups evaluate VectorSine inline and call nothing.
#include <math.h>

#include "dsp/tier/YWaveshaperCurveFrame.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

// The Cephes single-precision sine: reduction by pi/4 in three parts, then the sine or the cosine
// polynomial by octant. Lanes whose result is not used are evaluated all the same.
template <typename P>
[[gnu::always_inline]] inline typename P::V VectorSine(typename P::V z) {
  using V = typename P::V;
  const V r0 = P::Abs(z);
  const auto j = P::EvenUp(P::Trunc(P::Mul(r0, P::Set(1.2732395f))));
  const V fj = P::ToFloat(j);
  V r = P::MulAdd(fj, P::Set(-0.78515625f), r0);
  r = P::MulAdd(fj, P::Set(-0.00024187565f), r);
  r = P::MulAdd(fj, P::Set(-3.774895e-08f), r);
  const V z2 = P::Mul(r, r);
  const V r3 = P::Mul(z2, r);
  const V z4 = P::Mul(z2, z2);
  V ps = P::MulAdd(z2, P::Set(0.008332161f), P::Set(-0.16666655f));
  ps = P::MulAdd(z4, P::Set(-0.00019515296f), ps);
  ps = P::MulAdd(r3, ps, r);
  const V h = P::MulAdd(z2, P::Set(-0.5f), P::Set(1.0f));
  V pc = P::MulAdd(P::Set(-0.0013887316f), z2, P::Set(0.041666646f));
  pc = P::MulAdd(z4, P::Set(2.4433157e-05f), pc);
  pc = P::MulAdd(z4, pc, h);
  const V result = P::Select(P::BitSet(j, 2), pc, ps);
  const V sign = P::Xor(P::And(z, P::Set(-0.0f)), P::SignOfBit2(j));
  return P::Xor(result, sign);
}

struct SineCurve {
  // The wide tiers' inline sine is one long chain of the lanes' operations: two groups run side by
  // side (PairOf). SSE's library calls per lane gain nothing from it.
  static constexpr bool kPairedGroups = kFusedLanes;
  template <typename P>
  [[gnu::always_inline]] static inline typename P::V Group(typename P::V w) {
    if constexpr (kFusedLanes) {
      return VectorSine<P>(w);
    } else {
      return LibraryPerLane<P, &sinf>(w);
    }
  }
  [[gnu::always_inline]] static inline float Single(float w) { return sinf(w); }
};

using SineFrame = CurveFrame<SineCurve>;

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Sine, SineFrame)

}  // namespace Y_TIER_NS
