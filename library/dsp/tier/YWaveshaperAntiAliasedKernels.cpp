// The anti-aliased waveshaper kernels: per sample the mean of the curve between the previous and the
// current scaled input, (F(d) - F(d_prev)) / (d - d_prev) from the curve's antiderivative F, in
// double and one sample at a time in every tier. The AVX tiers fuse exactly the multiply-adds listed
// below (MulAddScalarD); the SSE tier rounds every step, and so computes what the per-sample reference
// of YWaveshaper computes. A state that turns non-finite (an infinite or NaN input) is cleared after
// that sample, as the reference does, so a later finite signal is never stuck at NaN.
#include <math.h>

#include "dsp/synthesis/YWaveshaper.h"
#include "dsp/tier/YWaveshaperKernels.h"
#include "dsp/tier/YWaveshaperLanes.h"

namespace Y_TIER_NS {

namespace {

using waveshaper_lanes::MulAddScalarD;
using waveshaper_lanes::MulAddScalarF;

enum Family : int32_t { kSine, kCubic, kQuadratic, kRational, kTanh, kRationalTanh, kAtan, kKnee };

// K of each family; the quadratic, rational and knee families use the input itself.
constexpr double kDrive[] = {1.5707963267948966, 1.1941918983186133, 1.0, 1.0,
                             3.141592653589793,  3.0,                6.283185307179586, 1.0};

// F_in(d) for |x| <= 1, F_out(|d|) beyond.
template <int32_t C>
[[gnu::always_inline]] inline double Antiderivative(double d, bool inside) {
  const double a = __builtin_fabs(d);
  const double d2 = d * d;
  if constexpr (C == kSine) {
    return inside ? 1.0 - cos(d) : a + -0.5707963267948966;
  } else if constexpr (C == kCubic) {
    return inside ? MulAddScalarD(a, -0.05, MulAddScalarD(d2, -0.0375, 0.5)) * d2
                  : MulAddScalarD(a, 0.7248232177119183, -0.31394781631824953);
  } else if constexpr (C == kQuadratic) {
    return inside ? MulAddScalarD(a * -0.3333333333333333, d2, d2) : a + -0.33333333333333326;
  } else if constexpr (C == kRational) {
    return inside ? log(MulAddScalarD(d, d, 1.0)) * 0.5 : MulAddScalarD(a, 0.5, -0.15342640972002736);
  } else if constexpr (C == kTanh) {
    return inside ? log(cosh(a)) : MulAddScalarD(a, 0.99627207622075, -0.6795698613736127);
  } else if constexpr (C == kRationalTanh) {
    return inside ? MulAddScalarD(log(MulAddScalarD(d2, 9.0, 27.0)), 1.3333333333333333,
                                  MulAddScalarD(d2, 0.05555555555555555, -4.394449155))
                  : a + -0.651607518834374;
  } else if constexpr (C == kAtan) {
    return inside ? MulAddScalarD(atan(a), a, log(MulAddScalarD(d, d, 1.0)) * -0.5)
                  : MulAddScalarD(a, 1.4129651365067377, -1.8503844667068492);
  } else {
    const double a7 = (d2 * d2) * (d2 * a);
    return inside ? d2 * MulAddScalarD(a7, -0.0125, MulAddScalarD(a, -0.016666666666666666, 0.5))
                  : MulAddScalarD(a, 0.8375, -0.36666666666666664);
  }
}

template <int32_t C>
void Run(const void* waveshaper, void* channelState, const float* in, float* out, int32_t count) {
  const YWaveshaper& w = *static_cast<const YWaveshaper*>(waveshaper);
  YWaveshaper::ChannelState& state = *static_cast<YWaveshaper::ChannelState*>(channelState);
  const float mix = w.mix;
  const float even = w.evenAmount;
  const float gain = w.outputScale;
  double previousInput = state.u;
  double previousF = state.f;
  double ratio = state.q;
  for (int32_t i = 0; i < count; ++i) {
    const float x = in[i];
    const double wide = static_cast<double>(x);
    const double d = (C == kQuadratic || C == kRational || C == kKnee) ? wide : wide * kDrive[C];
    const double f = Antiderivative<C>(d, __builtin_fabs(wide) <= 1.0);
    const double step = d - previousInput;
    if (__builtin_fabs(step) > 1e-10) ratio = (f - previousF) / step;
    if (__builtin_isfinite(d) && __builtin_isfinite(f) && __builtin_isfinite(ratio)) {
      previousInput = d;
      previousF = f;
    } else {
      previousInput = 0.0;
      previousF = 0.0;
      ratio = 0.0;
    }
    const float s = static_cast<float>(ratio) * gain;
    const float delta = s - x;
    const float as = __builtin_fabsf(s);
    const float ad = __builtin_fabsf(delta);
    const float m = ad < as ? ad : as;
    out[i] = MulAddScalarF(MulAddScalarF(m * m, even, delta), mix, x);
  }
  state.u = previousInput;
  state.f = previousF;
  state.q = ratio;
}

}  // namespace

void ShapeSineADAA(const void* w, void* s, const float* in, float* out, int32_t n) { Run<kSine>(w, s, in, out, n); }
void ShapeCubicADAA(const void* w, void* s, const float* in, float* out, int32_t n) { Run<kCubic>(w, s, in, out, n); }
void ShapeQuadraticADAA(const void* w, void* s, const float* in, float* out, int32_t n) {
  Run<kQuadratic>(w, s, in, out, n);
}
void ShapeRationalADAA(const void* w, void* s, const float* in, float* out, int32_t n) {
  Run<kRational>(w, s, in, out, n);
}
void ShapeTanhADAA(const void* w, void* s, const float* in, float* out, int32_t n) { Run<kTanh>(w, s, in, out, n); }
void ShapeRationalTanhADAA(const void* w, void* s, const float* in, float* out, int32_t n) {
  Run<kRationalTanh>(w, s, in, out, n);
}
void ShapeAtanADAA(const void* w, void* s, const float* in, float* out, int32_t n) { Run<kAtan>(w, s, in, out, n); }
void ShapeKneeADAA(const void* w, void* s, const float* in, float* out, int32_t n) { Run<kKnee>(w, s, in, out, n); }

}  // namespace Y_TIER_NS
