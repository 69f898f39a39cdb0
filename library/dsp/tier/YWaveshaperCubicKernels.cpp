// The cubic soft-clip waveshaper's plain kernels (types 1 and 7): ShapeCubic, ShapeCubicFold,
// ShapeCubicThreshold and ShapeCubicThresholdFold, on C(v) = v - 0.15 v^2 - 0.15 v^3. Groups of the
// tier's widths first (SSE 4; AVX2 8 then one 4; AVX-512 16 then one 8 then one 4), the last count
// mod 4 samples one at a time. The groups compute every zone and choose per lane, folding every lane
// without testing for full scale; the single samples branch and fold only above full scale.
#include "dsp/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using namespace waveshaper_lanes;

enum CubicVariant : int32_t { kCubicPlain, kCubicFold, kCubicThreshold, kCubicThresholdFold };

// The record's fields and the values formed from them once per call.
struct CubicParams {
  float mix, oneMinusMix, threshold, even, gain, clip, inputScale, outputScale, kneeGain;
  float curveGain;        // gain * outputScale, the plain and fold forms' one factor
  float oneMinusT;        // 1 - threshold, single samples of the threshold-and-fold form
  float foldInputScale;   // (1 - threshold) * inputScale, groups of the threshold-and-fold form
};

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

template <typename P, int32_t V, bool kEven>
[[gnu::always_inline]] inline void Group(const CubicParams& p, float* out, const float* in) {
  using F = typename P::V;
  const F x = P::Load(in);
  const F u = P::Abs(x);
  const F one = P::Set(1.0f);
  F s;
  if constexpr (V == kCubicPlain) {
    const F curve = P::Mul(GroupCubic<P>(P::Mul(u, P::Set(p.inputScale))), P::Set(p.curveGain));
    s = P::Select(P::Ge(u, one), P::Set(p.clip), curve);
  } else if constexpr (V == kCubicFold) {
    s = P::Mul(GroupCubic<P>(P::Mul(GroupFold<P>(u), P::Set(p.inputScale))), P::Set(p.curveGain));
  } else if constexpr (V == kCubicThreshold) {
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
[[gnu::always_inline]] inline float Single(const CubicParams& p, float x) {
  const float u = __builtin_fabsf(x);
  float s;
  if constexpr (V == kCubicPlain) {
    s = u >= 1.0f ? p.clip : SingleCubic(u * p.inputScale) * p.curveGain;
  } else if constexpr (V == kCubicFold) {
    s = SingleCubic(SingleFold(u) * p.inputScale) * p.curveGain;
  } else if constexpr (V == kCubicThreshold) {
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

template <int32_t V, bool kEven>
struct Shape {
  template <class L>
  static void GroupOf(const CubicParams& p, float* out, const float* in) {
    Group<L, V, kEven>(p, out, in);
  }
  static float SingleOf(const CubicParams& p, float x) { return Single<V, kEven>(p, x); }
};

template <int32_t V, bool kEven>
void Body(const CubicParams& p, float* out, const float* in, int32_t n) {
  RunLaneGroups<Shape<V, kEven>>(p, out, in, n);
}

template <int32_t V>
void Run(const void* waveshaper, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const YWaveshaper& w = *static_cast<const YWaveshaper*>(waveshaper);
  CubicParams p;
  p.mix = w.mix;
  p.threshold = w.threshold;
  p.even = w.evenAmount;
  p.gain = w.outputScale;
  p.clip = w.clipLevel;
  p.inputScale = w.drive;
  p.outputScale = w.curveScale;
  p.kneeGain = w.foldScale;
  p.oneMinusMix = 1.0f - p.mix;
  p.curveGain = p.gain * p.outputScale;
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

void ShapeCubic(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kCubicPlain>(waveshaper, in, out, count);
}
void ShapeCubicFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kCubicFold>(waveshaper, in, out, count);
}
void ShapeCubicThreshold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kCubicThreshold>(waveshaper, in, out, count);
}
void ShapeCubicThresholdFold(const void* waveshaper, void*, const float* in, float* out, int32_t count) {
  Run<kCubicThresholdFold>(waveshaper, in, out, count);
}

}  // namespace Y_TIER_NS
