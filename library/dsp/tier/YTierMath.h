// The double-precision half of the tier vocabulary and the vector elementary functions (logarithm,
// exponential, sine) that kernels evaluate per lane instead of calling the run-time library:
//
//   VD ops      LoadD, StoreD, SubD, MulD, DivD, SqrtD, MinD, MaxD (the processor's rule: the second
//               operand when either is NaN), kLanesD doubles per register
//   LogV, ExpV  natural logarithm and exponential of whole registers, float and double, written for
//               the GCC vector types so that each tier compiles them to its own registers
//   SinV        the sine by octant reduction (three-part pi/4) and the minimax sine and cosine
//               polynomials of the Cephes library
//   CosV        the float cosine by the same reduction (wide tiers)
//   ReciprocalEstimateV, DivideByEstimateV  the processor's estimate of 1 / d for 4, 8 or 16 float
//               lanes, and n / d through it with one Newton step
//   VectorTanh, VectorAtan  hyperbolic tangent and arctangent of float registers (wide tiers), their
//               divisions through the reciprocal estimate and one Newton step
//
// The functions follow the run-time library closely on the ranges the kernels use, not bit for bit;
// their comments give the special inputs. Like YTierVector.h this sits in namespace Y_TIER_NS and is
// included only by library/dsp/tier/*.cpp.
#pragma once

#include "dsp/tier/YTierVector.h"

