// The kit's logarithm and polynomial exponential on one register of lanes: the one definition of
// their arithmetic, for the kit's array forms (dsp/tier/YSpectrumKernels.cpp) and for any tier
// kernel that takes them inside its own loop, so that a value need not leave its register between
// that kernel's stages. The arithmetic is the kit's four-lane form's, operation for operation and
// unfused, on kLanes lanes: every tier gives the same bits, and a lane's result depends on its value
// alone. Lanes the polynomials do not take (KitLogTakes, KitExpTakes false) are the caller's: the
// array forms give them the run-time library's value. Error bounds: YSignalKit::Log and
// YSignalKit::ExpPolynomial (dsp/kit/YSignalKit.h).
// Like YTierVector.h this sits in namespace Y_TIER_NS and is included only by library/dsp/tier/*.cpp.
#pragma once

#include "dsp/tier/YTierMath.h"

namespace Y_TIER_NS {

using KitLanes = YFloatVector<kLanes>::F;
using KitBits = YFloatVector<kLanes>::I;

// True when every lane of a comparison's result is set: the lanes that need the library are rare,
// so the register is tested once rather than lane by lane.
Y_TIER_INLINE bool KitEveryLane(KitBits m) {
#if defined(Y_TIER_avx512)
  return _mm512_movepi32_mask(reinterpret_cast<__m512i>(m)) == 0xFFFF;
#elif defined(Y_TIER_avx2)
  return _mm256_movemask_ps(reinterpret_cast<__m256>(m)) == 0xFF;
#else
  return _mm_movemask_ps(reinterpret_cast<__m128>(m)) == 0xF;
#endif
}

// YSignalKit::Log's arithmetic (dsp/kit/YSignalKitLog.cpp), operation for operation and unfused, on
// kLanes lanes: x = m 2^e with m in [0.5, 1), m doubled below sqrt(1/2), ln(1 + f) by the Cephes
// polynomial, ln 2 in two parts. Lanes that are not positive normal numbers are replaced by the caller.
Y_TIER_INLINE KitLanes KitLogOfNormals(KitLanes x) {
  const KitBits bits = reinterpret_cast<KitBits>(x);
  KitLanes e = __builtin_convertvector((bits >> 23) - 126, KitLanes);
  const KitLanes m = reinterpret_cast<KitLanes>((bits & 0x007FFFFF) | 0x3F000000);
  const KitBits small = m < 0.707106781186547524f;
  e = e - reinterpret_cast<KitLanes>(small & reinterpret_cast<KitBits>(Splat<KitLanes>(1.0f)));
  const KitLanes f = (m + reinterpret_cast<KitLanes>(small & reinterpret_cast<KitBits>(m))) - 1.0f;
  const KitLanes z = f * f;
  KitLanes y = Splat<KitLanes>(7.0376836292e-2f);
  y = y * f + -1.1514610310e-1f;
  y = y * f + 1.1676998740e-1f;
  y = y * f + -1.2420140846e-1f;
  y = y * f + 1.4249322787e-1f;
  y = y * f + -1.6668057665e-1f;
  y = y * f + 2.0000714765e-1f;
  y = y * f + -2.4999993993e-1f;
  y = y * f + 3.3333331174e-1f;
  y = (y * f) * z;
  y = y + e * -2.12194440e-4f;
  y = y - z * 0.5f;
  return (f + y) + e * 0.693359375f;
}

// Whether a lane is a positive normal number, which the polynomial takes; both compares are false
// for NaN.
Y_TIER_INLINE KitBits KitLogTakes(KitLanes x) { return (x >= 1.17549435e-38f) & (x <= 3.40282347e+38f); }

// To integers by the processor's conversion, which rounds to nearest (even) as the four-lane form does.
Y_TIER_INLINE KitBits KitRoundToInt(KitLanes v) {
#if defined(Y_TIER_avx512)
  return reinterpret_cast<KitBits>(_mm512_cvtps_epi32(reinterpret_cast<__m512>(v)));
#elif defined(Y_TIER_avx2)
  return reinterpret_cast<KitBits>(_mm256_cvtps_epi32(reinterpret_cast<__m256>(v)));
#else
  return reinterpret_cast<KitBits>(_mm_cvtps_epi32(reinterpret_cast<__m128>(v)));
#endif
}

// YSignalKit::ExpPolynomial's arithmetic (dsp/kit/YSignalKitExp.cpp) on kLanes lanes, operation for
// operation and unfused: n = round(x / ln 2) by the processor's rounding conversion, r = x - n ln 2 in
// two parts, the Cephes polynomial, 2^n through the exponent bits. Lanes outside -87 ... 88 are the
// caller's.
Y_TIER_INLINE KitLanes KitExpOfModerate(KitLanes x) {
  const KitBits rounded = KitRoundToInt(x * 1.44269504088896341f);
  const KitLanes n = __builtin_convertvector(rounded, KitLanes);
  KitLanes r = x - n * 0.693359375f;
  r = r - n * -2.12194440e-4f;
  const KitLanes z = r * r;
  KitLanes y = Splat<KitLanes>(1.9875691500e-4f);
  y = y * r + 1.3981999507e-3f;
  y = y * r + 8.3334519073e-3f;
  y = y * r + 4.1665795894e-2f;
  y = y * r + 1.6666665459e-1f;
  y = y * r + 5.0000001201e-1f;
  y = (y * z + r) + 1.0f;
  const KitBits scale = (rounded + 127) << 23;
  return y * reinterpret_cast<KitLanes>(scale);
}

// Whether a lane lies within -87 ... 88, which the polynomial takes; both compares are false for NaN.
Y_TIER_INLINE KitBits KitExpTakes(KitLanes x) { return (x >= -87.0f) & (x <= 88.0f); }

}  // namespace Y_TIER_NS
