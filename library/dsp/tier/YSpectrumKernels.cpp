// The spectrum frames' logarithm on whole registers: the analyzer takes it of every bin of every
// frame, and the four-lane kit logarithm with its per-group check for special values was the largest
// share of a frame. The polar form of a spectrum likewise: the pitch analysis takes it of every bin
// of every frame, and a library atan2 and hypot per bin were most of a frame's analysis.
#include "dsp/tier/YSpectrumKernels.h"

#include "dsp/tier/YKitLogExpLanes.h"
#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

namespace {

using SpectrumLanes = YFloatVector<kLanes>::F;

Y_TIER_INLINE SpectrumLanes LogOfRaised(SpectrumLanes x, SpectrumLanes floor) {
  // The comparison is false for NaN, which so reaches the logarithm and stays NaN.
  return LogV<kLanes>(Where(x < floor, floor, x));
}

// The lanes of a register the polynomial does not take, through the library, of the register's
// input x as loaded: when dst is the input array the store has already put the polynomial's results
// over it. Out of line, so that x is spilled only on this road and the normal one keeps it in its
// register.
template <typename Library>
[[gnu::noinline, gnu::cold]] void KitSpecialLanes(float* dst, KitLanes x, KitBits taken, Library library) {
  for (int32_t k = 0; k < kLanes; ++k) {
    if (taken[k] == 0) dst[k] = library(x[k]);
  }
}

// A register's worth of lanes: the count values of from, then pad in the lanes after them.
Y_TIER_INLINE void PadPartialGroup(float* lanes, const float* from, int32_t count, float pad) {
  const KitLanes padded = Splat<KitLanes>(pad);
  __builtin_memcpy(lanes, &padded, sizeof padded);
  CopyFewer<kLanes>(lanes, from, count);
}

// One register of values through the kit's logarithm (dsp/tier/YKitLogExpLanes.h); a lane that is
// not a positive normal number takes the library's value of its own input.
Y_TIER_INLINE void KitLogGroup(float* dst, const float* src) {
  KitLanes x;
  __builtin_memcpy(&x, src, sizeof x);
  const KitBits normal = KitLogTakes(x);
  const KitLanes y = KitLogOfNormals(x);
  __builtin_memcpy(dst, &y, sizeof y);
  if (KitEveryLane(normal)) return;
  KitSpecialLanes(dst, x, normal, [](float v) { return __builtin_logf(v); });
}

// The same for the polynomial exponential; a lane outside -87 ... 88 takes the library's value.
Y_TIER_INLINE void KitExpGroup(float* dst, const float* src) {
  KitLanes x;
  __builtin_memcpy(&x, src, sizeof x);
  const KitBits moderate = KitExpTakes(x);
  const KitLanes y = KitExpOfModerate(reinterpret_cast<KitLanes>(moderate & reinterpret_cast<KitBits>(x)));
  __builtin_memcpy(dst, &y, sizeof y);
  if (KitEveryLane(moderate)) return;
  KitSpecialLanes(dst, x, moderate, [](float v) { return __builtin_expf(v); });
}

// ---- polar form ------------------------------------------------------------------------------

using PolarLanes = YFloatVector<kLanes>::F;
using PolarBits = YFloatVector<kLanes>::I;

// The even and the odd elements of the pairs a, b: the real and the imaginary parts.
Y_TIER_INLINE void SplitPairs(PolarLanes a, PolarLanes b, PolarLanes& re, PolarLanes& im) {
#if defined(Y_TIER_avx512)
  const PolarBits even = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
  const PolarBits odd = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31};
#elif defined(Y_TIER_avx2)
  const PolarBits even = {0, 2, 4, 6, 8, 10, 12, 14};
  const PolarBits odd = {1, 3, 5, 7, 9, 11, 13, 15};
#else
  const PolarBits even = {0, 2, 4, 6};
  const PolarBits odd = {1, 3, 5, 7};
#endif
  re = __builtin_shuffle(a, b, even);
  im = __builtin_shuffle(a, b, odd);
}

// The correctly rounded square root, lane by lane.
Y_TIER_INLINE PolarLanes PolarSqrt(PolarLanes v) {
#if defined(Y_TIER_avx512)
  return reinterpret_cast<PolarLanes>(_mm512_sqrt_ps(reinterpret_cast<__m512>(v)));
#elif defined(Y_TIER_avx2)
  return reinterpret_cast<PolarLanes>(_mm256_sqrt_ps(reinterpret_cast<__m256>(v)));
#else
  return reinterpret_cast<PolarLanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(v)));
#endif
}