namespace Y_TIER_NS {

inline constexpr int32_t kLanesD = kLanes / 2;

#if defined(Y_TIER_avx512)
Y_TIER_INLINE VD LoadD(const double* p) { return _mm512_loadu_pd(p); }
Y_TIER_INLINE void StoreD(double* p, VD v) { _mm512_storeu_pd(p, v); }
Y_TIER_INLINE VD MinD(VD a, VD b) { return _mm512_mask_min_pd(a, static_cast<__mmask8>(0xFF), a, b); }
Y_TIER_INLINE VD MaxD(VD a, VD b) { return _mm512_mask_max_pd(a, static_cast<__mmask8>(0xFF), a, b); }
Y_TIER_INLINE VD SqrtD(VD a) { return _mm512_sqrt_pd(a); }
// (b, a) of every pair (a, b), and the even element of every pair in both places.
Y_TIER_INLINE VD SwapPairsD(VD a) { return _mm512_permute_pd(a, 0x55); }
Y_TIER_INLINE VD DupEvenD(VD a) { return _mm512_movedup_pd(a); }
#elif defined(Y_TIER_avx2)
Y_TIER_INLINE VD LoadD(const double* p) { return _mm256_loadu_pd(p); }
Y_TIER_INLINE void StoreD(double* p, VD v) { _mm256_storeu_pd(p, v); }
Y_TIER_INLINE VD MinD(VD a, VD b) { return _mm256_min_pd(a, b); }
Y_TIER_INLINE VD MaxD(VD a, VD b) { return _mm256_max_pd(a, b); }
Y_TIER_INLINE VD SqrtD(VD a) { return _mm256_sqrt_pd(a); }
Y_TIER_INLINE VD SwapPairsD(VD a) { return _mm256_permute_pd(a, 0x5); }
Y_TIER_INLINE VD DupEvenD(VD a) { return _mm256_movedup_pd(a); }
#else
Y_TIER_INLINE VD LoadD(const double* p) { return _mm_loadu_pd(p); }
Y_TIER_INLINE void StoreD(double* p, VD v) { _mm_storeu_pd(p, v); }
Y_TIER_INLINE VD MinD(VD a, VD b) { return _mm_min_pd(a, b); }
Y_TIER_INLINE VD MaxD(VD a, VD b) { return _mm_max_pd(a, b); }
Y_TIER_INLINE VD SqrtD(VD a) { return _mm_sqrt_pd(a); }
Y_TIER_INLINE VD SwapPairsD(VD a) { return _mm_shuffle_pd(a, a, 1); }
Y_TIER_INLINE VD DupEvenD(VD a) { return _mm_unpacklo_pd(a, a); }
#endif
// The builtin vector types of GCC take the plain operators; -ffp-contract=off keeps them unfused.
Y_TIER_INLINE VD SubD(VD a, VD b) { return a - b; }
Y_TIER_INLINE VD MulD(VD a, VD b) { return a * b; }
Y_TIER_INLINE VD DivD(VD a, VD b) { return a / b; }

// A curve segment's parameter block (dsp/synthesis/YCurveBlocks.h), which is laid out as doubles.
Y_TIER_INLINE const double* Fields(const void* block) { return static_cast<const double*>(block); }

// kLanesD elements of either type as doubles (floats widened), and back (doubles rounded to float).
#if defined(Y_TIER_avx512)
Y_TIER_INLINE VD LoadAsD(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
Y_TIER_INLINE void StoreFromD(float* p, VD v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
#elif defined(Y_TIER_avx2)
Y_TIER_INLINE VD LoadAsD(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
Y_TIER_INLINE void StoreFromD(float* p, VD v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
#else
Y_TIER_INLINE VD LoadAsD(const float* p) {
  return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
Y_TIER_INLINE void StoreFromD(float* p, VD v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
}
#endif
Y_TIER_INLINE VD LoadAsD(const double* p) { return LoadD(p); }
Y_TIER_INLINE void StoreFromD(double* p, VD v) { StoreD(p, v); }

// One spelling for registers and scalars, so that a curve is written once for its vector body and
// its scalar remainder: Fma follows the tier's fusing rule, Sqrt is the correctly rounded root.
Y_TIER_INLINE VD Fma(VD a, VD b, VD c) { return MulAddD(a, b, c); }
Y_TIER_INLINE VF Fma(VF a, VF b, VF c) { return MulAdd(a, b, c); }
Y_TIER_INLINE double Fma(double a, double b, double c) { return MulAddScalar(a, b, c); }
Y_TIER_INLINE float Fma(float a, float b, float c) { return MulAddScalar(a, b, c); }
Y_TIER_INLINE VD Sqrt(VD a) { return SqrtD(a); }
Y_TIER_INLINE double Sqrt(double a) { return __builtin_sqrt(a); }

// Generic vectors of n lanes, for the elementary functions below: the same source serves the widest
// register of a tier and its narrower remainder blocks.
template <int kN>
struct YFloatVector {
  typedef float F __attribute__((vector_size(4 * kN)));
  typedef int32_t I __attribute__((vector_size(4 * kN)));
};
template <int kN>
struct YDoubleVector {
  typedef double F __attribute__((vector_size(8 * kN)));
  typedef int64_t I __attribute__((vector_size(8 * kN)));
};

template <typename V, typename S>
Y_TIER_INLINE V Splat(S s) {
  return V{} + s;
}
// where(mask, a, b): a in the lanes whose mask is all ones, b elsewhere.
template <typename V, typename M>
Y_TIER_INLINE V Where(M mask, V a, V b) {
  return mask ? a : b;
}
// a * b + c on generic vectors, by the tier's rule (one fused instruction in the wide tiers).
template <typename V>
Y_TIER_INLINE V FmaV(V a, V b, V c) {
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  constexpr bool kIsFloat = sizeof(a[0]) == 4;
  if constexpr (sizeof(V) == 16 && kIsFloat) {
    return (V)_mm_fmadd_ps((__m128)a, (__m128)b, (__m128)c);
  } else if constexpr (sizeof(V) == 16) {
    return (V)_mm_fmadd_pd((__m128d)a, (__m128d)b, (__m128d)c);
  } else if constexpr (sizeof(V) == 32 && kIsFloat) {
    return (V)_mm256_fmadd_ps((__m256)a, (__m256)b, (__m256)c);
  } else if constexpr (sizeof(V) == 32) {
    return (V)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
#if defined(Y_TIER_avx512)
  } else if constexpr (sizeof(V) == 64 && kIsFloat) {
    return (V)_mm512_fmadd_ps((__m512)a, (__m512)b, (__m512)c);
  } else if constexpr (sizeof(V) == 64) {
    return (V)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
#endif
  }
#endif
  return a * b + c;
}

// (The AVX-512 forms are the full-mask ones, for the reason given in YTierVector.h.)
// T(u): truncation toward zero to 32-bit integers by the processor's conversion, which gives the
// lowest integer for anything out of range or NaN (a plain cast would be undefined there). Double
// lanes come back sign-extended to 64 bits, one integer per lane.
template <typename V>
Y_TIER_INLINE auto TruncToInt(V a) {
  constexpr bool kIsFloat = sizeof(a[0]) == 4;
  if constexpr (kIsFloat) {
    typedef int32_t I __attribute__((vector_size(sizeof(V))));
    if constexpr (sizeof(V) == 16) return (I)_mm_cvttps_epi32((__m128)a);
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    if constexpr (sizeof(V) == 32) return (I)_mm256_cvttps_epi32((__m256)a);
#endif
#if defined(Y_TIER_avx512)
    if constexpr (sizeof(V) == 64) return (I)_mm512_mask_cvttps_epi32(_mm512_setzero_si512(), static_cast<__mmask16>(0xFFFF), (__m512)a);
#endif
  } else {
    typedef int64_t I __attribute__((vector_size(sizeof(V))));
    if constexpr (sizeof(V) == 16) {
      const __m128i t = _mm_cvttpd_epi32((__m128d)a);
      return (I)_mm_unpacklo_epi32(t, _mm_srai_epi32(t, 31));
    }
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
    if constexpr (sizeof(V) == 32) return (I)_mm256_cvtepi32_epi64(_mm256_cvttpd_epi32((__m256d)a));
#endif
#if defined(Y_TIER_avx512)
    if constexpr (sizeof(V) == 64) return (I)_mm512_maskz_cvtepi32_epi64(static_cast<__mmask8>(0xFF),
          _mm512_mask_cvttpd_epi32(_mm256_setzero_si256(), static_cast<__mmask8>(0xFF), (__m512d)a));
#endif
  }
}

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
// floor by the vector rounding instruction.
template <typename V>
Y_TIER_INLINE V FloorV(V a) {
  constexpr bool kIsFloat = sizeof(a[0]) == 4;
  constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
  if constexpr (sizeof(V) == 16 && kIsFloat) return (V)_mm_round_ps((__m128)a, kDown);
  if constexpr (sizeof(V) == 16 && !kIsFloat) return (V)_mm_round_pd((__m128d)a, kDown);
  if constexpr (sizeof(V) == 32 && kIsFloat) return (V)_mm256_round_ps((__m256)a, kDown);
  if constexpr (sizeof(V) == 32 && !kIsFloat) return (V)_mm256_round_pd((__m256d)a, kDown);
#if defined(Y_TIER_avx512)
  if constexpr (sizeof(V) == 64 && kIsFloat) return (V)_mm512_mask_roundscale_ps((__m512)a, static_cast<__mmask16>(0xFFFF), (__m512)a, kDown);
  if constexpr (sizeof(V) == 64 && !kIsFloat) return (V)_mm512_mask_roundscale_pd((__m512d)a, static_cast<__mmask8>(0xFF), (__m512d)a, kDown);
#endif
}
#endif

// Integer lanes of at most 2^51 in magnitude to doubles: added to the bits of 1.5 * 2^52 they land
// in the mantissa, and subtracting 1.5 * 2^52 leaves the value (AVX2 has no 64-bit conversion, and
// GCC would convert lane by lane).
template <typename F, typename I>
Y_TIER_INLINE F SmallIntToDouble(I v) {
  return reinterpret_cast<F>(v + 0x4338000000000000ll) - 6755399441055744.0;
}

// Natural logarithm, single precision. x = a * 2^e with a in [0.5, 1); below sqrt(1/2) a is doubled
// (and e lowered) so that f = a - 1 stays within [-0.29, 0.41], where the polynomial holds to a few
// units in the last place. ln 2 enters in two parts (0.693359375 is exact in 10 bits), so e * ln 2 adds
// no rounding of its own. Special inputs: NaN and anything negative below the smallest normal (which
// takes in -inf) give NaN; 0 and denormals give -inf; +inf gives +inf.
template <int kN>
Y_TIER_INLINE typename YFloatVector<kN>::F LogV(typename YFloatVector<kN>::F x) {
  using F = typename YFloatVector<kN>::F;
  using I = typename YFloatVector<kN>::I;
  const I bits = reinterpret_cast<I>(x);
  I e = ((bits >> 23) & 0xFF) - 126;
  F a = reinterpret_cast<F>((bits & 0x807FFFFF) | 0x3F000000);
  const I small = a < 0.707106769f;
  e = e + small;  // a mask is -1 where true
  a = Where(small, a + a - 1.0f, a - 1.0f);
  const F f = a;
  const F z = f * f;
  F q = Splat<F>(0.0703768358f);
  q = FmaV(q, f, Splat<F>(-0.115146101f));
  q = FmaV(q, f, Splat<F>(0.116769984f));
  q = FmaV(q, f, Splat<F>(-0.12420141f));
  q = FmaV(q, f, Splat<F>(0.142493233f));
  q = FmaV(q, f, Splat<F>(-0.166680574f));
  q = FmaV(q, f, Splat<F>(0.200007141f));
  q = FmaV(q, f, Splat<F>(-0.24999994f));
  q = FmaV(q, f, Splat<F>(0.333333313f));
  const F ef = __builtin_convertvector(e, F);
  F y = f * z * q;
  y = y - ef * 0.000212194442f;
  y = y - z * 0.5f;
  F result = f + y + ef * 0.693359375f;
  const F inf = Splat<F>(__builtin_inff());
  result = Where(x < 1.17549435e-38f, Splat<F>(-__builtin_inff()), result);
  result = Where(x == inf, inf, result);
  result = Where((x < 0.0f) | (x != x), Splat<F>(__builtin_nanf("")), result);
  return result;
}

// Exponential, single precision: n = round(y / ln 2), r = y - n * ln 2 (in two parts, so r is nearly
// exact), e^r - 1 by its Taylor series to r^7 (|r| <= 0.35), scaled by 2^n built in the exponent bits.
// |y| >= 87.3 gives +inf above and 0 below; NaN stays NaN.
template <int kN>
Y_TIER_INLINE typename YFloatVector<kN>::F ExpV(typename YFloatVector<kN>::F y) {
  using F = typename YFloatVector<kN>::F;
  using I = typename YFloatVector<kN>::I;
  F n = y * 1.44269502f;
  // Round to nearest by the magic constant 1.5 * 2^23 (|n| stays far below 2^22 in range).
  n = (n + 12582912.0f) - 12582912.0f;
  const F r = y - n * 0.693359375f + n * 0.000212194442f;
  F p = Splat<F>(1.0f / 5040.0f);
  p = FmaV(p, r, Splat<F>(1.0f / 720.0f));
  p = FmaV(p, r, Splat<F>(1.0f / 120.0f));
  p = FmaV(p, r, Splat<F>(1.0f / 24.0f));
  p = FmaV(p, r, Splat<F>(1.0f / 6.0f));
  p = FmaV(p, r, Splat<F>(0.5f));
  const F em1 = r + r * r * p;
  // n + 2^23 + 127 as a float holds n + 127 in its low mantissa bits; shifted into the exponent field
  // they make 2^n.
  const I twoBits = reinterpret_cast<I>(n + 8388735.0f) << 23;
  const F two = reinterpret_cast<F>(twoBits);
  F result = two * em1 + two;
  const I big = (y >= 87.3f) | (y <= -87.3f);
  result = Where(big, Where(y > 0.0f, Splat<F>(__builtin_inff()), Splat<F>(0.0f)), result);
  result = Where(y != y, y, result);
  return result;
}

// Natural logarithm, double precision: the same reduction, with the rational approximation
// f - z/2 + f * z * P(f) / Q(f) (P of degree 5, Q monic of degree 5) of the Cephes double logarithm.
template <int kN>
Y_TIER_INLINE typename YDoubleVector<kN>::F LogV(typename YDoubleVector<kN>::F x) {
  using F = typename YDoubleVector<kN>::F;
  using I = typename YDoubleVector<kN>::I;
  const I bits = reinterpret_cast<I>(x);
  I e = ((bits >> 52) & 0x7FF) - 1022;
  F a = reinterpret_cast<F>((bits & static_cast<int64_t>(0x800FFFFFFFFFFFFFull)) | 0x3FE0000000000000ll);
  const I small = a < 0.70710678118654757;
  e = e + small;
  a = Where(small, a + a - 1.0, a - 1.0);
  const F f = a;
  const F z = f * f;
  F p = Splat<F>(1.01875663804580931796e-4);
  p = FmaV(p, f, Splat<F>(4.97494994976747001425e-1));
  p = FmaV(p, f, Splat<F>(4.70579119878881725854e0));
  p = FmaV(p, f, Splat<F>(1.44989225341610930846e1));
  p = FmaV(p, f, Splat<F>(1.79368678507819816313e1));
  p = FmaV(p, f, Splat<F>(7.70838733755885391666e0));
  F q = f + 1.12873587189167450590e1;  // Q is monic
  q = FmaV(q, f, Splat<F>(4.52279145837532221105e1));
  q = FmaV(q, f, Splat<F>(8.29875266912776603211e1));
  q = FmaV(q, f, Splat<F>(7.11544750618563894466e1));
  q = FmaV(q, f, Splat<F>(2.31251620126765340583e1));
  const F ef = SmallIntToDouble<F>(e);
  F y = f * (z * p / q);
  y = y - ef * 0.00021219444005469057;
  y = y - z * 0.5;
  F result = f + y + ef * 0.693359375;
  const F inf = Splat<F>(__builtin_inf());
  result = Where(x < 2.2250738585072014e-308, Splat<F>(-__builtin_inf()), result);
  result = Where(x == inf, inf, result);
  result = Where((x < 0.0) | (x != x), Splat<F>(__builtin_nan("")), result);
  return result;
}

// Exponential, double precision: r from y with ln 2 in two parts, e^r by its Taylor series to r^13
// (|r| <= 0.35 makes the first omitted term below 2^-60), 2^n from the bits of n + 2^52 + 1023.
// |y| >= 708.39 gives +inf above and 0 below; NaN stays NaN.
template <int kN>
Y_TIER_INLINE typename YDoubleVector<kN>::F ExpV(typename YDoubleVector<kN>::F y) {
  using F = typename YDoubleVector<kN>::F;
  using I = typename YDoubleVector<kN>::I;
  F n = y * 1.4426950408889634;
  n = (n + 6755399441055744.0) - 6755399441055744.0;  // 1.5 * 2^52: round to nearest
  const F r = y - n * 0.693145751953125 - n * 1.4286068203094173e-6;
  constexpr double kInverseFactorials[] = {1.0 / 6227020800.0, 1.0 / 479001600.0, 1.0 / 39916800.0,
                                           1.0 / 3628800.0,    1.0 / 362880.0,    1.0 / 40320.0,
                                           1.0 / 5040.0,       1.0 / 720.0,       1.0 / 120.0,
                                           1.0 / 24.0,         1.0 / 6.0,         0.5,
                                           1.0,                1.0};
  F p = Splat<F>(kInverseFactorials[0]);
  for (int k = 1; k < 14; ++k) p = FmaV(p, r, Splat<F>(kInverseFactorials[k]));
  const I twoBits = reinterpret_cast<I>(n + 4503599627371519.0) << 52;  // 2^52 + 1023
  F result = p * reinterpret_cast<F>(twoBits);
  const I big = (y >= 708.39) | (y <= -708.39);
  result = Where(big, Where(y > 0.0, Splat<F>(__builtin_inf()), Splat<F>(0.0)), result);
  result = Where(y != y, y, result);
  return result;
}

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
// Sine of every lane (float or double vectors of any width). The argument is reduced to the octant
// j = T(|a| * 4/pi) rounded up to even, r = |a| - j * pi/4 with pi/4 in three parts (each product
// fused, so r stays exact far beyond the first turns); bit 1 of j picks the sine or the cosine
// polynomial of r, bit 2 and the sign of a the result's sign. Where T overflows for a finite a the
// lane gives 0 (the run-time sine would still reduce it); infinities and NaN give NaN.
template <typename V>
Y_TIER_INLINE V SinV(V a) {
  using S = decltype(a[0] + a[0]);
  constexpr bool kIsFloat = sizeof(S) == 4;
  const V z = Where(a < S(0), -a, a);
  const auto t = TruncToInt(z * (kIsFloat ? S(1.2732395f) : S(1.2732395447351628)));
  const auto even = (t + 1) & -2;
  V y;
  if constexpr (kIsFloat) {
    y = __builtin_convertvector(even, V);
  } else {
    y = SmallIntToDouble<V>(even);
  }
  V r;
  if constexpr (kIsFloat) {
    r = FmaV(y, Splat<V>(S(-0.78515625f)), z);
    r = FmaV(y, Splat<V>(S(-2.4187564849853515625e-4f)), r);
    r = FmaV(y, Splat<V>(S(-3.77489497744594108e-8f)), r);
  } else {
    r = FmaV(y, Splat<V>(S(-7.853981554508209228515625e-1)), z);
    r = FmaV(y, Splat<V>(S(-7.94662735614792836714e-9)), r);
    r = FmaV(y, Splat<V>(S(-3.06161699786838294307e-17)), r);
  }
  const V zz = r * r;
  V sinPoly, cosPoly;
  if constexpr (kIsFloat) {
    sinPoly = FmaV(FmaV(Splat<V>(S(-1.9515295891e-4f)), zz, Splat<V>(S(8.3321608736e-3f))), zz,
                   Splat<V>(S(-1.6666654611e-1f)));
    cosPoly = FmaV(FmaV(Splat<V>(S(2.443315711809948e-5f)), zz, Splat<V>(S(-1.388731625493765e-3f))), zz,
                   Splat<V>(S(4.166664568298827e-2f)));
  } else {
    constexpr double kSin[] = {1.58962301576546568060e-10, -2.50507477628578072866e-8, 2.75573136213857245213e-6,
                               -1.98412698295895385996e-4, 8.33333333332211858878e-3,  -1.66666666666666307295e-1};
    constexpr double kCos[] = {-1.13585365213876817300e-11, 2.08757008419747316778e-9,  -2.75573141792967388112e-7,
                               2.48015872888517045348e-5,   -1.38888888888730564116e-3, 4.16666666666665929218e-2};
    sinPoly = Splat<V>(kSin[0]);
    cosPoly = Splat<V>(kCos[0]);
    for (int k = 1; k < 6; ++k) {
      sinPoly = FmaV(sinPoly, zz, Splat<V>(kSin[k]));
      cosPoly = FmaV(cosPoly, zz, Splat<V>(kCos[k]));
    }
  }
  const V sine = FmaV(r * zz, sinPoly, r);
  const V cosine = FmaV(zz * zz, cosPoly, FmaV(zz, Splat<V>(S(-0.5)), Splat<V>(S(1))));
  V result = Where((even & 2) != 0, cosine, sine);
  result = Where(((even & 4) != 0) ^ (a < S(0)), -result, result);
  const auto overflow = t == -2147483647 - 1;
  const auto finite = z <= (kIsFloat ? S(__FLT_MAX__) : S(__DBL_MAX__));
  return Where(overflow & finite, Splat<V>(S(0)), result);
}
#endif

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
// Cosine of every float lane, by the reduction of SinV: cos a = sin(|a| + pi/2), so the octant of
// |a| moves on by two and picks the polynomial and the sign; the sign of a plays no part. cos 0 is
// exactly 1. Lanes whose octant overflows give 0, infinities and NaN give NaN, as in SinV.
template <typename V>
Y_TIER_INLINE V CosV(V a) {
  using S = decltype(a[0] + a[0]);
  static_assert(sizeof(S) == 4, "the double cosine is not needed by any kernel");
  const V z = Where(a < S(0), -a, a);
  const auto t = TruncToInt(z * S(1.2732395f));
  const auto even = (t + 1) & -2;
  const V y = __builtin_convertvector(even, V);
  V r = FmaV(y, Splat<V>(S(-0.78515625f)), z);
  r = FmaV(y, Splat<V>(S(-2.4187564849853515625e-4f)), r);
  r = FmaV(y, Splat<V>(S(-3.77489497744594108e-8f)), r);
  const V zz = r * r;
  const V sinPoly = FmaV(FmaV(Splat<V>(S(-1.9515295891e-4f)), zz, Splat<V>(S(8.3321608736e-3f))), zz,
                         Splat<V>(S(-1.6666654611e-1f)));
  const V cosPoly = FmaV(FmaV(Splat<V>(S(2.443315711809948e-5f)), zz, Splat<V>(S(-1.388731625493765e-3f))), zz,
                         Splat<V>(S(4.166664568298827e-2f)));
  const V sine = FmaV(r * zz, sinPoly, r);
  const V cosine = FmaV(zz * zz, cosPoly, FmaV(zz, Splat<V>(S(-0.5)), Splat<V>(S(1))));
  const auto octant = even + 2;
  V result = Where((octant & 2) != 0, cosine, sine);
  result = Where((octant & 4) != 0, -result, result);
  const auto overflow = t == -2147483647 - 1;
  const auto finite = z <= S(__FLT_MAX__);
  return Where(overflow & finite, Splat<V>(S(0)), result);
}
#endif

// The processor's reciprocal estimate of every lane: 12 bits for 4 and 8 lanes (rcpps), 14 bits for
// the 16 lanes of the AVX-512 tier (vrcp14ps).
template <typename V>
Y_TIER_INLINE V ReciprocalEstimateV(V d) {
  static_assert(sizeof(d[0]) == 4);
  if constexpr (sizeof(V) == 16) return (V)_mm_rcp_ps((__m128)d);
#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
  if constexpr (sizeof(V) == 32) return (V)_mm256_rcp_ps((__m256)d);
#endif
#if defined(Y_TIER_avx512)
  if constexpr (sizeof(V) == 64) return (V)_mm512_maskz_rcp14_ps(static_cast<__mmask16>(0xFFFF), (__m512)d);
#endif
}

// n / d in a vector body: the estimate r of 1 / d refined by one Newton step on the quotient,
// q0 = n * r, q = q0 + r * (n - d * q0), each multiply-add by the tier's fusing rule.
template <typename V>
Y_TIER_INLINE V DivideByEstimateV(V n, V d) {
  const V r = ReciprocalEstimateV(d);
  const V q0 = n * r;
  return FmaV(r, FmaV(-d, q0, n), q0);
}

#if defined(Y_TIER_avx2) || defined(Y_TIER_avx512)
// True when the comparison kPredicate (_CMP_LE_OQ, ...) of a with b holds in any float lane: lets a
// vector function skip a path that no lane of the register needs. Comparing afresh, rather than
// testing a generic mask, keeps the AVX-512 masks in mask registers.
template <int kPredicate, typename V>
Y_TIER_INLINE bool AnyLane(V a, V b) {
  if constexpr (sizeof(V) == 16) return _mm_movemask_ps(_mm_cmp_ps((__m128)a, (__m128)b, kPredicate)) != 0;
  if constexpr (sizeof(V) == 32) return _mm256_movemask_ps(_mm256_cmp_ps((__m256)a, (__m256)b, kPredicate)) != 0;
#if defined(Y_TIER_avx512)
  if constexpr (sizeof(V) == 64) return _mm512_cmp_ps_mask((__m512)a, (__m512)b, kPredicate) != 0;
#endif
}

// Hyperbolic tangent of every float lane. Up to |z| = 0.625 the odd polynomial of the Cephes
// single-precision tanh; above it 1 - 2 / (1 + e^(2|z|)), where the quotient is small enough that the
// estimate's relative error, after one Newton step, stays far below an ulp of the result. Each path
// runs only when some lane of the register needs it (a NaN lane takes the exponential path, so it
// stays NaN). 2|z| from 87.3 on would overflow e^(2|z|): those lanes give 1, as do all |z| > 44.4;
// infinities give +-1 with their sign.
template <typename V>
Y_TIER_INLINE V VectorTanh(V z) {
  using I = typename YFloatVector<sizeof(V) / 4>::I;
  const V b = reinterpret_cast<V>(reinterpret_cast<I>(z) & 0x7FFFFFFF);
  const V edge = Splat<V>(0.625f);
  const I small = b <= edge;
  V t = Splat<V>(0.0f);
  if (AnyLane<_CMP_LE_OQ>(b, edge)) {
    const V b2 = b * b;
    const V b4 = b2 * b2;
    const V b8 = b4 * b4;
    const V low = FmaV(Splat<V>(-0.0057049887254834175f), b8,
                       FmaV(Splat<V>(0.13331441581249237f), b2, Splat<V>(-0.3333328068256378f)));
    const V poly = FmaV(FmaV(Splat<V>(0.0206390880048275f), b2, Splat<V>(-0.05373971536755562f)), b4, low);
    t = Where(small, FmaV(b * b2, poly, b), t);
  }
  if (AnyLane<_CMP_NLE_UQ>(b, edge)) {
    const V twoB = b + b;
    // k = round(2|z| / ln 2), ties to even: the magic constant 1.5 * 2^23 rounds by the current mode.
    const V k = (b * 2.885390043258667f + 12582912.0f) - 12582912.0f;
    // r = 2|z| - k ln 2, with ln 2 in two parts so that k times the leading part is exact.
    const V r1 = FmaV(k, Splat<V>(0.693359375f), -twoB);
    const V r = FmaV(k, Splat<V>(0.00021219444170128554f), -r1);
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V high = FmaV(FmaV(Splat<V>(0.00019841270113829523f), r, Splat<V>(0.0013888889225199819f)), r4,
                        FmaV(Splat<V>(0.1666666716337204f), r, Splat<V>(0.5f)));
    const V p = FmaV(FmaV(FmaV(Splat<V>(0.008333333767950535f), r, Splat<V>(0.0416666679084301f)), r2, high), r2, r);
    // 2^k from k + 2^23 + 127, whose low mantissa bits hold k + 127, shifted into the exponent field.
    const V scale = reinterpret_cast<V>(reinterpret_cast<I>(k + 8388735.0f) << 23);
    const V d = FmaV(p, scale, scale) + 1.0f;
    const V rho = ReciprocalEstimateV(d);
    const V q0 = rho * -2.0f;
    const V e1 = FmaV(d, q0, Splat<V>(2.0f));
    V tail = FmaV(-rho, e1, q0) + 1.0f;
    // From 87.3 on e^(2|z|) is taken as infinite, the quotient as 0; NaN fails the test and stays NaN.
    const V limit = Splat<V>(87.3f);
    if (AnyLane<_CMP_GE_OQ>(twoB, limit)) tail = Where(twoB >= limit, Splat<V>(1.0f), tail);
    t = Where(small, t, tail);
  }
  t = Where(b > 44.4f, Splat<V>(1.0f), t);
  return reinterpret_cast<V>(reinterpret_cast<I>(t) ^ (reinterpret_cast<I>(z) & (-2147483647 - 1)));
}

// Arctangent of every float lane by the Cephes single-precision scheme: |v| above tan(3pi/8) becomes
// pi/2 + atan(-1 / |v|), from tan(pi/8) on pi/4 + atan((|v| - 1) / (|v| + 1)), both bounds taking the
// middle branch; the reduced quotient (at most tan(pi/8)) goes through a degree-3 polynomial in its
// square. The division is the tier's reciprocal estimate with one Newton step on the quotient. An
// infinite lane gives pi/2 with its sign (the estimate of 1 / inf is 0, and 0 * inf would be NaN).
template <typename V>
Y_TIER_INLINE V VectorAtan(V v) {
  using I = typename YFloatVector<sizeof(V) / 4>::I;
  const V a = reinterpret_cast<V>(reinterpret_cast<I>(v) & 0x7FFFFFFF);
  const I above = a > 2.4142137f;
  const I middle = (a >= 0.41421357f) & ~above;
  const V one = Splat<V>(1.0f);
  const V num = Where(above, -one, Where(middle, a - 1.0f, a));
  const V den = Where(above, a, Where(middle, a + 1.0f, one));
  const V y0 = Where(above, Splat<V>(1.5707964f), Where(middle, Splat<V>(0.7853982f), Splat<V>(0.0f)));
  const V r = ReciprocalEstimateV(den);
  const V q0 = num * r;
  const V q = FmaV(-r, FmaV(q0, den, -num), q0);
  const V z = q * q;
  const V z2 = z * z;
  const V p = FmaV(FmaV(Splat<V>(0.080537446f), z, Splat<V>(-0.13877685f)), z2,
                   FmaV(Splat<V>(0.19977711f), z, Splat<V>(-0.3333295f)));
  V y = FmaV(z * q, p, q) + y0;
  y = Where(a == __builtin_inff(), Splat<V>(1.5707964f), y);
  return reinterpret_cast<V>(reinterpret_cast<I>(y) ^ (reinterpret_cast<I>(v) & (-2147483647 - 1)));
}
#endif

}  // namespace Y_TIER_NS
