// The sine waveshaper's plain kernels (type 0): ShapeSine, ShapeSineFold, ShapeSineThreshold and
// ShapeSineThresholdFold. Groups of the tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then
// one 8 then one 4), the last count mod 4 samples one at a time. The groups compute every zone in
// every lane and choose per lane; the single samples branch and call the library sine. The SSE groups
// call the library sine per lane too, the wide groups evaluate VectorSine inline and call nothing.
#include <math.h>

#include "dsp/synthesis/YWaveshaper.h"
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

template <typename P>
[[gnu::always_inline]] inline typename P::V GroupSine(typename P::V w) {
  if constexpr (kFusedLanes) {
    return VectorSine<P>(w);
  } else {
    alignas(16) float lanes[P::kLanes];
    P::Store(lanes, w);
    for (float& lane : lanes) lane = sinf(lane);
    return P::Load(lanes);
  }
}

// The group and single-sample formulas of the four kernels, staged by PlainShaper.
struct SineCurve {
  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline void Group(const ShapeParams& p, float* out, const float* in) {
    using F = typename P::V;
    const F x = P::Load(in);
    const F u = P::Abs(x);
    const F one = P::Set(1.0f);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = P::Mul(GroupSine<P>(P::Mul(u, P::Set(p.inputScale))), P::Set(p.curveGain));
      s = P::Select(P::Ge(u, one), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      s = P::Mul(GroupSine<P>(P::Mul(GroupFold<P>(u), P::Set(p.inputScale))), P::Set(p.curveGain));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F c = GroupSine<P>(P::Mul(P::Sub(u, t), P::Set(p.inputScale)));
      const F curve = P::Mul(P::MulAdd(c, P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(g, u), P::Select(P::Ge(u, one), P::Set(p.clip), curve));
    } else {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F w = P::Mul(GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain))), P::Set(p.foldInputScale));
      const F curve = P::Mul(P::MulAdd(GroupSine<P>(w), P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(u, g), curve);
    }
    GroupOutput<P, kEven>(p, out, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : sinf(u * p.inputScale) * p.curveGain;
    } else if constexpr (V == kShapeFold) {
      const float c = sinf(SingleFold(u) * p.inputScale);
      s = kFusedLanes ? (c * p.outputScale) * p.gain : c * p.curveGain;
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = p.gain * u;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        s = MulAddScalarF(sinf((u - p.threshold) * p.inputScale), p.outputScale, p.threshold) * p.gain;
      }
    } else {
      if (u < p.threshold) {
        s = u * p.gain;
      } else {
        const float d = u - p.threshold;
        const float w = u <= 1.0f ? d * p.inputScale : (SingleFold(d * p.kneeGain) * p.oneMinusT) * p.inputScale;
        s = MulAddScalarF(sinf(w), p.outputScale, p.threshold) * p.gain;
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Sine, SineCurve)

}  // namespace Y_TIER_NS
