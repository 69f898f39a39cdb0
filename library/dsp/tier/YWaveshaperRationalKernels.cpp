// The rational waveshaper's plain kernels (type 3): ShapeRational, ShapeRationalFold,
// ShapeRationalThreshold and ShapeRationalThresholdFold, on u / (1 + (k u)^2). Groups of the tier's
// widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count mod 4
// samples one at a time. The groups compute every zone and choose per lane, fold every lane without
// testing for full scale and divide through the reciprocal estimate; the single samples branch, fold
// only above full scale and divide exactly.
//
// The curve has no output scale: the shape gain multiplies the numerator in the plain and fold forms
// and the sum of the threshold and the knee in the threshold forms, and the clip level is never scaled.
#include "dsp/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

enum RationalVariant : int32_t { kRationalPlain, kRationalFold, kRationalThreshold, kRationalThresholdFold };

// The record's fields and the values formed from them once per call.
struct RationalParams {
  float mix, oneMinusMix, threshold, even, gain, clip, inputScale, kneeGain;
  float oneMinusT;  // 1 - threshold, scales the folded excess back in both paths
};

// 1 + (k v)^2: the square and the sum one fused step in the wide tiers, three roundings in SSE.
template <typename P>
[[gnu::always_inline]] inline typename P::V GroupDenominator(const RationalParams& p, typename P::V v) {
  const typename P::V kv = P::Mul(P::Set(p.inputScale), v);
  return P::MulAdd(kv, kv, P::Set(1.0f));
}

[[gnu::always_inline]] inline float SingleDenominator(const RationalParams& p, float v) {
  const float kv = p.inputScale * v;
  return MulAddScalarF(kv, kv, 1.0f);
}

template <typename P, int32_t V, bool kEven>
[[gnu::always_inline]] inline void Group(const RationalParams& p, float* out, const float* in) {
  using F = typename P::V;
  const F x = P::Load(in);
  const F u = P::Abs(x);
  const F g = P::Set(p.gain);
  F s;
  if constexpr (V == kRationalPlain) {
    const F curve = GroupQuotient<P>(P::Mul(g, u), GroupDenominator<P>(p, u));
    s = P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve);
  } else if constexpr (V == kRationalFold) {
    const F folded = GroupFold<P>(u);
    s = GroupQuotient<P>(P::Mul(g, folded), GroupDenominator<P>(p, folded));
  } else if constexpr (V == kRationalThreshold) {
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
  const F y = P::Select(P::Lt(x, P::Set(0.0f)), P::Xor(s, P::Set(-0.0f)), s);
  const F dry = P::Mul(x, P::Set(p.oneMinusMix));
  F wet = y;
  if constexpr (kEven) {
    const F h = P::Min(P::Abs(P::Sub(y, x)), P::Abs(y));
    wet = P::MulAdd(P::Mul(h, h), P::Set(p.even), y);
  }
  P::Store(out, P::MulAdd(wet, P::Set(p.mix), dry));
}

template <int32_t V, bool kEven>
[[gnu::always_inline]] inline float Single(const RationalParams& p, float x) {
  const float u = __builtin_fabsf(x);
  float s;
  if constexpr (V == kRationalPlain) {
    s = u >= 1.0f ? p.clip : (p.gain * u) / SingleDenominator(p, u);
  } else if constexpr (V == kRationalFold) {
    const float folded = SingleFold(u);
    s = (p.gain * folded) / SingleDenominator(p, folded);
  } else if constexpr (V == kRationalThreshold) {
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

template <int32_t V, bool kEven>
struct Shape {
  template <class L>
  static void GroupOf(const RationalParams& p, float* out, const float* in) {
    Group<L, V, kEven>(p, out, in);
  }
  static float SingleOf(const RationalParams& p, float x) { return Single<V, kEven>(p, x); }
};

template <int32_t V, bool kEven>
void Body(const RationalParams& p, float* out, const float* in, int32_t n) {
  RunLaneGroups<Shape<V, kEven>>(p, out, in, n);
}

template <int32_t V>
void Run(const void* waveshaper, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const YWaveshaper& w = *static_cast<const YWaveshaper*>(waveshaper);
  RationalParams p;
  p.mix = w.mix;
  p.threshold = w.threshold;
  p.even = w.evenAmount;
  p.gain = w.outputScale;
  p.clip = w.clipLevel;
  p.inputScale = w.drive;
  p.kneeGain = w.foldScale;
  p.oneMinusMix = 1.0f - p.mix;
  p.oneMinusT = 1.0f - p.threshold;
  // A negative or NaN weight fails the test as well and runs the body without the term.
  if (static_cast<double>(p.even) > 1e-8) {
    Body<V, true>(p, out, in, count);
  } else {
    Body<V, false>(p, out, in, count);
  }
}

}  // namespace

void ShapeRational(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalPlain>(waveshaper, in, out, count);
}
void ShapeRationalFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalFold>(waveshaper, in, out, count);
}
void ShapeRationalThreshold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalThreshold>(waveshaper, in, out, count);
}
void ShapeRationalThresholdFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalThresholdFold>(waveshaper, in, out, count);
}

}  // namespace Y_TIER_NS
