// The cubic soft-clip waveshaper's plain kernels (types 1 and 7): ShapeCubic, ShapeCubicFold,
// ShapeCubicThreshold and ShapeCubicThresholdFold, on C(v) = v - 0.15 v^2 - 0.15 v^3. Groups of the
// tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count
// mod 4 samples one at a time. The groups compute every zone and choose per lane, folding every lane
// without testing for full scale; the single samples branch and fold only above full scale.
#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

// The groups negate the coefficient so that the fused tiers finish in one multiply-add.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupCubic(typename P::V v) {
  const typename P::V w = P::Mul(P::Mul(v, v), P::Set(-0.15f));
  return P::MulAdd(w, v, P::Add(w, v));
}

[[gnu::always_inline]] inline float SingleCubic(float v) {
  const float w = (v * v) * 0.15f;
  if constexpr (kFusedLanes) {
    return v + __builtin_fmaf(-v, w, -w);
  } else {
    return v - (w * v + w);
  }
}

// The group and single-sample formulas of the four kernels, staged by PlainShaper.
struct CubicCurve {
  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline void Group(const ShapeParams& p, float* out, const float* in) {
    using F = typename P::V;
    const F x = P::Load(in);
    const F u = P::Abs(x);
    const F one = P::Set(1.0f);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = P::Mul(GroupCubic<P>(P::Mul(u, P::Set(p.inputScale))), P::Set(p.curveGain));
      s = P::Select(P::Ge(u, one), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      s = P::Mul(GroupCubic<P>(P::Mul(GroupFold<P>(u), P::Set(p.inputScale))), P::Set(p.curveGain));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F c = GroupCubic<P>(P::Mul(P::Sub(u, t), P::Set(p.inputScale)));
      const F curve = P::Mul(P::MulAdd(c, P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(u, g), P::Select(P::Ge(u, one), P::Set(p.clip), curve));
    } else {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F v = P::Mul(GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain))), P::Set(p.foldInputScale));
      const F curve = P::Mul(P::MulAdd(GroupCubic<P>(v), P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(u, g), curve);
    }
    GroupOutput<P, kEven>(p, out, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : SingleCubic(u * p.inputScale) * p.curveGain;
    } else if constexpr (V == kShapeFold) {
      s = SingleCubic(SingleFold(u) * p.inputScale) * p.curveGain;
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = u * p.gain;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        s = MulAddScalarF(SingleCubic((u - p.threshold) * p.inputScale), p.outputScale, p.threshold) * p.gain;
      }
    } else {
      if (u < p.threshold) {
        s = u * p.gain;
      } else {
        float w = u - p.threshold;
        if (u > 1.0f) w = SingleFold(w * p.kneeGain) * p.oneMinusT;
        s = MulAddScalarF(SingleCubic(w * p.inputScale), p.outputScale, p.threshold) * p.gain;
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace

Y_WAVESHAPER_PLAIN_KERNELS(Cubic, CubicCurve)

}  // namespace Y_TIER_NS
