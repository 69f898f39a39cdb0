// The group and single-sample formulas of the four plain waveshaper kernels of a curve that the
// scales and gains stay outside of (sine, cubic, tanh, arctangent, knee), for PlainShaper: plain,
// fold, threshold, threshold and fold. A curve is a struct with
//   template <class P> static P::V Group(P::V w)   the curve of every lane (SSE: the library per lane
//                                                  for sine, tanh and arctangent)
//   static float Single(float w)                   the curve of one sample
//   static constexpr bool kSingleFoldByCurveGain   optional, see SingleFoldByCurveGain
// The groups compute every zone in every lane and choose per lane, folding every lane; the single
// samples branch, fold only above full scale and evaluate the curve once. The quadratic, rational
// and rational tanh kernels keep bodies of their own: their scales and gains sit inside the curve.
//
// Include only from library/dsp/tier/*.cpp, after YWaveshaperLanes.h: everything sits in Y_TIER_NS.
#pragma once

#include <cstdint>

#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {
namespace waveshaper_lanes {

// The SSE groups' curve: the library function once per lane.
template <typename P, float (*kFunction)(float)>
[[gnu::always_inline]] inline typename P::V LibraryPerLane(typename P::V w) {
  alignas(16) float lanes[P::kLanes];
  P::Store(lanes, w);
  for (float& lane : lanes) lane = kFunction(lane);
  return P::Load(lanes);
}

// Whether the curve's single-sample fold takes the product of the curve scale and the shape gain in
// every tier (kSingleFoldByCurveGain = true), as its groups do, instead of the fused tiers' two steps.
template <class Curve>
constexpr bool SingleFoldByCurveGain() {
  if constexpr (requires { Curve::kSingleFoldByCurveGain; }) {
    return Curve::kSingleFoldByCurveGain;
  } else {
    return false;
  }
}

template <class Curve>
struct CurveFrame {
  // The curve's own choice (PairedGroups): the frame adds only P's operations around it.
  static constexpr bool kPairedGroups = PairedGroups<Curve>();

  template <typename P, int32_t V, bool kEven>
  [[gnu::always_inline]] static inline typename P::V Group(const ShapeParams& p, typename P::V x) {
    using F = typename P::V;
    const F u = P::Abs(x);
    F s;
    if constexpr (V == kShapePlain) {
      const F curve = P::Mul(Curve::template Group<P>(P::Mul(u, P::Set(p.inputScale))), P::Set(p.curveGain));
      s = P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve);
    } else if constexpr (V == kShapeFold) {
      s = P::Mul(Curve::template Group<P>(P::Mul(GroupFold<P>(u), P::Set(p.inputScale))), P::Set(p.curveGain));
    } else if constexpr (V == kShapeThreshold) {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F c = Curve::template Group<P>(P::Mul(P::Sub(u, t), P::Set(p.inputScale)));
      const F curve = P::Mul(P::MulAdd(c, P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(g, u), P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve));
    } else {
      const F t = P::Set(p.threshold);
      const F g = P::Set(p.gain);
      const F w = P::Mul(GroupFold<P>(P::Mul(P::Sub(u, t), P::Set(p.kneeGain))), P::Set(p.foldInputScale));
      const F curve = P::Mul(P::MulAdd(Curve::template Group<P>(w), P::Set(p.outputScale), t), g);
      s = P::Select(P::Lt(u, t), P::Mul(u, g), curve);
    }
    return GroupOutput<P, kEven>(p, x, s);
  }

  template <int32_t V, bool kEven>
  [[gnu::always_inline]] static inline float Single(const ShapeParams& p, float x) {
    const float u = __builtin_fabsf(x);
    float s;
    if constexpr (V == kShapePlain) {
      s = u >= 1.0f ? p.clip : Curve::Single(u * p.inputScale) * p.curveGain;
    } else if constexpr (V == kShapeFold) {
      // The fused tiers scale by the curve scale and then by the shape gain, SSE by their product
      // (and every tier for a curve that asks for it).
      const float c = Curve::Single(SingleFold(u) * p.inputScale);
      s = kFusedLanes && !SingleFoldByCurveGain<Curve>() ? (c * p.outputScale) * p.gain : c * p.curveGain;
    } else if constexpr (V == kShapeThreshold) {
      if (u < p.threshold) {
        s = p.gain * u;
      } else if (u >= 1.0f) {
        s = p.clip;
      } else {
        s = MulAddScalarF(Curve::Single((u - p.threshold) * p.inputScale), p.outputScale, p.threshold) * p.gain;
      }
    } else {
      if (u < p.threshold) {
        s = u * p.gain;
      } else {
        // Up to full scale the excess itself; above it the knee-stretched fold mapped back by 1 - t.
        // With a capped knee gain the groups' form gives a smaller argument below full scale.
        const float d = u - p.threshold;
        const float w = u <= 1.0f ? d * p.inputScale : (SingleFold(d * p.kneeGain) * p.oneMinusT) * p.inputScale;
        s = MulAddScalarF(Curve::Single(w), p.outputScale, p.threshold) * p.gain;
      }
    }
    return SingleOutput<kEven>(x, s, p.even, p.mix);
  }
};

}  // namespace waveshaper_lanes
}  // namespace Y_TIER_NS
