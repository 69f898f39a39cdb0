// The rational tanh waveshaper's plain kernels (type 5): ShapeRationalTanh, ShapeRationalTanhFold,
// ShapeRationalTanhThreshold and ShapeRationalTanhThresholdFold, on c(v) = v (v^2 + 27) / (9 v^2 + 27),
// which climbs from slope 1 at 0 to its top 1 with slope 0 at v = 3, where the set-up's input scale
// puts full scale. Groups of the tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8
// then one 4), the last count mod 4 samples one at a time. The groups compute every zone and choose
// per lane, fold every lane without testing for full scale and divide through the reciprocal
// estimate; the single samples branch, fold only above full scale and divide exactly.
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

// The numerator (v scale) (v^2 + 27) and the denominator 9 v^2 + 27, the latter one fused step in
// the wide tiers; v^2 is rounded once and shared.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupCurve(typename P::V v, typename P::V scale) {
  const typename P::V v2 = P::Mul(v, v);
  const typename P::V num = P::Mul(P::Mul(v, scale), P::Add(v2, P::Set(27.0f)));
  return GroupQuotient<P>(num, P::MulAdd(v2, P::Set(9.0f), P::Set(27.0f)));
}

// (c(v) B + T) G for the threshold forms; SSE adds T before the quotient's correction.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupKnee(const ShapeParams& p, typename P::V v) {
  const typename P::V v2 = P::Mul(v, v);
  const typename P::V num = P::Mul(P::Mul(v, P::Set(p.outputScale)), P::Add(v2, P::Set(27.0f)));
  const typename P::V den = P::MulAdd(v2, P::Set(9.0f), P::Set(27.0f));
  return P::Mul(GroupQuotientPlus<P>(num, den, P::Set(p.threshold)), P::Set(p.gain));
}

[[gnu::always_inline]] inline float SingleCurve(float v, float scale) {
  const float v2 = v * v;
  return ((v * scale) * (v2 + 27.0f)) / MulAddScalarF(v2, 9.0f, 27.0f);
}

// The group and single-sample formulas of the four kernels, staged by PlainShaper.
// Not a CurveFrame curve: the scale multiplies the numerator before the quotient and SSE adds the threshold before its correction, so the frame's forms (the curve of u times the input scale, then
// times the curve gain or into the threshold's multiply-add) would round differently in every tier.
struct RationalTanhCurve {
  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline typename P::V Group(const ShapeParams& p, typename P::V x) {
    using F = typename P::V;
    const F u = P::Abs(x);
    const F a = P::Set(p.inputScale);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = GroupCurve<P>(P::Mul(u, a), P::Set(p.curveGain));
      s = P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      s = GroupCurve<P>(P::Mul(GroupFold<P>(u), a), P::Set(p.curveGain));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F knee = GroupKnee<P>(p, P::Mul(P::Sub(u, t), a));
      s = P::Select(P::Lt(u, t), P::Mul(P::Set(p.gain), u),
                    P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), knee));
    } else {
      const F t = P::Set(p.threshold);
      const F folded = GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain)));
      const F knee = GroupKnee<P>(p, P::Mul(folded, P::Set(p.foldInputScale)));
      s = P::Select(P::Lt(u, t), P::Mul(P::Set(p.gain), u), knee);
    }
    return GroupOutput<P, kEven>(p, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : SingleCurve(u * p.inputScale, p.curveGain);
    } else if constexpr (V == kShapeFold) {
      s = SingleCurve(SingleFold(u) * p.inputScale, p.curveGain);
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = p.gain * u;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        s = (SingleCurve((u - p.threshold) * p.inputScale, p.outputScale) + p.threshold) * p.gain;
      }
    } else {
      if (u < p.threshold) {
        s = p.gain * u;
      } else {
        float w = u - p.threshold;
        if (u > 1.0f) w = SingleFold(w * p.kneeGain) * p.oneMinusT;
        s = (SingleCurve(w * p.inputScale, p.outputScale) + p.threshold) * p.gain;
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(RationalTanh, RationalTanhCurve)

}  // namespace Y_TIER_NS
