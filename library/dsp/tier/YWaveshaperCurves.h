// The per-sample formulas of every waveshaper variant, written once and shared by the scalar entry
// points of YWaveshaper, the single samples of the tier kernels and the tests' oracle. Everything sits in an
// unnamed namespace, so each including object gets its own local copy: no instruction of one tier can
// reach another or baseline code under a shared name (the tier guard checks exactly that). For the
// same reason only compiler built-ins are used, no <cmath>: libm gives every tier the same sinf,
// tanhf, atanf, cos, log, cosh and atan, so all copies agree bit for bit.
#pragma once

#include <cstdint>

#include "dsp/synthesis/YWaveshaper.h"

namespace {
namespace waveshaper {

#define Y_WAVESHAPER_INLINE [[gnu::always_inline]] inline

// The variants of one curve. Curves 0-6 are types 0-6, curve 7 is type 9; types 7 and 8 are
// curves 1 and 6 folded.
enum Variant : int32_t { kPlain = 0, kThreshold = 1, kFold = 2, kThresholdFold = 3, kAntiAliased = 4 };
inline constexpr int32_t kCurveCount = 8;
inline constexpr int32_t kVariantCount = 5;

// The settings a kernel reads, copied once per block so that stores to out cannot force reloads.
struct Settings {
  float mix, threshold, evenAmount, kneeEnd, outputScale, clipLevel, drive, curveScale, foldScale;
};

Y_WAVESHAPER_INLINE Settings SettingsOf(const YWaveshaper& w) {
  return Settings{w.mix,       w.threshold, w.evenAmount, w.kneeEnd,  w.outputScale,
                  w.clipLevel, w.drive,     w.curveScale, w.foldScale};
}

// p(u) for u >= 0.
template <int32_t C>
Y_WAVESHAPER_INLINE float Bend(float u) {
  if constexpr (C == 0) {
    return __builtin_sinf(u);
  } else if constexpr (C == 1) {
    const float u2 = u * u;
    return u - (0.15f * u2 * u + 0.15f * u2);
  } else if constexpr (C == 2) {
    const float d = u - 1.0f;
    return 1.0f - d * d;
  } else if constexpr (C == 3) {
    return u / (u * u + 1.0f);
  } else if constexpr (C == 4) {
    return __builtin_tanhf(u);
  } else if constexpr (C == 5) {
    const float u2 = u * u;
    return u * (u2 + 27.0f) / (9.0f * u2 + 27.0f);
  } else if constexpr (C == 6) {
    return __builtin_atanf(u);
  } else {
    // The knee: nearly linear (a gentle square term) until the eighth power bends it flat at 1.
    const float u2 = u * u;
    const float u4 = u2 * u2;
    return u - (0.05f * u2 + 0.1125f * (u4 * u4));
  }
}

// h(a) = c p(k a) for a >= 0; curve 3 is a / ((k a)^2 + 1) and has no c.
template <int32_t C>
Y_WAVESHAPER_INLINE float Shape(const Settings& s, float a) {
  if constexpr (C == 3) {
    const float u = s.drive * a;
    return a / (u * u + 1.0f);
  } else {
    return s.curveScale * Bend<C>(s.drive * a);
  }
}

// The triangle fold of a magnitude into [0, 1]: 1.5 -> 0.5, 2 -> 0, 2.25 -> 0.25. Every float from
// 2^24 up is an even integer and folds to 0; infinity and NaN have no fold and give NaN. The range
// test keeps the integer conversion defined.
Y_WAVESHAPER_INLINE float Fold(float a) {
  if (!(a > 1.0f)) return a;
  if (!(a < 16777216.0f)) return a * 0.0f;
  const int32_t n = static_cast<int32_t>(a);
  const float f = a - static_cast<float>(n);
  return (n & 1) != 0 ? 1.0f - f : f;
}

// The output formula shared by every variant: y = x + mix (e + even min(|e|, |s|)^2), e = s - x.
Y_WAVESHAPER_INLINE float Output(const Settings& s, float x, float shaped) {
  const float e = shaped - x;
  const float ae = __builtin_fabsf(e);
  const float as = __builtin_fabsf(shaped);
  const float m = ae < as ? ae : as;
  return x + s.mix * (e + s.evenAmount * (m * m));
}

// The shaped value of the stateless variants, with the sign of x. kAntiAliased here is the block
// form of the anti-aliased variant: the curve that its mean follows for slow inputs, held at the
// full-scale value above full scale (outputScale already carries curveScale).
template <int32_t C, int32_t V>
Y_WAVESHAPER_INLINE float Shaped(const Settings& s, float x) {
  const float a = __builtin_fabsf(x);
  const float t = s.threshold;
  float shaped;
  if constexpr (V == kPlain) {
    shaped = a >= 1.0f ? s.clipLevel : s.outputScale * Shape<C>(s, a);
  } else if constexpr (V == kThreshold) {
    if (a >= 1.0f) {
      shaped = s.clipLevel;
    } else if (a < t) {
      shaped = s.outputScale * a;
    } else {
      shaped = s.outputScale * (Shape<C>(s, a - t) + t);
    }
  } else if constexpr (V == kFold) {
    shaped = s.outputScale * Shape<C>(s, Fold(a));
  } else if constexpr (V == kThresholdFold) {
    if (a < t) {
      shaped = s.outputScale * a;
    } else {
      float d = a - t;
      if (a > 1.0f) d = Fold(d * s.foldScale) * (1.0f - t);
      shaped = s.outputScale * (Shape<C>(s, d) + t);
    }
  } else {
    shaped = s.outputScale * Bend<C>(s.drive * (a < 1.0f ? a : 1.0f));
  }
  return __builtin_copysignf(shaped, x);
}

template <int32_t C, int32_t V>
Y_WAVESHAPER_INLINE float Sample(const Settings& s, float x) {
  return Output(s, x, Shaped<C, V>(s, x));
}

// K of the anti-aliased form in double precision.
inline constexpr double kAntiAliasDrive[kCurveCount] = {
    1.5707963267948966, 1.1941918983186133, 1.0, 1.0, 3.141592653589793, 3.0, 6.283185307179586, 1.0};

// F(u), the antiderivative of the odd extension of curve C at threshold 0 (curve 2 doubled, which
// the normalization's curveScale factor undoes); past full scale the continuation with the curve's
// peak as slope, continuous in value and slope at |x| = 1.
template <int32_t C>
Y_WAVESHAPER_INLINE double Antiderivative(double u, bool inside) {
  const double au = __builtin_fabs(u);
  const double u2 = u * u;
  if constexpr (C == 0) {
    return inside ? 1.0 - __builtin_cos(u) : au - 0.5707963267948966;
  } else if constexpr (C == 1) {
    return inside ? u2 * (u2 * -0.0375 + 0.5 + au * -0.05) : au * 0.7248232177119183 - 0.31394781631824953;
  } else if constexpr (C == 2) {
    return inside ? u2 - au * u2 * 0.3333333333333333 : au - 0.33333333333333326;
  } else if constexpr (C == 3) {
    return inside ? 0.5 * __builtin_log(u2 + 1.0) : 0.5 * au - 0.15342640972002736;
  } else if constexpr (C == 4) {
    return inside ? __builtin_log(__builtin_cosh(au)) : au * 0.99627207622075 - 0.6795698613736127;
  } else if constexpr (C == 5) {
    return inside ? u2 * 0.05555555555555555 - 4.394449155 + 1.3333333333333333 * __builtin_log(9.0 * u2 + 27.0)
                  : au - 0.651607518834374;
  } else if constexpr (C == 6) {
    return inside ? au * __builtin_atan(au) - 0.5 * __builtin_log(u2 + 1.0)
                  : au * 1.4129651365067377 - 1.8503844667068492;
  } else {
    const double u7 = (u2 * u2) * (u2 * au);
    return inside ? u2 * (0.5 - au * 0.016666666666666666 - 0.0125 * u7) : au * 0.8375 - 0.36666666666666664;
  }
}

// The mean of the curve between the previous and this input, updating the state. A repeated input
// (|du| <= 1e-10) repeats the previous mean. A state that is no longer finite (an infinite or NaN
// input) is cleared after the sample, so the next finite inputs are not stuck at NaN.
template <int32_t C>
Y_WAVESHAPER_INLINE double AntiAliasedMean(YWaveshaper::ChannelState& state, float x) {
  const double u = kAntiAliasDrive[C] * static_cast<double>(x);
  const double f = Antiderivative<C>(u, __builtin_fabsf(x) <= 1.0f);
  const double du = u - state.u;
  const double q = __builtin_fabs(du) > 1e-10 ? (f - state.f) / du : state.q;
  if (__builtin_isfinite(u) && __builtin_isfinite(f) && __builtin_isfinite(q)) {
    state.u = u;
    state.f = f;
    state.q = q;
  } else {
    state.u = 0.0;
    state.f = 0.0;
    state.q = 0.0;
  }
  return q;
}

template <int32_t C>
Y_WAVESHAPER_INLINE float AntiAliasedSample(const Settings& s, YWaveshaper::ChannelState& state, float x) {
  return Output(s, x, static_cast<float>(AntiAliasedMean<C>(state, x)) * s.outputScale);
}

#undef Y_WAVESHAPER_INLINE

}  // namespace waveshaper
}  // namespace
