// The rational waveshaper's plain kernels (type 3): ShapeRational, ShapeRationalFold,
// ShapeRationalThreshold and ShapeRationalThresholdFold, on u / (1 + (k u)^2). Groups of the tier's
// widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count mod 4
// samples one at a time. The groups compute every zone and choose per lane, fold every lane without
// testing for full scale and divide through the reciprocal estimate; the single samples branch, fold
// only above full scale and divide exactly.
//
// The curve has no output scale: the shape gain multiplies the numerator in the plain and fold forms
// and the sum of the threshold and the knee in the threshold forms, and the clip level is never scaled.
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

// 1 + (k v)^2: the square and the sum one fused step in the wide tiers, three roundings in SSE.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupDenominator(const ShapeParams& p, typename P::V v) {
  const typename P::V kv = P::Mul(P::Set(p.inputScale), v);
  return P::MulAdd(kv, kv, P::Set(1.0f));
}

[[gnu::always_inline]] inline float SingleDenominator(const ShapeParams& p, float v) {
  const float kv = p.inputScale * v;
  return MulAddScalarF(kv, kv, 1.0f);
}

// The group and single-sample formulas of the four kernels, staged by PlainShaper.
// Not a CurveFrame curve: the shape gain multiplies the numerator and the input scale sits inside the denominator, so the frame's forms (the curve of u times the input scale, then
// times the curve gain or into the threshold's multiply-add) would round differently in every tier.
struct RationalCurve {
  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline typename P::V Group(const ShapeParams& p, typename P::V x) {
    using F = typename P::V;
    const F u = P::Abs(x);
    const F g = P::Set(p.gain);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = GroupQuotient<P>(P::Mul(g, u), GroupDenominator<P>(p, u));
      s = P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      const F folded = GroupFold<P>(u);
      s = GroupQuotient<P>(P::Mul(g, folded), GroupDenominator<P>(p, folded));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F w = P::Sub(u, t);
      const F knee = P::Mul(GroupQuotientPlus<P>(w, GroupDenominator<P>(p, w), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(g, u), P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), knee));
    } else {
      const F t = P::Set(p.threshold);
      const F w = P::Mul(GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain))), P::Set(p.oneMinusT));
      const F knee = P::Mul(GroupQuotientPlus<P>(w, GroupDenominator<P>(p, w), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(g, u), knee);
    }
    return GroupOutput<P, kEven>(p, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : (p.gain * u) / SingleDenominator(p, u);
    } else if constexpr (V == kShapeFold) {
      const float folded = SingleFold(u);
      s = (p.gain * folded) / SingleDenominator(p, folded);
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = p.gain * u;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        const float w = u - p.threshold;
        s = (w / SingleDenominator(p, w) + p.threshold) * p.gain;
      }
    } else {
      if (u < p.threshold) {
        s = p.gain * u;
      } else {
        float w = u - p.threshold;
        if (u > 1.0f) w = SingleFold(w * p.kneeGain) * p.oneMinusT;
        s = (w / SingleDenominator(p, w) + p.threshold) * p.gain;
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Rational, RationalCurve)

}  // namespace Y_TIER_NS
