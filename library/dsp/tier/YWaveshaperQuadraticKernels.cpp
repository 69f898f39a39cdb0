// The quadratic waveshaper's plain kernels (type 2): ShapeQuadratic, ShapeQuadraticFold,
// ShapeQuadraticThreshold and ShapeQuadraticThresholdFold, on c(w) = 1 - (A w - 1)^2. Groups of the
// tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count
// mod 4 samples one at a time. The groups compute every zone and choose per lane, folding every lane
// without testing for full scale; the single samples branch and fold only above full scale.
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

// A w - 1, one fused step in the wide tiers.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupArgument(const ShapeParams& p, typename P::V w) {
  return P::MulAdd(P::Set(p.inputScale), w, P::Set(-1.0f));
}

// k (1 - v v) for the plain and fold forms; the fused plain form (and the AVX-512 16-lane fold)
// computes k - k (v v) in one step, the fused fold 1 - v v in one step and then the product.
template <typename P, bool kFoldForm>
[[gnu::always_inline]] inline typename P::V GroupScaledCurve(const ShapeParams& p, typename P::V v) {
  const typename P::V k = P::Set(p.curveGain);
  if constexpr (!kFusedLanes) {
    return P::Mul(P::Sub(P::Set(1.0f), P::Mul(v, v)), k);
  } else if constexpr (kFoldForm && P::kLanes < 16) {
    return P::Mul(P::MulAdd(P::Xor(v, P::Set(-0.0f)), v, P::Set(1.0f)), k);
  } else {
    return P::MulAdd(P::Xor(k, P::Set(-0.0f)), P::Mul(v, v), k);
  }
}

// (c B + T) G for the threshold forms: fused as q = v v - 1, r = T - q B, r G.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupKneeCurve(const ShapeParams& p, typename P::V v) {
  const typename P::V t = P::Set(p.threshold);
  if constexpr (kFusedLanes) {
    const typename P::V q = P::MulAdd(v, v, P::Set(-1.0f));
    return P::Mul(P::MulAdd(P::Xor(q, P::Set(-0.0f)), P::Set(p.outputScale), t), P::Set(p.gain));
  } else {
    const typename P::V c = P::Sub(P::Set(1.0f), P::Mul(v, v));
    return P::Mul(P::Add(P::Mul(c, P::Set(p.outputScale)), t), P::Set(p.gain));
  }
}

[[gnu::always_inline]] inline float SingleArgument(const ShapeParams& p, float w) {
  return MulAddScalarF(p.inputScale, w, -1.0f);
}

[[gnu::always_inline]] inline float SingleScaledCurve(const ShapeParams& p, float v, bool foldForm) {
  if constexpr (kFusedLanes) {
    return foldForm ? __builtin_fmaf(-v, v, 1.0f) * p.curveGain : __builtin_fmaf(-p.curveGain, v * v, p.curveGain);
  } else {
    return (1.0f - v * v) * p.curveGain;
  }
}

[[gnu::always_inline]] inline float SingleKneeCurve(const ShapeParams& p, float v) {
  if constexpr (kFusedLanes) {
    const float q = __builtin_fmaf(v, v, -1.0f);
    return __builtin_fmaf(-q, p.outputScale, p.threshold) * p.gain;
  } else {
    return ((1.0f - v * v) * p.outputScale + p.threshold) * p.gain;
  }
}

// The group and single-sample formulas of the four kernels, staged by PlainShaper.
// Not a CurveFrame curve: the argument A w - 1 is one fused step and the curve gain sits inside k (1 - v v), so the frame's forms (the curve of u times the input scale, then
// times the curve gain or into the threshold's multiply-add) would round differently in every tier.
struct QuadraticCurve {
  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline typename P::V Group(const ShapeParams& p, typename P::V x) {
    using F = typename P::V;
    const F u = P::Abs(x);
    const F one = P::Set(1.0f);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = GroupScaledCurve<P, false>(p, GroupArgument<P>(p, u));
      s = P::Select(P::Ge(u, one), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      s = GroupScaledCurve<P, true>(p, GroupArgument<P>(p, GroupFold<P>(u)));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F curve = GroupKneeCurve<P>(p, GroupArgument<P>(p, P::Sub(u, t)));
      s = P::Select(P::Lt(u, t), P::Mul(u, P::Set(p.gain)), P::Select(P::Ge(u, one), P::Set(p.clip), curve));
    } else {
      const F t = P::Set(p.threshold);
      const F folded = GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain)));
      F v;
      if constexpr (kFusedLanes) {
        v = GroupArgument<P>(p, P::Mul(folded, P::Set(p.oneMinusT)));
      } else {
        v = P::Sub(P::Mul(folded, P::Set(p.foldInputScale)), one);
      }
      s = P::Select(P::Lt(u, t), P::Mul(u, P::Set(p.gain)), GroupKneeCurve<P>(p, v));
    }
    return GroupOutput<P, kEven>(p, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : SingleScaledCurve(p, SingleArgument(p, u), false);
    } else if constexpr (V == kShapeFold) {
      s = SingleScaledCurve(p, SingleArgument(p, SingleFold(u)), true);
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = u * p.gain;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        s = SingleKneeCurve(p, SingleArgument(p, u - p.threshold));
      }
    } else {
      if (u < p.threshold) {
        s = u * p.gain;
      } else {
        const float w = u > 1.0f ? SingleFold((u - p.threshold) * p.kneeGain) * p.oneMinusT : u - p.threshold;
        s = SingleKneeCurve(p, SingleArgument(p, w));
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Quadratic, QuadraticCurve)

}  // namespace Y_TIER_NS
