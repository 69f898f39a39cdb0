// The rational tanh waveshaper's plain kernels (type 5): ShapeRationalTanh, ShapeRationalTanhFold,
// ShapeRationalTanhThreshold and ShapeRationalTanhThresholdFold, on c(v) = v (v^2 + 27) / (9 v^2 + 27),
// which climbs from slope 1 at 0 to its top 1 with slope 0 at v = 3, where the set-up's input scale
// puts full scale. Groups of the tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8
// then one 4), the last count mod 4 samples one at a time. The groups compute every zone and choose
// per lane, fold every lane without testing for full scale and divide through the reciprocal
// estimate; the single samples branch, fold only above full scale and divide exactly.
#include "dsp/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

enum RationalTanhVariant : int32_t {
  kRationalTanhPlain,
  kRationalTanhFold,
  kRationalTanhThreshold,
  kRationalTanhThresholdFold
};

// The record's fields and the values formed from them once per call.
struct RationalTanhParams {
  float mix, oneMinusMix, threshold, even, gain, clip, inputScale, outputScale, kneeGain;
  float curveGain;        // outputScale * gain, the plain and fold forms' one factor
  float oneMinusT;        // 1 - threshold, single samples of the threshold-and-fold form
  float foldInputScale;   // (1 - threshold) * inputScale, groups of the threshold-and-fold form
};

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
[[gnu::always_inline]] inline typename P::V GroupKnee(const RationalTanhParams& p, typename P::V v) {
  const typename P::V v2 = P::Mul(v, v);
  const typename P::V num = P::Mul(P::Mul(v, P::Set(p.outputScale)), P::Add(v2, P::Set(27.0f)));
  const typename P::V den = P::MulAdd(v2, P::Set(9.0f), P::Set(27.0f));
  return P::Mul(GroupQuotientPlus<P>(num, den, P::Set(p.threshold)), P::Set(p.gain));
}

[[gnu::always_inline]] inline float SingleCurve(float v, float scale) {
  const float v2 = v * v;
  return ((v * scale) * (v2 + 27.0f)) / MulAddScalarF(v2, 9.0f, 27.0f);
}

template <typename P, int32_t V, bool kEven>
[[gnu::always_inline]] inline void Group(const RationalTanhParams& p, float* out, const float* in) {
  using F = typename P::V;
  const F x = P::Load(in);
  const F u = P::Abs(x);
  const F a = P::Set(p.inputScale);
  F s;
  if constexpr (V == kRationalTanhPlain) {
    const F curve = GroupCurve<P>(P::Mul(u, a), P::Set(p.curveGain));
    s = P::Select(P::Ge(u, P::Set(1.0f)), P::Set(p.clip), curve);
  } else if constexpr (V == kRationalTanhFold) {
    s = GroupCurve<P>(P::Mul(GroupFold<P>(u), a), P::Set(p.curveGain));
  } else if constexpr (V == kRationalTanhThreshold) {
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
[[gnu::always_inline]] inline float Single(const RationalTanhParams& p, float x) {
  const float u = __builtin_fabsf(x);
  float s;
  if constexpr (V == kRationalTanhPlain) {
    s = u >= 1.0f ? p.clip : SingleCurve(u * p.inputScale, p.curveGain);
  } else if constexpr (V == kRationalTanhFold) {
    s = SingleCurve(SingleFold(u) * p.inputScale, p.curveGain);
  } else if constexpr (V == kRationalTanhThreshold) {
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

template <int32_t V, bool kEven>
struct Shape {
  template <class L>
  static void GroupOf(const RationalTanhParams& p, float* out, const float* in) {
    Group<L, V, kEven>(p, out, in);
  }
  static float SingleOf(const RationalTanhParams& p, float x) { return Single<V, kEven>(p, x); }
};

template <int32_t V, bool kEven>
void Body(const RationalTanhParams& p, float* out, const float* in, int32_t n) {
  RunLaneGroups<Shape<V, kEven>>(p, out, in, n);
}

template <int32_t V>
void Run(const void* waveshaper, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const YWaveshaper& w = *static_cast<const YWaveshaper*>(waveshaper);
  RationalTanhParams p;
  p.mix = w.mix;
  p.threshold = w.threshold;
  p.even = w.evenAmount;
  p.gain = w.outputScale;
  p.clip = w.clipLevel;
  p.inputScale = w.drive;
  p.outputScale = w.curveScale;
  p.kneeGain = w.foldScale;
  p.oneMinusMix = 1.0f - p.mix;
  p.curveGain = p.outputScale * p.gain;
  p.oneMinusT = 1.0f - p.threshold;
  p.foldInputScale = kFusedLanes ? __builtin_fmaf(-p.threshold, p.inputScale, p.inputScale)
                                 : p.oneMinusT * p.inputScale;
  // A negative or NaN weight fails the test as well and runs the body without the term.
  if (static_cast<double>(p.even) > 1e-8) {
    Body<V, true>(p, out, in, count);
  } else {
    Body<V, false>(p, out, in, count);
  }
}

}  // namespace

void ShapeRationalTanh(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalTanhPlain>(waveshaper, in, out, count);
}
void ShapeRationalTanhFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalTanhFold>(waveshaper, in, out, count);
}
void ShapeRationalTanhThreshold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalTanhThreshold>(waveshaper, in, out, count);
}
void ShapeRationalTanhThresholdFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kRationalTanhThresholdFold>(waveshaper, in, out, count);
}

}  // namespace Y_TIER_NS