// |z| and atan2(im, re) of finite pairs. With s the smaller and l the larger of |re| and |im|:
// |z| = l sqrt(1 + (s / l)^2), which neither overflows nor underflows where |z| itself does not;
// the angle of (l, s) is atan(s / l), or pi/4 + atan((s - l) / (s + l)) when s / l is above
// tan(pi/8), so the polynomial's argument stays within +-tan(pi/8) = 0.4142, where the Cephes
// library's odd polynomial of degree 9 holds atan within 2e-7 relative. The angle goes to its octant
// by pi/2 - angle (|im| above |re|), pi - angle (re's sign bit) and im's sign, so signed zeros give
// atan2's answers (+-0 and +-pi).
Y_TIER_INLINE void PolarOfFinite(PolarLanes re, PolarLanes im, PolarLanes& magnitude, PolarLanes& angle) {
  const PolarBits signBit = Splat<PolarBits>(INT32_MIN);
  const PolarBits reBits = reinterpret_cast<PolarBits>(re);
  const PolarBits imBits = reinterpret_cast<PolarBits>(im);
  const PolarLanes x = reinterpret_cast<PolarLanes>(reBits & ~signBit);
  const PolarLanes y = reinterpret_cast<PolarLanes>(imBits & ~signBit);
  const PolarBits steep = y > x;
  const PolarLanes large = Where(steep, y, x);
  const PolarLanes small = Where(steep, x, y);
  const PolarBits empty = large == 0.0f;
  const PolarLanes one = Splat<PolarLanes>(1.0f);
  const PolarLanes ratio = Where(empty, Splat<PolarLanes>(0.0f), small / Where(empty, one, large));
  magnitude = large * PolarSqrt(one + ratio * ratio);
  const PolarBits upper = ratio > 0.414213562373095f;
  const PolarLanes t = Where(upper, (small - large) / (small + large), ratio);
  const PolarLanes z = t * t;
  PolarLanes p = Splat<PolarLanes>(8.05374449538e-2f);
  p = p * z - 1.38776856032e-1f;
  p = p * z + 1.99777106478e-1f;
  p = p * z - 3.33329491539e-1f;
  PolarLanes a = (p * z) * t + t;
  a = a + Where(upper, Splat<PolarLanes>(0.785398163397448f), Splat<PolarLanes>(0.0f));
  a = Where(steep, 1.57079632679490f - a, a);
  a = Where(reBits < 0, 3.14159265358979f - a, a);
  angle = reinterpret_cast<PolarLanes>(reinterpret_cast<PolarBits>(a) | (imBits & signBit));
}

// One register of pairs from 2 kLanes values; pairs with an infinite or NaN part take the library's
// values, so every special value gives what hypot and atan2 give.
Y_TIER_INLINE void PolarGroup(float* magnitude, float* phase, const float* complex) {
  PolarLanes a, b;
  __builtin_memcpy(&a, complex, sizeof a);
  __builtin_memcpy(&b, complex + kLanes, sizeof b);
  PolarLanes re, im, m, angle;
  SplitPairs(a, b, re, im);
  const PolarBits finite = ((re - re) == 0.0f) & ((im - im) == 0.0f);  // false for infinities and NaN
  PolarOfFinite(reinterpret_cast<PolarLanes>(finite & reinterpret_cast<PolarBits>(re)),
                reinterpret_cast<PolarLanes>(finite & reinterpret_cast<PolarBits>(im)), m, angle);
  if (!KitEveryLane(finite)) {
    for (int32_t k = 0; k < kLanes; ++k) {
      if (finite[k] != 0) continue;
      m[k] = __builtin_hypotf(complex[2 * k], complex[2 * k + 1]);
      angle[k] = __builtin_atan2f(complex[2 * k + 1], complex[2 * k]);
    }
  }
  if (magnitude != nullptr) __builtin_memcpy(magnitude, &m, sizeof m);
  if (phase != nullptr) __builtin_memcpy(phase, &angle, sizeof angle);
}

}  // namespace

void KitExpPolynomial(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) KitExpGroup(dst + i, src + i);
  if (i < count) {
    alignas(64) float in[kLanes];
    alignas(64) float out[kLanes];
    PadPartialGroup(in, src + i, count - i, 0.0f);
    KitExpGroup(out, in);
    CopyFewer<kLanes>(dst + i, out, count - i);
  }
}

void KitLog(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) KitLogGroup(dst + i, src + i);
  if (i < count) {
    // The remainder runs through the same lanes, padded with ones, so a result depends on its value
    // alone.
    alignas(64) float in[kLanes];
    alignas(64) float out[kLanes];
    PadPartialGroup(in, src + i, count - i, 1.0f);
    KitLogGroup(out, in);
    CopyFewer<kLanes>(dst + i, out, count - i);
  }
}

void LogAtLeast(float* dst, const float* src, float floor, int32_t count) {
  const SpectrumLanes low = Splat<SpectrumLanes>(floor);
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    SpectrumLanes x;
    __builtin_memcpy(&x, src + i, sizeof x);
    const SpectrumLanes y = LogOfRaised(x, low);
    __builtin_memcpy(dst + i, &y, sizeof y);
  }
  if (i < count) {
    const int32_t rest = count - i;
    alignas(64) float lanes[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) lanes[k] = k < rest ? src[i + k] : 1.0f;
    SpectrumLanes x;
    __builtin_memcpy(&x, lanes, sizeof x);
    const SpectrumLanes y = LogOfRaised(x, low);
    __builtin_memcpy(lanes, &y, sizeof y);
    for (int32_t k = 0; k < rest; ++k) dst[i + k] = lanes[k];
  }
}

void KitCartesianToPolar(float* magnitude, float* phase, const float* complex, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    PolarGroup(magnitude != nullptr ? magnitude + i : nullptr, phase != nullptr ? phase + i : nullptr, complex + 2 * i);
  }
  if (i < count) {
    // The last pairs run through the same lanes, padded with zeros, so a pair's results depend on
    // its values alone.
    alignas(64) float in[2 * kLanes] = {};
    alignas(64) float m[kLanes];
    alignas(64) float angle[kLanes];
    for (int32_t k = 0; 2 * (i + k) < 2 * count; ++k) {
      in[2 * k] = complex[2 * (i + k)];
      in[2 * k + 1] = complex[2 * (i + k) + 1];
    }
    PolarGroup(m, angle, in);
    for (int32_t k = 0; i + k < count; ++k) {
      if (magnitude != nullptr) magnitude[i + k] = m[k];
      if (phase != nullptr) phase[i + k] = angle[k];
    }
  }
}

}  // namespace Y_TIER_NS
